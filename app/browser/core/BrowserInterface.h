#pragma once
// The information browser as every part of the program sees it: the right-side page
// "Information" with its web browser control, reached through the global TheBrowser. Modules
// extend it by URL schemes, navigation vetoes, URL rewriters and page listeners.

#include "Quarnet_Browser.h"

#include <string>

class DataPageInfo;
class TWebBrowser;

namespace Interface {

class Browser {
public:
    using SchemeHandler = Quarnet_Browser::SchemeHandler;
    using NavigateVeto = Quarnet_Browser::NavigateVeto;
    using UrlRewriter = Quarnet_Browser::UrlRewriter;

    virtual ~Browser() = default;

    virtual void ShowPage() = 0;
    virtual bool IsPageVisible() = 0;
    // A URL or a path of the stored pages; see Quarnet_Browser::Navigate. Nothing happens before
    // the page's frame exists.
    virtual void Navigate(const std::string& url, bool activate, bool force) = 0;
    // Whether the loopback server has the path; false before the frame exists and without server.
    virtual bool PageExists(const std::string& path) = 0;
    // One handler per scheme name, any case; a later one replaces an earlier one.
    virtual void RegisterScheme(const std::string& scheme, SchemeHandler handler) = 0;
    virtual void UnregisterScheme(const std::string& scheme) = 0;
    // The remove operations remove the first entry with that callback.
    virtual void AddNavigateVeto(NavigateVeto veto) = 0;
    virtual void RemoveNavigateVeto(NavigateVeto veto) = 0;
    virtual void AddUrlRewriter(UrlRewriter rewriter) = 0;
    virtual void RemoveUrlRewriter(UrlRewriter rewriter) = 0;
    // The listener's show and hide callbacks run, with the browser's page, when the
    // "Information" page is shown and hidden. Removing removes every entry of the listener.
    virtual void AddPageListener(DataPageInfo& listener) = 0;
    virtual void RemovePageListener(DataPageInfo& listener) = 0;
    // The page's web browser control; none before the frame exists.
    virtual TWebBrowser* GetControl() = 0;
};

} // namespace Interface

// The information browser; null before the start-up creates it.
extern Interface::Browser* TheBrowser;
