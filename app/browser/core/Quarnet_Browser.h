#pragma once
// Wraps one web browser control of the information pages. The first wrapper of the process starts
// the loopback server of the stored pages; relative page paths become URLs of that server. The
// scheme table, vetoes and rewriters through which other modules extend the browser, the base
// URL, the busy flag and the server are shared by all wrappers; each keeps its own pending URL
// (navigated once its control is visible) and last top-level URL.

#include "TQuarnet_BrowserServer.h"
#include "TWebBrowser.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class Quarnet_Browser {
public:
    // Takes the text after the scheme's colon; true cancels the navigation.
    using SchemeHandler = bool (*)(const std::string& text);
    // Takes the URL; true cancels the navigation.
    using NavigateVeto = bool (*)(const std::string& url);
    // May change the URL; true when it did.
    using UrlRewriter = bool (*)(std::string& url);
    using ControlFactory = std::function<TWebBrowser*(QWidget* owner)>;

    // Creates the control with the owner (which owns it) and, when none runs, the loopback server.
    explicit Quarnet_Browser(QWidget* owner);
    // Destroys the control.
    ~Quarnet_Browser();
    Quarnet_Browser(const Quarnet_Browser&) = delete;
    Quarnet_Browser& operator=(const Quarnet_Browser&) = delete;

    // Rewrites the URL, puts the server's base URL before a relative path (a movie ".swf" asks for
    // its page ".swfhtml"; "about:" URLs stay as they are), and makes it the pending URL unless it
    // is the one shown last and `force` is not set. `activate` brings the control's tab sheets to
    // the front; when they all are, the pending URL is navigated.
    void Navigate(std::string url, bool activate, bool force);
    void NavigatePending();
    // None once the owner destroyed the control.
    TWebBrowser* GetControl() const { return control_; }

    // The control's events. OnBeforeNavigate2 answers true to cancel the navigation.
    bool OnBeforeNavigate2(const std::string& url, bool topFrame);
    void OnNavigationDone();
    void OnDownloadBegin();
    void OnDownloadComplete();

    const std::string& PendingUrl() const { return pending_; }
    const std::string& LastTopLevelUrl() const { return lastTopLevel_; }

    // Shared by every wrapper of the process. Schemes are keyed by their lower-case names.
    static std::map<std::string, SchemeHandler> Schemes;
    static std::vector<NavigateVeto> Vetoes;
    static std::vector<UrlRewriter> Rewriters;
    // Navigations to addresses that begin with it are cancelled; empty blocks nothing.
    static std::string BlockedSite;
    // How the server is started and the control made (tests change both).
    static TQuarnet_BrowserServer::Settings ServerSettings;
    static ControlFactory NewControl;

    // "http://127.0.0.1:<port>/" while the loopback server runs, else empty.
    static const std::string& BaseUrl();
    // The loopback server, none when it could not start or before the first wrapper.
    static TQuarnet_BrowserServer* Server();
    // Set while a navigation runs: the control's windows show the busy cursor.
    static bool Busy();
    // Ends the server; the next wrapper starts a new one. Runs when the application ends.
    static void DestroyServer();

private:
    static void StartServer();
    static void SetBusy(bool busy);
    // Each control holds at most one download of the server's gate: taken when a navigation goes
    // ahead, given back when its load ends or the control goes, so no unmatched event of the
    // control keeps the gate open.
    void TakeGate();
    void ReturnGate();
    void SubclassChildWindows();
    void ControlDestroyed();

    TWebBrowser* control_ = nullptr;
    QPointer<QWidget> widget_;
    QMetaObject::Connection destroyed_;
    std::string pending_;
    std::string lastTopLevel_;
    TQuarnet_BrowserServer* gate_ = nullptr; // the server whose gate this control holds
};
