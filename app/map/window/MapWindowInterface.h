#pragma once
// The map page as every part of the program sees it. Reached through one global pointer; the
// operations that need the map control do nothing (or answer none, false, 1.0, empty) before
// the map page's frame exists.

#include "engine/vaskview32.h"

#include <cstdint>
#include <optional>
#include <string>

class DataPageInfo;
class QWidget;
class TVaskWindow;

namespace Interface {

class MapWindow {
public:
    virtual ~MapWindow() = default;

    // Makes the default map function current when none is.
    virtual void EnsureMapFunction() = 0;
    virtual TVaskWindow* GetVaskWindow() = 0;
    // The same window as a control (cursor, hint, client rectangle).
    virtual QWidget* GetMapControl() = 0;
    // Shows the map page, creating its frame on first show.
    virtual TVaskWindow* ShowMapPage() = 0;
    // Map paths are names of the data set (Windows texts), opened inside it; see TVaskWindow.
    virtual std::string GetMapPath() = 0;
    virtual void SetMapPath(const std::string& path, bool showPage) = 0;
    virtual bool GetPos(Coord& out, int anchor) = 0;
    virtual void SetCenter(const Coord& center, bool showPage) = 0;
    virtual double GetZoomFactor() = 0;
    virtual void SetZoomFactor(double zoom, const std::optional<Coord>& center) = 0;
    virtual void SetMap(const std::string& path, double zoom, const std::optional<Coord>& center,
                        bool showPage) = 0;
    virtual bool TransformCoords(const Coord& from, Coord& to) = 0;
    virtual HRESULT TransformCoordsEx(const Coord& from, Coord& to) = 0;
    virtual void Invalidate() = 0;
};

// The map window of the program; null before the start-up sets it.
MapWindow* GetMapWindow();
void SetMapWindow(MapWindow* window);

// The overview page: a small-scale navigation map that marks the main map's visible area.
class Overview {
public:
    virtual ~Overview() = default;

    // The navigation map (a name relative to the map folder) and the colour of the main map's
    // frame on it (0x00BBGGRR).
    virtual void SetMap(const std::string& path, uint32_t frameColor) = 0;
    virtual DataPageInfo& GetPageInfo() = 0;
};

// The overview page of the program; null while there is none.
Overview* GetOverview();
void SetOverview(Overview* overview);

} // namespace Interface
