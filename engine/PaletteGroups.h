#pragma once
// Shared logical palettes. Every map handle is a member of one palette group; the maps shown in
// the windows of one top-level window share the palette group of that window's group. Output is
// true colour, so the palettes are kept as a model (what a palette device would be given) and
// realising one never changes a colour.

#include "engine/vaskview32.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <vector>

namespace Engine {

class MapHandle;

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
    bool operator==(const PaletteEntry&) const = default;
};

class PaletteGroup {
public:
    // Appends the map and rebuilds the palette; false when the palette could not be rebuilt.
    bool Join(MapHandle& map);
    // Removes the map; the palette is rebuilt while members remain.
    void Leave(const MapHandle& map);
    // Interleaves the members' palettes: entry 0 of every member in joining order, then entry 1
    // of every member that has one, and so on. False (the old palette kept) when it cannot be
    // made.
    bool Rebuild();

    const std::vector<MapHandle*>& Members() const { return members_; }
    // Empty when the group has no palette.
    std::span<const PaletteEntry> Palette() const { return palette_; }

private:
    std::vector<MapHandle*> members_; // joining order
    std::vector<PaletteEntry> palette_;
};

// Puts the map into a new palette group of its own, as opening and duplicating do.
bool JoinNewPaletteGroup(MapHandle& map);
// Takes the map out of its palette group, as closing does.
void LeavePaletteGroup(MapHandle& map);

// The map windows of one top-level window and the palette group their maps share.
struct WindowGroup {
    HWND topLevel = 0;
    std::vector<HWND> windows;
    std::shared_ptr<PaletteGroup> palettes = std::make_shared<PaletteGroup>();
};

// The window groups of the process, keyed by their top-level window.
class WindowGroupTable {
public:
    // The parent of a window, 0 for none (a top-level window's parent, the desktop, counts as
    // none).
    using ParentOf = std::function<HWND(HWND)>;
    using Invalidate = std::function<void(HWND)>;

    static WindowGroupTable& Process();

    // Follows parents from the window to the last one.
    static HWND TopLevelWindow(HWND window, const ParentOf& parentOf);

    // Finds or creates the group of the window's top-level window and adds the window to it.
    WindowGroup& Join(HWND window, const ParentOf& parentOf);
    // Removes the window; a group left without windows is removed and destroyed.
    void Leave(WindowGroup& group, HWND window);
    // Moves the map into the group's palette group; on success every window of the group is
    // invalidated.
    bool Adopt(WindowGroup& group, MapHandle& map, const Invalidate& invalidate);

    WindowGroup* Find(HWND topLevel);
    size_t Count() const { return groups_.size(); }

private:
    std::map<HWND, std::unique_ptr<WindowGroup>> groups_;
};

} // namespace Engine
