#pragma once
// A map repainted warm against a reference map of the same pixels in the same run: both open at
// the zoom and are repainted twice first, so that their pictures are made; the map is repainted
// in the benchmark's loop, the reference as many times after it. Counters `<name>_ms` (the
// reference's time per repaint) and `x_<name>` (the map's multiple of it).

#include "engine/vaskview32.h"
#include "platform/DeviceContext.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

// The view repainted, from the map's top-left corner.
constexpr int kRepaintWidth = 1920;
constexpr int kRepaintHeight = 1080;

inline void WarmRepaintAgainst(benchmark::State& state, const std::string& path,
                               const std::string& referencePath, double zoom,
                               const std::string& name) {
    const VSK_MapHandle map = VSK_Open(path.c_str());
    const VSK_MapHandle reference = VSK_Open(referencePath.c_str());
    double z = zoom, referenceZoom = zoom;
    if (!map || !reference || !VSK_SetZoomFactor(map, &z) || z != zoom ||
        !VSK_SetZoomFactor(reference, &referenceZoom) || referenceZoom != zoom) {
        state.SkipWithError("the maps did not open at the zoom");
        VSK_Close(map);
        VSK_Close(reference);
        return;
    }
    QImage target(kRepaintWidth, kRepaintHeight, QImage::Format_RGB32);
    Platform::ImageDeviceContext dc(target);
    const RECT dest{0, 0, kRepaintWidth, kRepaintHeight};
    const auto repaint = [&](VSK_MapHandle m) {
        VSK_Draw(m, &dc, &dest, nullptr, 0, 0);
        benchmark::DoNotOptimize(target.constBits());
    };
    for (int i = 0; i < 2; ++i) {
        repaint(map);
        repaint(reference);
    }
    int64_t frames = 0;
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        repaint(map);
        ++frames;
    }
    const auto seconds = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const double mapSeconds = seconds();
    start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < frames; ++i)
        repaint(reference);
    const double referenceSeconds = seconds();
    state.counters[name + "_ms"] = 1000 * referenceSeconds / double(frames);
    state.counters["x_" + name] = mapSeconds / referenceSeconds;
    VSK_Close(map);
    VSK_Close(reference);
}
