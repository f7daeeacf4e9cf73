#pragma once
// The modules of the two trail pages: the hiking trails ("WANDER") and the cycling trails
// ("RADW"), each with its online information and its "Weg speichern..." in the page's
// "GPS-Download >>" popup. The start-up creates each page's three in that order.

#include "frame/PopupMenu.h"

#include <functional>
#include <string>

class DataPageInfo;
class TWegAni2Frame;

namespace Modul::Wanderweg {
// Adds the hiking page (left side) under the path; its frame is made when first shown.
void Create(const std::string& pagePath);
// None before the page was first shown.
TWegAni2Frame* GetFrame();
DataPageInfo& Page();

namespace SaveAsZeichnen {
// "Weg speichern...": saves the walk's section of the page's selected trail; disabled while the
// trail has no points.
class Class : public PopupMenuHandler {
public:
    // The page's frame, none before the page was first shown.
    explicit Class(std::function<TWegAni2Frame*()> frame) : frame_(std::move(frame)) {}
    void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) override;

private:
    std::function<TWegAni2Frame*()> frame_;
};
// Registers the handler in the page's popup, group "".
void Create();
} // namespace SaveAsZeichnen
} // namespace Modul::Wanderweg

namespace Modul::Radwanderweg {
void Create(const std::string& pagePath);
TWegAni2Frame* GetFrame();
DataPageInfo& Page();

namespace SaveAsZeichnen {
using Class = Modul::Wanderweg::SaveAsZeichnen::Class;
void Create();
} // namespace SaveAsZeichnen
} // namespace Modul::Radwanderweg

namespace Modul::Wanderweg_Online {
// Keeps the base of the trails' online pages and adds the online frame to the hiking page, at
// once when its frame exists.
void Create(const std::string& urlBase);
} // namespace Modul::Wanderweg_Online

namespace Modul::Radwanderweg_Online {
// Adds the online frame to the cycling page. Its pages are found under the hiking module's base
// too: both services answer on one address.
void Create(const std::string& urlBase);
} // namespace Modul::Radwanderweg_Online
