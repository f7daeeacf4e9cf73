// The browser's control from its library, loaded by name once the application object exists, as
// the program loads it after its first paint. This program links no part of the web engine, so
// the engine meets what it meets in the program: it starts without a warning and its view shows
// its page on the screen. Without the library the control says which file is missing.

#include "browser/core/WebViewLibrary.h"
#include "BmpFiles.h"
#include "platform/LibraryLoader.h"

#include <QLabel>
#include <QOpenGLContext>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

QStringList messages;

void Collect(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type != QtDebugMsg && type != QtInfoMsg)
        messages << text;
}

} // namespace

TEST(WebViewLibrary, LoadedAfterTheApplicationShowsItsPageWithoutAWarning) {
    // Nothing of the web engine is loaded yet: no shared context exists.
    ASSERT_EQ(QOpenGLContext::globalShareContext(), nullptr);
    const QtMessageHandler previous = qInstallMessageHandler(Collect);
    WebViewLibrary::UseFile(TALVORA_WEBVIEW_LIBRARY);

    QWidget window;
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    TWebBrowser* control = WebViewLibrary::NewControl(&window);
    layout->addWidget(control->Widget());
    control->Navigate("data:text/html,<body style=\"background:rgb(200,30,40)\"></body>");

    const auto shown = [&] {
        const QImage screen = window.screen()->grabWindow(window.winId()).toImage();
        return screen.pixel(screen.rect().center()) == qRgb(200, 30, 40);
    };
    EXPECT_TRUE(QTest::qWaitFor(shown, 60000));
    delete control->Widget();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST(WebViewLibrary, WithoutTheLibraryTheControlSaysWhatIsMissing) {
    TestSupport::TempDir dir;
    WebViewLibrary::UseFile(dir.Path() / Platform::LibraryLoader::FileName(WebViewLibrary::kName));
    QWidget window;
    TWebBrowser* control = WebViewLibrary::NewControl(&window);
    control->Navigate("data:text/html,nichts");
    const auto* label = qobject_cast<QLabel*>(control->Widget());
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->text().contains(QStringLiteral("\u201elibtalvora_webview.so\u201c")))
        << label->text().toStdString();
}
