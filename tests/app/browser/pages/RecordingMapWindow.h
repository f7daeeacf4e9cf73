#pragma once
// A map window that only records what is asked of it, installed while it lives.

#include "NullMapWindow.h"

#include <optional>
#include <string>
#include <vector>

// Records what is asked of the map; the current zoom factor is 3.5.
class RecordingMapWindow : public NullMapWindow {
public:
    struct Call {
        std::string map; // empty: only the zoom was set
        double zoom;
        std::optional<Coord> centre;
    };

    double GetZoomFactor() override { return 3.5; }
    void SetZoomFactor(double zoom, const std::optional<Coord>& centre) override {
        calls.push_back({"", zoom, centre});
    }
    void SetMap(const std::string& path, double zoom, const std::optional<Coord>& centre,
                bool) override {
        calls.push_back({path, zoom, centre});
    }
    HRESULT TransformCoordsEx(const Coord&, Coord&) override { return 0; }
    void Invalidate() override { ++invalidated; }

    std::vector<Call> calls;
    int invalidated = 0;
};
