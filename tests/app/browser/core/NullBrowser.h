#pragma once
// An information browser that does nothing, installed as the program's browser while it lives:
// the fake browsers of the tests derive from it and override only what they record or answer.

#include "browser/core/BrowserInterface.h"

#include <string>

class NullBrowser : public Interface::Browser {
public:
    NullBrowser() { TheBrowser = this; }
    ~NullBrowser() override { TheBrowser = nullptr; }
    NullBrowser(const NullBrowser&) = delete;
    NullBrowser& operator=(const NullBrowser&) = delete;

    void ShowPage() override {}
    bool IsPageVisible() override { return false; }
    void Navigate(const std::string&, bool, bool) override {}
    bool PageExists(const std::string&) override { return false; }
    void RegisterScheme(const std::string&, SchemeHandler) override {}
    void UnregisterScheme(const std::string&) override {}
    void AddNavigateVeto(NavigateVeto) override {}
    void RemoveNavigateVeto(NavigateVeto) override {}
    void AddUrlRewriter(UrlRewriter) override {}
    void RemoveUrlRewriter(UrlRewriter) override {}
    void AddPageListener(DataPageInfo&) override {}
    void RemovePageListener(DataPageInfo&) override {}
    TWebBrowser* GetControl() override { return nullptr; }
};
