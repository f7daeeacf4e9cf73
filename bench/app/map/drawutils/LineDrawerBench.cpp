// A track of 100,000 map-pixel vertices a few pixels apart, drawn for a paint event of the main
// map window onto a 1920 x 1080 image: through the clipping line drawer, and, as the reference,
// the same points converted through the same transformer and drawn with one drawPolyline.

#include "map/drawutils/LineDrawer.h"

#include "MapWindowStub.h"
#include "VskFixture.h"
#include "map/coords/DrawCoordTransformer.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

constexpr int kVertices = 100000;

// The map control with a small map at scroll position 0, installed as the main map window, and
// a paint event on the image.
struct Scene {
    Scene() {
        VskFixture::MapSpec spec;
        spec.image = VskFixture::MakeImage(256, 256, 8, 5);
        const auto path = std::filesystem::temp_directory_path() / "talvora_drawutils_bench.vsk";
        VskFixture::WriteFile(path, VskFixture::Write(spec).bytes);
        window.SetMapFile(path, 0, std::nullopt);
        std::filesystem::remove(path); // the engine holds the file open
        image.fill(Qt::white);
        event.handler = MapEventInfo::Handler::Paint;
        event.canvas = &dc;

        // A random walk of steps of 1 to 4 pixels, kept on the image.
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> step(-4, 4);
        double x = 960, y = 540;
        for (int i = 0; i < kVertices; ++i) {
            x = std::clamp(x + step(rng), 0.0, 1919.0);
            y = std::clamp(y + step(rng), 0.0, 1079.0);
            track.push_back(Coord{VSK_KIND_MAPPIXEL, window.Map(), x, y});
        }
    }

    TVaskWindow window{nullptr};
    MapWindowStub stub{window};
    QImage image{1920, 1080, QImage::Format_RGB32};
    Platform::ImageDeviceContext dc{image};
    MapEventInfo event;
    std::vector<Coord> track;
};

void LineDrawerTrack(benchmark::State& state) {
    Scene scene;
    DrawCoordTransformer::MapEventDCT transformer(scene.event);
    DrawUtils2::LineDrawer drawer;
    for (auto _ : state) {
        drawer.SetTransformer(&transformer);
        for (const Coord& c : scene.track)
            drawer.AddPoint(c);
        drawer.Draw(false);
    }
    if (!drawer.Coords() || drawer.Coords()->points.size() != size_t(kVertices))
        state.SkipWithError("the track was not drawn whole");
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(LineDrawerTrack)->Unit(benchmark::kMillisecond);

void ReferencePolyline(benchmark::State& state) {
    Scene scene;
    DrawCoordTransformer::MapEventDCT transformer(scene.event);
    std::vector<QPoint> points;
    for (auto _ : state) {
        points.clear();
        for (const Coord& c : scene.track) {
            Coord device{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
            if (transformer.Transform(c, device))
                points.emplace_back(int(device.x), int(device.y));
        }
        scene.dc.Painter().drawPolyline(points.data(), int(points.size()));
    }
    if (points.size() != size_t(kVertices))
        state.SkipWithError("the track was not converted whole");
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(ReferencePolyline)->Unit(benchmark::kMillisecond);

} // namespace
