// Hit-testing a mouse position that hits nothing against 5,000 elements of every kind with 10
// map-pixel points each, through the main map window's transformer, as a click on an empty spot
// of a full drawing does; the reference converts the same 50,000 points through the same
// transformer alone. Mouse events carry no canvas, so texts are measured on the map control.

#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"

#include "MapWindowStub.h"
#include "VskFixture.h"
#include "map/coords/DrawCoordTransformer.h"
#include "map/window/MapEvents.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

namespace {

constexpr int kElements = 5000;
constexpr int kPointsEach = 10;

template <class P> std::unique_ptr<UD4::ElementInfo> Make() {
    return std::make_unique<UD4::ElementInfo>(std::make_unique<P>());
}

// The map control with a small map, shown and installed as the main map window; the elements,
// the six kinds in turn, with points scattered over 1,000 x 700 map pixels, none near the mouse.
struct Scene {
    Scene() {
        VskFixture::MapSpec spec;
        spec.image = VskFixture::MakeImage(256, 256, 8, 5);
        const auto path = std::filesystem::temp_directory_path() / "talvora_draw_bench.vsk";
        VskFixture::WriteFile(path, VskFixture::Write(spec).bytes);
        window.SetMapFile(path, 0, std::nullopt);
        std::filesystem::remove(path); // the engine holds the file open
        window.resize(800, 600);
        window.show();
        QApplication::processEvents();
        window.Canvas();
        event.handler = MapEventInfo::Handler::ButtonDown;
        event.position = Coord{VSK_KIND_CLIENTPIXEL, 0, -400, -400};

        std::mt19937 rng(11);
        std::uniform_real_distribution<double> x(0, 1000), y(0, 700);
        for (int i = 0; i < kElements; ++i) {
            std::unique_ptr<UD4::ElementInfo> element;
            switch (i % 6) {
            case 0:
                element = Make<UD4::Painter::Line>();
                break;
            case 1:
                element = Make<UD4::Painter::Area>();
                break;
            case 2:
                element = Make<UD4::Painter::Circle>();
                break;
            case 3:
                element = Make<UD4::Painter::RegularPolygon>();
                break;
            case 4:
                element = Make<UD4::Painter::IconSymbol>();
                break;
            default:
                element = Make<UD4::Painter::Text>();
                break;
            }
            for (int k = 0; k < kPointsEach; ++k) {
                const Coord c{VSK_KIND_MAPPIXEL, window.Map(), x(rng), y(rng)};
                element->GetPointList()->Append(c);
                points.push_back(c);
            }
            elements.push_back(std::move(element));
        }
    }

    TVaskWindow window{nullptr};
    MapWindowStub stub{window};
    MapEventInfo event;
    std::vector<std::unique_ptr<UD4::ElementInfo>> elements;
    std::vector<Coord> points;
};

void HitTestMiss(benchmark::State& state) {
    Scene scene;
    UD4::HitInfo hit;
    UD4::Utils::HitTestTarget target(scene.event, hit);
    for (auto _ : state) {
        target.Begin();
        for (const auto& element : scene.elements)
            target.Visit(element.get());
        benchmark::DoNotOptimize(target.Found());
    }
    if (target.Found())
        state.SkipWithError("the mouse hit an element");
    state.SetItemsProcessed(state.iterations() * kElements * kPointsEach);
}
BENCHMARK(HitTestMiss)->Unit(benchmark::kMillisecond);

void ReferenceConversion(benchmark::State& state) {
    Scene scene;
    DrawCoordTransformer::MapEventDCT transformer(scene.event);
    size_t converted = 0;
    for (auto _ : state) {
        converted = 0;
        for (const Coord& c : scene.points) {
            Coord device{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
            converted += transformer.Transform(c, device);
            benchmark::DoNotOptimize(device);
        }
    }
    if (converted != scene.points.size())
        state.SkipWithError("not every point converted");
    state.SetItemsProcessed(state.iterations() * kElements * kPointsEach);
}
BENCHMARK(ReferenceConversion)->Unit(benchmark::kMillisecond);

} // namespace
