#pragma once
// The entries through which the user starts printing: the tool button "Drucken", which prints
// whatever is in front (the information page while it shows, else it starts the print-area
// function), the map's print menu entry, and the action that prints the information page.

#include "frame/DataPages.h"
#include "frame/ModularAction.h"

#include <functional>
#include <vector>

namespace Modul::Print {

using PrintHandler = std::function<bool()>;

namespace ToolbarButton {

// Runs its handlers in the order they were added until one answers true.
class Action : public TModularAction {
    Q_OBJECT
public:
    Action();
    void Execute() override;
    // Whether a handler took the execution.
    bool Run();

    std::vector<PrintHandler> handlers;
};

} // namespace ToolbarButton

// The tool button "Drucken" (tool bar only, "CAT_PRINT"), made once for the program.
void CreatePrintToolbarButton();
// The button, null before it is created.
ToolbarButton::Action* PrintToolbarButton();
// Appends a handler; nothing without the button.
void AddPrintHandler(PrintHandler handler);
// While the information page shows: prints it through the information print action.
void AddInfoBrowserPrintHandler();
// Shows the map page and starts the print-area function.
void AddMapAreaPrintHandler();
// The menu entry that starts the print-area function: "&Drucken|&Karte..." for true, else
// "&Karte|(CAT_PRINT)|Drucken".
void AddPrintMenuEntry(bool printMenu);

// Prints the information browser's page; enabled exactly while the page shows.
class InfoBrowser : public TModularAction {
    Q_OBJECT
public:
    // The action with that menu path, registered, listening to the information page; the
    // program's one instance.
    static InfoBrowser* Create(const QString& menuPath);
    static InfoBrowser* Instance();
    ~InfoBrowser() override;

    void SetShown(bool shown);
    bool Shown() const { return shown_; }
    void Execute() override;
    void Update() override;
    // False when the page's control cannot print (after a message); true once the print command
    // ran, with the loopback server's gate held until the print has finished.
    bool Print();

private:
    InfoBrowser();

    DataPageInfo page_;
    bool shown_ = false;
};

} // namespace Modul::Print
