#pragma once
// The web browser control as the browser wrapper drives it: a widget that loads URLs and reports
// the navigation events. The program's control is TWebEngineBrowser; tests put a fake in its
// place.

#include <functional>
#include <string>

class QPrinter;
class QWidget;

class TWebBrowser {
public:
    struct Handlers {
        // Before the control navigates, also to a link the user clicked: the URL (Windows-1252
        // text) and whether it is the top frame's; true cancels the navigation.
        std::function<bool(const std::string& url, bool topFrame)> beforeNavigate;
        // A load ended: finished, failed or stopped. Called before downloadComplete.
        std::function<void()> navigationDone;
        // A load starts, and ends.
        std::function<void()> downloadBegin;
        std::function<void()> downloadComplete;
        // Whether a command of the control's history can run now changed: kCommandForward or
        // kCommandBack, and its new state.
        std::function<void(int command, bool enabled)> commandStateChange;
    };

    static constexpr int kCommandForward = 1;
    static constexpr int kCommandBack = 2;

    virtual ~TWebBrowser() = default;
    virtual QWidget* Widget() = 0;
    // Loads the URL, given as Windows-1252 text.
    virtual void Navigate(const std::string& url) = 0;
    // Steps through the control's history; a control without one does nothing.
    virtual void GoBack() {}
    virtual void GoForward() {}
    // Prints the page shown on the printer; `done` runs with the outcome once the print has
    // finished. False, and `done` never runs, when the control cannot print now (it has no print
    // command, or a print of it is still running).
    virtual bool Print(QPrinter& /*printer*/, std::function<void(bool ok)> /*done*/) {
        return false;
    }

    Handlers handlers;
};
