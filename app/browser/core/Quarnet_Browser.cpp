/*
 * Carries a page request from Navigate to the control and decides what the control may load.
 * Navigate turns the request into a full URL and stores it in pending_; NavigatePending hands it
 * over once all tab sheets around the control are in front. The control then reports back through
 * its handlers: OnBeforeNavigate2 cancels the navigation or marks the process busy and opens the
 * server's gate, and the completion events undo both. The server, its base URL and the busy flag
 * are shared by all wrappers, while the pending URL and the hold on the gate belong to one.
 */
#include "Quarnet_Browser.h"

#include "WebViewLibrary.h"

#include "frame/Paths.h"
#include "platform/Text.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTabWidget>

#include <algorithm>

#ifndef TALVORA_BROWSER_BLOCKED_SITE
#define TALVORA_BROWSER_BLOCKED_SITE ""
#endif

std::map<std::string, Quarnet_Browser::SchemeHandler> Quarnet_Browser::Schemes;
std::vector<Quarnet_Browser::NavigateVeto> Quarnet_Browser::Vetoes;
std::vector<Quarnet_Browser::UrlRewriter> Quarnet_Browser::Rewriters;
std::string Quarnet_Browser::BlockedSite = TALVORA_BROWSER_BLOCKED_SITE;
TQuarnet_BrowserServer::Settings Quarnet_Browser::ServerSettings;
Quarnet_Browser::ControlFactory Quarnet_Browser::NewControl = WebViewLibrary::NewControl;

namespace {

std::unique_ptr<TQuarnet_BrowserServer> server;
std::string baseUrl;
bool busy = false;

// Stands in for the window procedure the control's child windows are given: right clicks never
// reach the control (so it shows no context menu), and while a navigation runs the windows show
// the busy cursor.
class ChildWindowFilter : public QObject {
public:
    static ChildWindowFilter& Instance() {
        static ChildWindowFilter filter;
        return filter;
    }

    // Filters the window unless it is filtered already.
    void Subclass(QWidget* window) {
        // Windows destroyed since the last call have left null pointers behind; they are dropped
        // so the list doesn't grow with every page.
        windows_.erase(std::remove(windows_.begin(), windows_.end(), nullptr), windows_.end());
        if (std::find(windows_.begin(), windows_.end(), window) != windows_.end())
            return;
        windows_.emplace_back(window);
        window->installEventFilter(this);
        ShowCursor(window);
    }

    void BusyChanged() {
        for (const QPointer<QWidget>& window : windows_)
            if (window)
                ShowCursor(window);
    }

protected:
    // Answering true swallows the event, so the window never sees it; only the right button's
    // events are held back.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            return static_cast<QMouseEvent*>(event)->button() == Qt::RightButton;
        case QEvent::CursorChange:
            // The control sets its own cursors (over links, text); while busy ours stays.
            if (busy)
                ShowCursor(static_cast<QWidget*>(watched));
            return false;
        default:
            return false;
        }
    }

private:
    static void ShowCursor(QWidget* window) {
        if (busy) {
            // Setting a cursor raises another CursorChange event, which leads back here through
            // eventFilter. The shape test ends that recursion.
            if (window->cursor().shape() != Qt::BusyCursor)
                window->setCursor(Qt::BusyCursor);
        } else if (window->testAttribute(Qt::WA_SetCursor) &&
                   window->cursor().shape() == Qt::BusyCursor) {
            // Reached only when the window itself carries the busy cursor, so a cursor the control
            // has set meanwhile, or one inherited from a parent, is left alone.
            window->unsetCursor();
        }
    }

    std::vector<QPointer<QWidget>> windows_;
};

std::string LowerAscii(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool EndsWithNoCase(const std::string& text, std::string_view end) {
    return text.size() >= end.size() &&
           Platform::EqualsNoCase(std::string_view(text).substr(text.size() - end.size()), end);
}

// Each tab sheet around the widget with its page control, innermost first.
std::vector<std::pair<QTabWidget*, QWidget*>> TabSheetsAround(QWidget* widget) {
    std::vector<std::pair<QTabWidget*, QWidget*>> sheets;
    for (QWidget* child = widget; child && child->parentWidget(); child = child->parentWidget()) {
        // A QTabWidget keeps its pages in an inner QStackedWidget, so a sheet's parent is the
        // stack and its grandparent the tab control.
        auto* stack = qobject_cast<QStackedWidget*>(child->parentWidget());
        auto* control = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (control && control->indexOf(child) >= 0)
            sheets.emplace_back(control, child);
    }
    return sheets;
}

} // namespace

Quarnet_Browser::Quarnet_Browser(QWidget* owner) {
    control_ = NewControl(owner);
    widget_ = control_->Widget();
    control_->handlers.beforeNavigate = [this](const std::string& url, bool topFrame) {
        return OnBeforeNavigate2(url, topFrame);
    };
    control_->handlers.navigationDone = [this] { OnNavigationDone(); };
    control_->handlers.downloadBegin = [this] { OnDownloadBegin(); };
    control_->handlers.downloadComplete = [this] { OnDownloadComplete(); };
    destroyed_ = QObject::connect(widget_, &QObject::destroyed, [this] { ControlDestroyed(); });
    if (!server)
        StartServer();
}

Quarnet_Browser::~Quarnet_Browser() {
    // The connected lambda captures this and has no context object to end it, so it must be cut
    // before the widget is deleted below.
    QObject::disconnect(destroyed_);
    ReturnGate();
    // The owner may have destroyed the widget already; widget_ is then null and control_ must not
    // be touched. Otherwise the handlers are emptied first, so that deleting the control cannot
    // call into this half-destroyed wrapper.
    if (widget_) {
        control_->handlers = {};
        delete widget_;
    }
}

