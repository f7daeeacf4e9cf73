// The main window and its close question as an X server shows them (run under Xvfb): the titles
// the window manager is given and the pixels shown, read back over a connection of the test's own.

#include "frame/Basis.h"
#include "frame/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

namespace {

// The window's pixels as the X server holds them, read over a connection of the test's own.
QImage PixelsOnTheServer(const QWidget& window) {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    QImage pixels(window.width(), window.height(), QImage::Format_RGB32);
    if (XImage* image = XGetImage(display, Window(window.winId()), 0, 0, unsigned(window.width()),
                                  unsigned(window.height()), AllPlanes, ZPixmap)) {
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                pixels.setPixel(x, y, QRgb(XGetPixel(image, x, y)) | 0xFF000000u);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return pixels;
}

} // namespace

// The main window makes its native window and screen image in its constructor, before it is
// shown. That changes nothing the user sees: shown, the window is maximised and the server holds
// the pixels the window paints.
TEST(FrameWindow, ScreenImageMadeBeforeShowShowsTheWindowAsPainted) {
    Modul::Basis basis;
    basis.SetSingleInstanceApp(false);
    TMainWindow* window = basis.MainWindow();
    EXPECT_NE(window->internalWinId(), 0u);
    EXPECT_FALSE(window->isVisible());
    window->sbStatusBar()->showMessage("Bereit");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // Once the pixels stay the same for a while: a busy machine may paint late.
    QImage pixels;
    for (int i = 0; i < 50; ++i) {
        QTest::qWait(200);
        QImage now = PixelsOnTheServer(*window);
        if (now == pixels)
            break;
        pixels = std::move(now);
    }
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    const QImage painted = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(pixels.isNull());
    EXPECT_EQ(pixels.size(), painted.size());
    EXPECT_TRUE(pixels == painted);
}
