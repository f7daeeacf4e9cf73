#pragma once
// The drawing module: ties the drawing editor into the program. It owns the drawing map function
// and the action "&Zeichnen" that makes it current, adds the page "Zeichnen" whose frame holds
// the drawing tree, loads the drawings the command line names, and offers the editor's extension
// points (the point editor's hooks, the change and element-deleted dispatchers, the popup
// builders of the tree and of drawn elements, extra tool bar actions of the page, and handlers
// that open documents attached to elements).

#include "DrawFunctions.h"

#include "frame/DataPages.h"
#include "frame/NotifyEvent.h"
#include "frame/PopupMenu.h"

#include "map/functions/MapFunctionActions.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class TModularAction;

namespace UD4::Interface {
class DrawingFrame;
}

namespace Modul::ZeichnenV3 {

class Class {
public:
    using DocumentHandler = std::function<bool(const std::string& path)>;

    // The command line, when given, is where the frame finds the drawings still to load.
    explicit Class(std::vector<std::string>* commandLine = nullptr);
    ~Class();
    Class(const Class&) = delete;
    Class& operator=(const Class&) = delete;

    // The module of the program; null before it is created.
    static Class* Instance();

    // Shows the page; with `activate` the drawing map function becomes current as well.
    void ShowPage(bool activate);
    bool IsPageVisible() const;

    // Also added to the page's tool bar at once when the page exists.
    void AddFrameToolbarAction(TModularAction& action);
    const std::vector<TModularAction*>& FrameToolbarActions() const { return toolbarActions_; }

    void AddDocumentHandler(DocumentHandler handler);
    // Asks the handlers in the order added; false when none opened the document.
    bool OpenDocument(const std::string& path) const;

    // Repaints the map and tells the change dispatcher that something changed (no record).
    void NotifyChanged();

    // Null once the application has destroyed the action, which owns the function.
    UserDraw3::MasterFunction* GetMasterFunction() const;
    TMapFunctionAction* GetAction() const { return action_; }
    // Null before the page was first shown.
    UD4::Interface::DrawingFrame* GetFrame() const;
    PopupMenuBuilder& GetTreePopupBuilder() { return treePopup_; }
    PopupMenuBuilder& GetMapElementPopupBuilder() { return mapElementPopup_; }
    UD4::Function::HookManager& Hooks() { return hooks_; }
    // Dispatched with a UD4::ChangeRecord after every point edit, with none after other changes.
    NotifyEvent::Dispatcher& ChangeDispatcher() { return changed_; }
    // Dispatched by the drawing page with the UD4::ElementInfo about to be destroyed.
    NotifyEvent::Dispatcher& ElementDeletedDispatcher() { return deleted_; }
    DataPageInfo& PageInfo() { return page_; }

private:
    friend QWidget* CreateFrame(QWidget* owner);

    std::vector<std::string>* commandLine_;
    UD4::Function::HookManager hooks_;
    NotifyEvent::Dispatcher changed_;
    NotifyEvent::Dispatcher deleted_;
    QPointer<TMapFunctionAction> action_; // owned by the application; owns the function
    DataPageInfo page_;
    bool activateOnShow_ = false;
    UD4::Interface::DrawingFrame* frame_ = nullptr; // owned by its page, alive with frameWidget_
    QPointer<QWidget> frameWidget_;
    std::vector<TModularAction*> toolbarActions_;
    std::vector<DocumentHandler> documentHandlers_;
    PopupMenuBuilder treePopup_;
    PopupMenuBuilder mapElementPopup_;
};

// Makes the drawing page's frame for its owner. The drawing page supplies it.
using FrameMaker = std::function<UD4::Interface::DrawingFrame*(QWidget* owner)>;
void SetFrameMaker(FrameMaker maker);

// Creates the module once. The command line is the program's argument list; each argument that
// begins with "-Zeichnen=" names a drawing to load when the page's frame is made, and any such
// argument shows the page at once with the drawing map function current.
void Create(std::vector<std::string>& commandLine);

// The page's frame factory: makes the frame, loads the drawings of the command line that are
// still to load, and adds the extra tool bar actions.
QWidget* CreateFrame(QWidget* owner);

// Takes the drawing files out of the command line, in order: every argument that begins with
// "-Zeichnen=" names the rest of the argument, without a pair of enclosing double quotes. An
// argument whose opening quote has no closing one ends the scan and stays, as does everything
// after it; the arguments taken leave the list.
std::vector<std::string> TakeDrawingArguments(std::vector<std::string>& commandLine);
// Whether an argument begins with "-Zeichnen=".
bool HasDrawingArgument(const std::vector<std::string>& commandLine);

} // namespace Modul::ZeichnenV3
