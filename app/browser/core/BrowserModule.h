#pragma once
// The information browser's module: the right-side data page "Information", whose frame is the
// control of a Quarnet_Browser, and the page listeners.

#include "BrowserInterface.h"

#include "frame/DataPages.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class BaseDataPageManager;

namespace Modul {

class Browser : public Interface::Browser {
public:
    // Adds the page to the page manager (none: the page is never shown) and sets TheBrowser.
    // With a window to paint first, the page's frame is an empty holder until that window has
    // first painted: the control, and with it the browser's processes, is built in the event
    // loop's turn after that paint, and navigations asked for meanwhile are made then.
    explicit Browser(BaseDataPageManager* pages, QWidget* paintFirst = nullptr);
    ~Browser() override;

    // Creates the module on the program's page manager.
    static Browser* Create(QWidget* paintFirst = nullptr);

    void ShowPage() override;
    bool IsPageVisible() override;
    void Navigate(const std::string& url, bool activate, bool force) override;
    bool PageExists(const std::string& path) override;
    void RegisterScheme(const std::string& scheme, SchemeHandler handler) override;
    void UnregisterScheme(const std::string& scheme) override;
    void AddNavigateVeto(NavigateVeto veto) override;
    void RemoveNavigateVeto(NavigateVeto veto) override;
    void AddUrlRewriter(UrlRewriter rewriter) override;
    void RemoveUrlRewriter(UrlRewriter rewriter) override;
    void AddPageListener(DataPageInfo& listener) override;
    void RemovePageListener(DataPageInfo& listener) override;
    TWebBrowser* GetControl() override;

    DataPageInfo& Page() { return page_; }
    // None until the page's frame is created.
    Quarnet_Browser* Current() const { return browser_.get(); }

private:
    QWidget* CreateFrame(QWidget* owner);
    void WaitingNavigate(const std::string& url, bool activate, bool force);
    void BuildWaitingControl();
    void PageShown();
    void PageHidden();

    BaseDataPageManager* pages_;
    DataPageInfo page_;
    std::vector<DataPageInfo*> listeners_;
    std::unique_ptr<Quarnet_Browser> browser_;

    struct Navigation {
        std::string url;
        bool force;
    };
    bool waitForPaint_ = false;
    // The frame whose control waits for the window's first paint, and what to navigate then.
    QPointer<QWidget> holder_;
    std::vector<Navigation> waitingNavigations_;
};

} // namespace Modul
