/*
 * Connects the user's print commands with the two things that can be printed, the information page
 * and the map area. The tool button holds a list of handlers and stops at the first that answers
 * true, so the order in which they are added decides what gets printed. Map printing only executes
 * the action of the print-area function; the information page is printed here, through the browser
 * control. Button and information action are kept in QPointers, which turn null when the object is
 * deleted.
 */
#include "PrintModules.h"

#include "PrinterMetrics.h"
#include "SelectPrintAreaFunction.h"

#include "browser/core/BrowserInterface.h"
#include "browser/core/Quarnet_Browser.h"
#include "browser/core/TWebBrowser.h"
#include "map/functions/MapFunctionActions.h"
#include "map/window/MapWindowInterface.h"

#include "frame/ModuleResources.h"
#include "platform/PromptService.h"

#include <QPointer>
#include <QWidget>

namespace Modul::Print {

namespace {

QPointer<ToolbarButton::Action> toolbarButton;
QPointer<InfoBrowser> infoBrowser;

void RunPrintAreaAction() {
    if (TMapFunctionAction* action = PrintAreaAction())
        action->Execute();
}

// Gives the gate back to the server it was taken from, unless that server has gone since.
void ReleaseGate(TQuarnet_BrowserServer* server) {
    // The pointer is compared with the current server before it is used, so a server replaced or
    // removed during the print is not touched. Null, when there was no server to begin with, does
    // nothing.
    if (server && Quarnet_Browser::Server() == server)
        server->Release();
}

} // namespace

namespace ToolbarButton {

Action::Action() = default;

void Action::Execute() {
    Run();
}

bool Action::Run() {
    // A handler may add another one while it runs; that one waits for the next execution.
    const std::vector<PrintHandler> current = handlers;
    for (const PrintHandler& handler : current)
        if (handler && handler())
            return true;
    return false;
}

} // namespace ToolbarButton

void CreatePrintToolbarButton() {
    // A second call keeps the existing button and its handlers.
    if (toolbarButton)
        return;
    auto* action = new ToolbarButton::Action;
    SetActionToolbarBitmap(*action, QStringLiteral("Modul_Print_ToolbarButton"));
    action->ToolbarCategory = QStringLiteral("CAT_PRINT");
    action->SetHint(QStringLiteral("Drucken"));
    RegisterModularAction(*action);
    toolbarButton = action;
}

ToolbarButton::Action* PrintToolbarButton() {
    return toolbarButton;
}

void AddPrintHandler(PrintHandler handler) {
    if (toolbarButton)
        toolbarButton->handlers.push_back(std::move(handler));
}

void AddInfoBrowserPrintHandler() {
    AddPrintHandler([] {
        // False passes the execution on to the next handler. This one therefore has to be added
        // before the map handler, which answers true each time and ends the search.
        if (!TheBrowser || !TheBrowser->IsPageVisible() || !infoBrowser)
            return false;
        return infoBrowser->Print();
    });
}

void AddMapAreaPrintHandler() {
    AddPrintHandler([] {
        // The map page comes to the front first, then the function starts. The answer is true even
        // if there is no print-area action yet.
        if (Interface::MapWindow* mapWindow = Interface::GetMapWindow())
            mapWindow->ShowMapPage();
        RunPrintAreaAction();
        return true;
    });
}

void AddPrintMenuEntry(bool printMenu) {
    auto* action =
        new TModularFunctionAction([](TModularFunctionAction&) { RunPrintAreaAction(); });
    action->MenuPath = printMenu ? QStringLiteral("&Drucken|&Karte...")
                                 : QStringLiteral("&Karte|(CAT_PRINT)|Drucken");
    RegisterModularAction(*action);
}

// The page callbacks capture this, so the destructor has to take page_ off the browser's
// listeners. The action starts disabled and follows the page from its first onShow.
InfoBrowser::InfoBrowser() {
    page_.onShow = [this](DataPageInfo&) { SetShown(true); };
    page_.onHide = [this](DataPageInfo&) { SetShown(false); };
    setEnabled(false);
}

InfoBrowser::~InfoBrowser() {
    if (TheBrowser)
        TheBrowser->RemovePageListener(page_);
}

InfoBrowser* InfoBrowser::Create(const QString& menuPath) {
    auto* action = new InfoBrowser;
    action->MenuPath = menuPath;
    RegisterModularAction(*action);
    // Without a browser at this point the action is registered all the same, but nothing reports
    // the page to it: shown_ stays false and Update keeps it disabled unless SetShown is called.
    if (TheBrowser)
        TheBrowser->AddPageListener(action->page_);
    infoBrowser = action;
    return action;
}

InfoBrowser* InfoBrowser::Instance() {
    return infoBrowser;
}

void InfoBrowser::SetShown(bool shown) {
    shown_ = shown;
    setEnabled(shown);
}

void InfoBrowser::Update() {
    // The page may also have been left by code, which tells no listener.
    setEnabled(shown_ && TheBrowser && TheBrowser->IsPageVisible());
}

void InfoBrowser::Execute() {
    Print();
}

bool InfoBrowser::Print() {
    if (!TheBrowser)
        return false;
    // The page is brought to the front before the widget's visibility is tested below.
    TheBrowser->ShowPage();
    TWebBrowser* control = TheBrowser->GetControl();
    QWidget* widget = control ? control->Widget() : nullptr;
    const auto refuse = [] {
        Platform::ShowMessage(QStringLiteral("Informationsfenster drucken"),
                              QStringLiteral("Der aktuelle Inhalt des Informationsfensters kann "
                                             "nicht gedruckt werden."),
                              Platform::MsgButtons::Ok, Platform::MsgIcon::Information);
        return false;
    };
    if (!widget || !widget->isVisible())
        return refuse();
    // The pages the control fetches while printing are served until the print has finished.
    TQuarnet_BrowserServer* server = Quarnet_Browser::Server();
    // From here on each way out has to give the gate back: a cancelled dialog, a refused print, or
    // the callback when the print has finished.
    if (server)
        server->Acquire();
    QPrinter& printer = MapPrint::Printer();
    // Cancelling the printer dialog or the file prompt counts as handled: true keeps the tool
    // button from going on to its next handler.
    if (!Platform::Prompts().Print(printer) || !MapPrint::EnsurePrintTarget(printer)) {
        ReleaseGate(server);
        return true;
    }
    // The print may outlast this method, so the callback holds the server pointer by value and
    // ReleaseGate checks it again at the end.
    if (!control->Print(printer, [server](bool) { ReleaseGate(server); })) {
        ReleaseGate(server);
        return refuse();
    }
    return true;
}

} // namespace Modul::Print
