#include "TWebEngineBrowser.h"

#include "platform/Text.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <QAction>
#include <QVBoxLayout>
#include <QWindow>

#include <unistd.h>

#include <utility>

namespace {

// Schemes the view loads itself; any other would be handed to the desktop's programs.
bool LoadsItself(const QString& scheme) {
    for (const char* own : {"http", "https", "about", "data", "blob", "file"})
        if (scheme == QLatin1String(own))
            return true;
    return false;
}

class ControlPage : public QWebEnginePage {
public:
    ControlPage(QWebEngineProfile* profile, TWebEngineBrowser* control)
        : QWebEnginePage(profile, control), control_(control) {}

protected:
    // Chromium asks here for every navigation; for a scheme it does not know it asks once more
    // before it would start the desktop's program, and that is refused.
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        const auto& before = control_->handlers.beforeNavigate;
        if (before && before(Platform::ToAnsi(url.toString()), isMainFrame))
            return false;
        return LoadsItself(url.scheme());
    }

private:
    TWebEngineBrowser* control_;
};

} // namespace

QWebEngineProfile* TWebEngineBrowser::Profile() {
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        // A profile without a storage name keeps everything in memory.
        profile = new QWebEngineProfile(QCoreApplication::instance());
        QWebEngineSettings* settings = profile->settings();
        settings->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        settings->setDefaultTextEncoding(QStringLiteral("windows-1252"));
        // Links of unknown schemes reach acceptNavigationRequest also without a user's click.
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowAllUnknownUrlSchemes);
    }
    return profile;
}

TWebEngineBrowser::TWebEngineBrowser(QWidget* owner)
    : QWebEngineView(static_cast<QWidget*>(nullptr)), frame_(new QWidget(owner)) {
    setPage(new ControlPage(Profile(), this));
    ShowInFrame();
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        if (handlers.downloadBegin)
            handlers.downloadBegin();
    });
    connect(this, &QWebEngineView::loadFinished, this, [this] {
        if (handlers.navigationDone)
            handlers.navigationDone();
        if (handlers.downloadComplete)
            handlers.downloadComplete();
    });
    // The history's commands report their state whenever the page's actions change and after
    // every load, so that the first report follows the first navigation.
    const auto report = [this] {
        if (!handlers.commandStateChange)
            return;
        handlers.commandStateChange(kCommandForward,
                                    pageAction(QWebEnginePage::Forward)->isEnabled());
        handlers.commandStateChange(kCommandBack, pageAction(QWebEnginePage::Back)->isEnabled());
    };
    connect(this, &QWebEngineView::loadFinished, this, report);
    for (const auto action : {QWebEnginePage::Forward, QWebEnginePage::Back})
        connect(pageAction(action), &QAction::changed, this, report);
    connect(this, &QWebEngineView::printFinished, this, [this](bool ok) {
        if (const auto done = std::exchange(printDone_, {}))
            done(ok);
    });
}

// The view is the frame's first child, so it goes before the container when the frame is deleted.
// Its drawing surface is made before its window, so that the window is made for OpenGL once: made
// anew it would leave the container. The view's window sits in a plain window that the container
// holds; a click in the page then gives the keyboard to the view's window, where a window of
// widgets in between would hand it to the owner's.
void TWebEngineBrowser::ShowInFrame() {
    setParent(frame_, Qt::Window);
    setAttribute(Qt::WA_QuitOnClose, false);
    page()->triggerAction(QWebEnginePage::Stop);
    winId();
    auto* holder = new QWindow;
    windowHandle()->setParent(holder);
    const auto fill = [this, holder] { resize(holder->size()); };
    connect(holder, &QWindow::widthChanged, this, fill);
    connect(holder, &QWindow::heightChanged, this, fill);
    show();
    auto* layout = new QVBoxLayout(frame_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(QWidget::createWindowContainer(holder, frame_));
}

TWebEngineBrowser::~TWebEngineBrowser() {
    // Events of the page while it is taken apart find no handlers; a print still running ends.
    handlers = {};
    if (const auto done = std::exchange(printDone_, {}))
        done(false);
}

bool TWebEngineBrowser::Print(QPrinter& printer, std::function<void(bool ok)> done) {
    if (printDone_)
        return false;
    printDone_ = done ? std::move(done) : [](bool) {};
    print(&printer);
    return true;
}

void TWebEngineBrowser::Navigate(const std::string& url) {
    load(QUrl(Platform::FromAnsi(url)));
}
