/*
 * Holds the state of two trail pages and wires each to the page manager, its popup and its online
 * panel. The page's frame is made later by a factory, so the other parts look it up through a
 * QPointer at the moment they need it. Creating the online module and making the frame may happen
 * in either order; AddOnlineFrame runs after both and adds the panel once both have happened.
 */
#include "TrailModules.h"

#include "WegAni2Frame.h"

#include "frame/DataPages.h"
#include "topics/topinfo/TopInfoPageHelpers.h"
#include "topics/trails/TrailPainter.h"

#include <QAction>
#include <QPointer>

#include <memory>
#include <optional>

using TopInfoPages::Guarded;

namespace {

// One trail page and what its frame borrows; they live until the process ends.
struct TrailModule {
    explicit TrailModule(std::string name) : dataName(std::move(name)) {}
    std::string dataName;
    DataPageInfo info;
    QPointer<TWegAni2Frame> frame;
    TWegAni2Frame::Context context;
    std::unique_ptr<Wanderweg::CatPainter> painter;
    bool online = false;
    std::unique_ptr<PopupMenuHandler> saveItem;
};

// A static local is built at the first call and keeps its address, so the callbacks below can hold
// a reference to the module.
TrailModule& Hiking() {
    static TrailModule module("WANDER");
    return module;
}

TrailModule& Cycling() {
    static TrailModule module("RADW");
    return module;
}

// The base of both pages' online information, kept by the hiking module.
std::string& OnlineBase() {
    static std::string base;
    return base;
}

// Does nothing until the frame exists and the online module was created. The new panel becomes a
// child of the topic frame, which deletes it.
void AddOnlineFrame(TrailModule& module) {
    if (module.frame && module.online)
        module.frame->TopicFrame().AddControlPanel(
            new TWanderwegOnlineFrame(*module.frame, OnlineBase()));
}

void CreatePage(TrailModule& module, const std::string& pagePath) {
    module.info.frameFactory = [&module](QWidget* owner) -> QWidget* {
        // An exception before release() deletes the unfinished frame and leaves module.frame as it
        // was.
        Guarded([&] {
            auto frame =
                std::make_unique<TWegAni2Frame>(owner, module.dataName, module.context.popup);
            module.painter = std::make_unique<Wanderweg::CatPainter>(&frame->TopicFrame());
            frame->TopicFrame().Layer().RegisterPainter(std::string(), module.painter.get());
            module.frame = frame.release();
        });
        // Guarded apart from the frame, so a failure in the online panel does not cost the page.
        Guarded([&] { AddOnlineFrame(module); });
        return module.frame;
    };
    // The walk runs only while its page is shown.
    module.info.onShow = [&module](DataPageInfo&) {
        if (module.frame)
            module.frame->Painter().Resume();
    };
    module.info.onHide = [&module](DataPageInfo&) {
        if (module.frame)
            module.frame->Painter().Pause();
    };
    TopInfoPages::AddLeftPage(module.info, pagePath);
}

void CreateSaveItem(TrailModule& module) {
    // Hands over a lookup instead of a pointer, since the frame may not exist yet when the item is
    // registered.
    module.saveItem = std::make_unique<Modul::Wanderweg::SaveAsZeichnen::Class>(
        [&module]() -> TWegAni2Frame* { return module.frame; });
    module.context.popup.RegisterHandler(std::string(), module.saveItem.get());
}

} // namespace

namespace Modul::Wanderweg {

void Create(const std::string& pagePath) {
    CreatePage(Hiking(), pagePath);
}

TWegAni2Frame* GetFrame() {
    return Hiking().frame;
}

DataPageInfo& Page() {
    return Hiking().info;
}

namespace SaveAsZeichnen {

// The frame is looked up once for the enabled state and again when the item is chosen, as it may
// be gone by then. The connection captures this without a context object, so the handler has to
// outlive the menu's action.
void Class::AddItems(QTreeWidgetItem*, PopupMenuBuilder& builder) {
    TWegAni2Frame* frame = frame_();
    QAction* item = builder.AddItem(QStringLiteral("Weg speichern..."));
    item->setEnabled(frame && frame->CanSaveTrail());
    QObject::connect(item, &QAction::triggered, [this] {
        Guarded([this] {
            if (TWegAni2Frame* current = frame_())
                current->SaveTrail();
        });
    });
}

void Create() {
    CreateSaveItem(Hiking());
}

} // namespace SaveAsZeichnen

} // namespace Modul::Wanderweg

namespace Modul::Radwanderweg {

void Create(const std::string& pagePath) {
    CreatePage(Cycling(), pagePath);
}

TWegAni2Frame* GetFrame() {
    return Cycling().frame;
}

DataPageInfo& Page() {
    return Cycling().info;
}

namespace SaveAsZeichnen {

void Create() {
    CreateSaveItem(Cycling());
}

} // namespace SaveAsZeichnen

} // namespace Modul::Radwanderweg

namespace Modul::Wanderweg_Online {

void Create(const std::string& urlBase) {
    // Stored first, because the panel takes its own copy of the base when it is made.
    OnlineBase() = urlBase;
    Hiking().online = true;
    AddOnlineFrame(Hiking());
}

} // namespace Modul::Wanderweg_Online

namespace Modul::Radwanderweg_Online {

// The argument is not used: the panel copies the hiking module's base, so that module has to be
// created before this panel is made.
void Create(const std::string&) {
    Cycling().online = true;
    AddOnlineFrame(Cycling());
}

} // namespace Modul::Radwanderweg_Online
