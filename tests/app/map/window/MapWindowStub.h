/*
 * Answers map-window calls by forwarding them to one map control that the caller supplies, with no
 * map page or page manager in between.
 */
#pragma once
// The map-window interface over a bare map control, for tests and benchmarks of code that finds
// the main map window through Interface::GetMapWindow(). Installed while it lives.

#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"

class MapWindowStub : public Interface::MapWindow {
public:
    // Registers this very object, so it must stay at its address until the destructor runs.
    explicit MapWindowStub(TVaskWindow& window) : window_(window) { Interface::SetMapWindow(this); }
    // Registers null instead of a previous window, so stubs must not overlap in lifetime.
    ~MapWindowStub() override { Interface::SetMapWindow(nullptr); }

    // Nothing to build: the control exists before the stub does.
    void EnsureMapFunction() override {}
    TVaskWindow* GetVaskWindow() override { return &window_; }
    QWidget* GetMapControl() override { return &window_; }
    TVaskWindow* ShowMapPage() override { return &window_; }
    std::string GetMapPath() override { return window_.PathName(); }
    // The flag is dropped here, as in SetCenter and SetMap.
    void SetMapPath(const std::string& path, bool) override { window_.SetPathName(path); }
    bool GetPos(Coord& out, int anchor) override { return window_.GetPos(out, anchor); }
    void SetCenter(const Coord& center, bool) override { window_.SetCenterPos(center); }
    double GetZoomFactor() override { return window_.GetZoomFactor(); }
    // No limit is applied here: a zoom of 10.0 is passed on as 10.0.
    void SetZoomFactor(double zoom, const std::optional<Coord>& center) override {
        window_.SetZoomFactor(zoom, center);
    }
    void SetMap(const std::string& path, double zoom, const std::optional<Coord>& center,
                bool) override {
        window_.SetMap(path, zoom, center);
    }
    bool TransformCoords(const Coord& from, Coord& to) override {
        return window_.TransformCoords(from, to);
    }
    HRESULT TransformCoordsEx(const Coord& from, Coord& to) override {
        return window_.TransformCoordsEx(from, to);
    }
    void Invalidate() override { window_.Invalidate(); }

private:
    // Not owned; must outlive the stub.
    TVaskWindow& window_;
};
