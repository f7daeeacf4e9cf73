/*
 * Ties the drawing module together: the constructor registers the map function's action and the
 * data page, and the page's factory calls CreateFrame when the page is needed. CreateFrame builds
 * the page with the maker given to SetFrameMaker, which must therefore be set before, then loads
 * the drawings named on the command line and adds the tool bar actions collected so far.
 */
#include "ZeichnenV3.h"

#include "DrawingFrame.h"

#include "frame/ModuleResources.h"
#include "map/window/MapFunction.h"
#include "map/window/MapWindowInterface.h"

#include <algorithm>

namespace Modul::ZeichnenV3 {

namespace {

constexpr const char* kMarker = "-Zeichnen=";

Class* instance = nullptr;
FrameMaker frameMaker;

} // namespace

Class::Class(std::vector<std::string>* commandLine) : commandLine_(commandLine) {
    // Set first, because CreateFrame and the map function reach the module through Instance().
    instance = this;
    auto* action =
        new TMapFunctionAction("&Zeichnen", std::make_unique<UserDraw3::MasterFunction>(hooks_));
    action_ = action;
    SetActionToolbarBitmap(*action, "Modul_ZeichnenV3");
    action->SetHint("Zeichnen");
    action->ToolbarCategory = "CAT_FUNCTION";
    RegisterModularAction(*action);

    page_.path = "Zeichnen";
    page_.frameFactory = [](QWidget* owner) { return CreateFrame(owner); };
    page_.onShow = [this](DataPageInfo&) {
        // Runs only when ShowPage was called with true; otherwise showing the page leaves the
        // current map function alone.
        if (activateOnShow_ && action_)
            action_->Execute();
    };
    if (BaseDataPageManager* pages = DataPageManager())
        pages->AddPage(page_);
}

Class::~Class() {
    // The action goes with the application; one still alive goes with the module, whose page
    // and hooks its function uses.
    delete action_.data();
    // When Create replaces a module, the new one is built before the old one is destroyed. The
    // test keeps the old one from clearing the new one's entry.
    if (instance == this)
        instance = nullptr;
}

Class* Class::Instance() {
    return instance;
}

UserDraw3::MasterFunction* Class::GetMasterFunction() const {
    return action_ ? static_cast<UserDraw3::MasterFunction*>(action_->Function()) : nullptr;
}

UD4::Interface::DrawingFrame* Class::GetFrame() const {
    // frame_ is valid only as long as its widget, so the widget decides.
    return frameWidget_ ? frame_ : nullptr;
}

void Class::ShowPage(bool activate) {
    const bool previous = std::exchange(activateOnShow_, activate);
    // Puts the flag back on every way out. Nested calls each restore the value they found.
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{activateOnShow_, previous};
    if (BaseDataPageManager* pages = DataPageManager())
        pages->ShowPage(page_);
}

bool Class::IsPageVisible() const {
    const BaseDataPageManager* pages = DataPageManager();
    return pages && pages->IsPageVisible(page_);
}

void Class::AddFrameToolbarAction(TModularAction& action) {
    // Kept even when a page exists, so that a page created later gets the action too.
    toolbarActions_.push_back(&action);
    if (UD4::Interface::DrawingFrame* frame = GetFrame())
        frame->AddToolbarAction(action);
}

void Class::AddDocumentHandler(DocumentHandler handler) {
    documentHandlers_.push_back(std::move(handler));
}

bool Class::OpenDocument(const std::string& path) const {
    // Handlers are asked in the order added until one answers true; with none the answer is false.
    return std::any_of(documentHandlers_.begin(), documentHandlers_.end(),
                       [&](const DocumentHandler& handler) { return handler(path); });
}

void Class::NotifyChanged() {
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
    // A null record tells listeners that something changed which no record describes.
    changed_.Dispatch(nullptr);
}

void SetFrameMaker(FrameMaker maker) {
    frameMaker = std::move(maker);
}

QWidget* CreateFrame(QWidget* owner) {
    Class* module = Class::Instance();
    if (!module || !frameMaker)
        return nullptr;
    UD4::Interface::DrawingFrame* frame = frameMaker(owner);
    if (!frame)
        return nullptr;
    // Stored before the files are loaded, so GetFrame already answers the new page during loading.
    module->frame_ = frame;
    module->frameWidget_ = frame->Widget();
    if (module->commandLine_)
        for (const std::string& path : TakeDrawingArguments(*module->commandLine_))
            frame->LoadDrawingFile(path);
    for (TModularAction* action : module->toolbarActions_)
        frame->AddToolbarAction(*action);
    return frame->Widget();
}

void Create(std::vector<std::string>& arguments) {
    static std::unique_ptr<Class> module;
    // The module keeps a pointer to `arguments`, which must outlive it: the drawing arguments are
    // taken out when the page is created, not here.
    module = std::make_unique<Class>(&arguments);
    if (HasDrawingArgument(arguments)) {
        module->ShowPage(true);
        MapFunction::Activate(module->GetMasterFunction());
    }
}

std::vector<std::string> TakeDrawingArguments(std::vector<std::string>& arguments) {
    const std::string marker = kMarker;
    std::vector<std::string> files;
    auto it = arguments.begin();
    while (it != arguments.end()) {
        // An argument shorter than the marker compares unequal, so it is skipped like any other.
        if (it->compare(0, marker.size(), marker) != 0) {
            ++it;
            continue;
        }
        std::string name = it->substr(marker.size());
        if (!name.empty() && name.front() == '"') {
            // The user's quoting survived the shell: the name ends at the closing quote.
            if (name.size() < 2 || name.back() != '"')
                break;
            // Drops both quotes: "plan 1" has 8 characters with them, and the 6 from position 1
            // remain.
            name = name.substr(1, name.size() - 2);
        }
        if (!name.empty())
            files.push_back(name);
        // Erasing yields the next argument, so the iterator is not advanced here. An empty name is
        // removed as well but gives no file.
        it = arguments.erase(it);
    }
    return files;
}

bool HasDrawingArgument(const std::vector<std::string>& arguments) {
    const std::string marker = kMarker;
    return std::any_of(arguments.begin(), arguments.end(), [&](const std::string& argument) {
        return argument.compare(0, marker.size(), marker) == 0;
    });
}

} // namespace Modul::ZeichnenV3
