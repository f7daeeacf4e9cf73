/*
 * Merges the colours of several maps into one shared palette and groups windows by their top-level
 * window, so that maps adopted by one window group share its palette. Each change of membership
 * rebuilds the palette from the members' own palettes. A window joins its group first; maps are
 * then adopted into it, which invalidates the group's windows.
 */
#include "PaletteGroups.h"

#include "MapHandle.h"

#include <algorithm>
#include <new>

namespace Engine {

bool PaletteGroup::Join(MapHandle& map) {
    // The list holds a bare pointer, and keeps it even when Rebuild fails, so a map must leave
    // before it is destroyed.
    members_.push_back(&map);
    return Rebuild();
}

void PaletteGroup::Leave(const MapHandle& map) {
    const auto it = std::find(members_.begin(), members_.end(), &map);
    if (it == members_.end())
        return;
    members_.erase(it);
    if (!members_.empty())
        Rebuild();
}

bool PaletteGroup::Rebuild() {
    size_t count = 0;
    for (const MapHandle* m : members_)
        count += m->palette.size();
    try {
        std::vector<PaletteEntry> built;
        built.reserve(count);
        // Takes colour i of each member in turn, so every map's first colours come first: palettes
        // of 2 and 3 colours give A0 B0 A1 B1 B2.
        for (size_t i = 0; built.size() < count; ++i)
            for (const MapHandle* m : members_)
                if (i < m->palette.size()) {
                    const RGBQUAD& q = m->palette[i];
                    built.push_back(PaletteEntry{q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
                }
        // Replaced only once complete; when memory runs out the former palette stays.
        palette_ = std::move(built);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool JoinNewPaletteGroup(MapHandle& map) {
    auto group = std::make_shared<PaletteGroup>();
    if (!group->Join(map))
        return false;
    map.paletteGroup = std::move(group);
    return true;
}

void LeavePaletteGroup(MapHandle& map) {
    if (map.paletteGroup)
        map.paletteGroup->Leave(map);
    map.paletteGroup.reset();
}

WindowGroupTable& WindowGroupTable::Process() {
    static WindowGroupTable table;
    return table;
}

HWND WindowGroupTable::TopLevelWindow(HWND window, const ParentOf& parentOf) {
    // Parents form a tree; the step limit only guards against a parent function that loops.
    for (int steps = 0; steps < 4096; ++steps) {
        const HWND parent = parentOf(window);
        if (parent == 0 || parent == window)
            break;
        window = parent;
    }
    return window;
}

WindowGroup& WindowGroupTable::Join(HWND window, const ParentOf& parentOf) {
    const HWND top = TopLevelWindow(window, parentOf);
    auto& slot = groups_[top];
    if (!slot) {
        slot = std::make_unique<WindowGroup>();
        slot->topLevel = top;
    }
    slot->windows.push_back(window);
    return *slot;
}

void WindowGroupTable::Leave(WindowGroup& group, HWND window) {
    const auto it = std::find(group.windows.begin(), group.windows.end(), window);
    if (it != group.windows.end())
        group.windows.erase(it);
    // The last window out destroys the group, so the caller's reference is dead afterwards.
    if (group.windows.empty())
        groups_.erase(group.topLevel);
}

bool WindowGroupTable::Adopt(WindowGroup& group, MapHandle& map, const Invalidate& invalidate) {
    if (map.paletteGroup == group.palettes)
        return true;
    // Joins before leaving the old group, so a failure keeps the map where it was.
    if (!group.palettes->Join(map)) {
        group.palettes->Leave(map);
        return false;
    }
    LeavePaletteGroup(map);
    map.paletteGroup = group.palettes;
    if (invalidate)
        for (HWND w : group.windows)
            invalidate(w);
    return true;
}

WindowGroup* WindowGroupTable::Find(HWND topLevel) {
    const auto it = groups_.find(topLevel);
    return it == groups_.end() ? nullptr : it->second.get();
}

} // namespace Engine
