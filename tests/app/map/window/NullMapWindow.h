#pragma once
// A map window that does nothing, installed as the program's map window while it lives: the fake
// map windows of the tests derive from it and override only what they record or answer.

#include "map/window/MapWindowInterface.h"

#include <optional>
#include <string>

class NullMapWindow : public Interface::MapWindow {
public:
    NullMapWindow() { Interface::SetMapWindow(this); }
    ~NullMapWindow() override { Interface::SetMapWindow(nullptr); }
    NullMapWindow(const NullMapWindow&) = delete;
    NullMapWindow& operator=(const NullMapWindow&) = delete;

    void EnsureMapFunction() override {}
    TVaskWindow* GetVaskWindow() override { return nullptr; }
    QWidget* GetMapControl() override { return nullptr; }
    TVaskWindow* ShowMapPage() override { return nullptr; }
    std::string GetMapPath() override { return {}; }
    void SetMapPath(const std::string&, bool) override {}
    bool GetPos(Coord&, int) override { return false; }
    void SetCenter(const Coord&, bool) override {}
    double GetZoomFactor() override { return 1; }
    void SetZoomFactor(double, const std::optional<Coord>&) override {}
    void SetMap(const std::string&, double, const std::optional<Coord>&, bool) override {}
    bool TransformCoords(const Coord&, Coord&) override { return false; }
    HRESULT TransformCoordsEx(const Coord&, Coord&) override { return TALVORA_E_FAIL; }
    void Invalidate() override {}
};