void Quarnet_Browser::ControlDestroyed() {
    ReturnGate();
    control_ = nullptr;
}

void Quarnet_Browser::StartServer() {
    const Singletons::Paths& paths = Singletons::Paths::Instance();
    const std::filesystem::path dataFolder = paths.File(paths.GetDataDir()).value_or("DATEN");
    server = std::make_unique<TQuarnet_BrowserServer>(dataFolder, ServerSettings);
    // Port 0 means the server is not listening. It is then discarded, and the next wrapper tries
    // again.
    if (const uint16_t port = server->GetPort()) {
        baseUrl = "http://127.0.0.1:" + std::to_string(port) + "/";
        // The server's timer and thread end with the application, not after it.
        static const bool cleanUpAdded = (qAddPostRoutine(&Quarnet_Browser::DestroyServer), true);
        (void)cleanUpAdded;
    } else {
        server.reset();
    }
}

// Wrappers may still hold the old server in gate_; ReturnGate only compares that pointer with the
// current server and does not follow a stale one.
void Quarnet_Browser::DestroyServer() {
    server.reset();
    baseUrl.clear();
}

const std::string& Quarnet_Browser::BaseUrl() {
    return baseUrl;
}

TQuarnet_BrowserServer* Quarnet_Browser::Server() {
    return server.get();
}

bool Quarnet_Browser::Busy() {
    return busy;
}

void Quarnet_Browser::SetBusy(bool value) {
    if (busy == value)
        return;
    busy = value;
    ChildWindowFilter::Instance().BusyChanged();
}

// A rewriter must answer false once it has nothing left to change, or the loop over the rewriters
// never ends.
void Quarnet_Browser::Navigate(std::string url, bool activate, bool force) {
    // Whenever a rewriter changes the URL, all of them are asked again.
    for (size_t i = 0; i < Rewriters.size();)
        i = Rewriters[i](url) ? 0 : i + 1;
    if (url.find(":/") == std::string::npos &&
        !Platform::EqualsNoCase(url.substr(0, 6), "about:")) {
        if (EndsWithNoCase(url, ".swf"))
            url += "html";
        url = baseUrl + url;
    }
    if (force || url != lastTopLevel_)
        pending_ = url;
    const auto sheets = widget_ ? TabSheetsAround(widget_) : decltype(TabSheetsAround(nullptr))();
    if (activate)
        for (const auto& [control, sheet] : sheets)
            control->setCurrentWidget(sheet);
    // Without tab sheets around the control the condition holds for the empty list, and the URL is
    // navigated at once. Otherwise it stays pending until a later NavigatePending, such as the one
    // made when the page is shown.
    if (std::all_of(sheets.begin(), sheets.end(),
                    [](const auto& s) { return s.first->currentWidget() == s.second; }))
        NavigatePending();
}

void Quarnet_Browser::NavigatePending() {
    if (pending_.empty() || !control_)
        return;
    const std::string url = std::move(pending_);
    // A moved-from string has no guaranteed content, and an empty pending_ is what marks that
    // nothing is waiting.
    pending_.clear();
    control_->Navigate(url);
}

bool Quarnet_Browser::OnBeforeNavigate2(const std::string& url, bool topFrame) {
    // An empty prefix would match every URL, hence the test for empty first.
    bool cancel = !BlockedSite.empty() && url.rfind(BlockedSite, 0) == 0;
    if (!cancel) {
        // Works on a copy, so a veto may add or remove vetoes while it runs. The first one that
        // answers true ends the round.
        const std::vector<NavigateVeto> vetoes = Vetoes;
        cancel = std::any_of(vetoes.begin(), vetoes.end(), [&](NavigateVeto v) { return v(url); });
    }
    if (cancel)
        return true;
    // Recorded before the scheme handlers run, so a top-level link that a handler consumes also
    // counts as the last URL in Navigate's comparison.
    if (topFrame)
        lastTopLevel_ = url;
    // For "MAP:3,10,20" the handler stored under "map" receives "3,10,20". Its answer true cancels
    // the navigation, and neither the busy state nor the gate is touched.
    if (const size_t colon = url.find(':'); colon != std::string::npos) {
        const auto handler = Schemes.find(LowerAscii(url.substr(0, colon)));
        if (handler != Schemes.end())
            cancel = handler->second(url.substr(colon + 1));
        if (!cancel)
            SetBusy(true);
    }
    if (!cancel)
        TakeGate();
    return cancel;
}

void Quarnet_Browser::OnNavigationDone() {
    SetBusy(false);
    // Repeated after each load because the control may have created new child windows; Subclass
    // skips those it already filters.
    SubclassChildWindows();
}

void Quarnet_Browser::OnDownloadBegin() {
    TakeGate();
}

void Quarnet_Browser::OnDownloadComplete() {
    ReturnGate();
}

void Quarnet_Browser::TakeGate() {
    // Both the navigation and the download event come here. Taking the gate once per control lets
    // a single ReturnGate balance them.
    if (gate_ || !server)
        return;
    gate_ = server.get();
    gate_->Acquire();
}

void Quarnet_Browser::ReturnGate() {
    // A server started after this control took the gate holds nothing of it.
    if (gate_ && gate_ == server.get())
        gate_->Release();
    gate_ = nullptr;
}

void Quarnet_Browser::SubclassChildWindows() {
    if (!widget_)
        return;
    for (QWidget* window : widget_->findChildren<QWidget*>())
        ChildWindowFilter::Instance().Subclass(window);
}
