// The main window and its close question as an X server shows them (run under Xvfb): the titles
// the window manager is given, read back over a connection of the test's own.

#include "frame/Basis.h"
#include "frame/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The window's _NET_WM_NAME, the title a window manager shows.
QString TitleOnTheServer(const QWidget& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return "(no X server)";
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    QString title;
    if (XGetWindowProperty(display, Window(window.winId()), name, 0, 1024, False, utf8, &type,
                           &format, &count, &after, &data) == Success &&
        data)
        title = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(count));
    if (data)
        XFree(data);
    XCloseDisplay(display);
    return title;
}

} // namespace

TEST(FrameWindow, CloseQuestionIsTitledTalvoraAndMainWindowKeepsItsTitle) {
    const QString title = "Talvora V1.07 - Digitale Topographische Karten 1 : 25.000";
    Modul::Basis basis;
    basis.SetSingleInstanceApp(false);
    basis.SetAppName("Talvora");
    basis.SetAppTitle(title.toStdString());
    TMainWindow* window = basis.MainWindow();
    window->setWindowState(Qt::WindowNoState);
    window->resize(600, 400);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(TitleOnTheServer(*window).toStdString(), title.toStdString());

    // The question is answered "Nein" once it is on the screen.
    QString boxTitle;
    QString boxTitleOnTheServer;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !QTest::qWaitForWindowExposed(box))
            return;
        answer.stop();
        boxTitle = box->windowTitle();
        boxTitleOnTheServer = TitleOnTheServer(*box);
        box->button(QMessageBox::No)->click();
    });
    answer.start(20);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(boxTitle.toStdString(), "Talvora");
    EXPECT_EQ(boxTitleOnTheServer.toStdString(), "Talvora");
}
