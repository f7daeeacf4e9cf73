#pragma once
// A map window that only records what is asked of it, installed while it lives.

#include "map/MapWindowInterface.h"

#include <optional>
#include <string>
#include <vector>

// Records what is asked of the map; the current zoom factor is 3.5.
class RecordingMapWindow : public Interface::MapWindow {
public:
    struct Call {
        std::string map; // empty: only the zoom was set
        double zoom;
        std::optional<Coord> centre;
    };

    RecordingMapWindow() { Interface::SetMapWindow(this); }
    ~RecordingMapWindow() override { Interface::SetMapWindow(nullptr); }

    void EnsureMapFunction() override {}
    TVaskWindow* GetVaskWindow() override { return nullptr; }
    QWidget* GetMapControl() override { return nullptr; }
    TVaskWindow* ShowMapPage() override { return nullptr; }
    std::string GetMapPath() override { return {}; }
    void SetMapPath(const std::string&, bool) override {}
    bool GetPos(Coord&, int) override { return false; }
    void SetCenter(const Coord&, bool) override {}
    double GetZoomFactor() override { return 3.5; }
    void SetZoomFactor(double zoom, const std::optional<Coord>& centre) override {
        calls.push_back({"", zoom, centre});
    }
    void SetMap(const std::string& path, double zoom, const std::optional<Coord>& centre,
                bool) override {
        calls.push_back({path, zoom, centre});
    }
    bool TransformCoords(const Coord&, Coord&) override { return false; }
    HRESULT TransformCoordsEx(const Coord&, Coord&) override { return 0; }
    void Invalidate() override { ++invalidated; }

    std::vector<Call> calls;
    int invalidated = 0;
};
