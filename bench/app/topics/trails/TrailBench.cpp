// The trail layer in mode 3 over 1,000 trails of 1,000 points each (a million points) on a
// 1920 x 1080 image, the lines warm in the manager's cache, against the same points converted
// through the same kind of transformer and drawn with one QPainter::drawPolyline per trail with
// the layer's pen (checked to give the same pixels before timing).
//
// The tables are written as the data set's are; the event converts Gauss-Krueger metres to
// client pixels by a scale and an offset, so both sides pay the same for the conversion. What is
// repeated is a map repaint: the same trails painted again by the same painter, every line
// served from the cache.

#include "TrailTablesWriter.h"
#include "frame/Basis.h"
#include "map/coords/DrawCoordTransformer.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"
#include "support/GkImageEvent.h"
#include "tables/DatabaseCodeword.h"
#include "topics/topinfo/TopInfoFrame.h"
#include "topics/trails/LineDataManager.h"
#include "topics/trails/TrailPainter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <random>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kTrails = 1000;
constexpr int kPoints = 1000;
constexpr double kEast0 = 3500000;
constexpr double kNorth0 = 5420000;
constexpr double kMetresPerPixel = 10;

// Gauss-Krueger metres onto the image: 10 m a pixel, north up.
class ImageEvent : public BenchSupport::GkImageEvent {
public:
    explicit ImageEvent(QImage& image)
        : GkImageEvent(image, {kEast0, kNorth0, kMetresPerPixel, {kWidth, kHeight}}) {}
};

std::string Key(int trail) {
    char key[8];
    std::snprintf(key, sizeof key, "%04d", trail);
    return key;
}

COLORREF Colour(int trail) {
    return COLORREF(trail * 2654435761u) & 0x00FFFFFF;
}

// 1,000 winding paths of 1,000 points, 30 m apart (3 pixels), inside the window: each turns a
// little at every point, as trails do, and turns back at the window's edges.
struct Walks {
    std::vector<std::vector<std::pair<double, double>>> ground;
    std::vector<std::vector<Coord>> points;

    Walks() {
        std::mt19937 random(7);
        std::uniform_real_distribution<double> turn(-0.25, 0.25);
        std::uniform_real_distribution<double> unit(0, 1);
        const double minE = kEast0 + 10, maxE = kEast0 + kWidth * kMetresPerPixel - 10;
        const double minN = kNorth0 - kHeight * kMetresPerPixel + 10, maxN = kNorth0 - 10;
        for (int t = 0; t < kTrails; ++t) {
            std::vector<std::pair<double, double>> walk;
            std::vector<Coord> coords;
            double e = minE + unit(random) * (maxE - minE);
            double n = minN + unit(random) * (maxN - minN);
            double heading = unit(random) * 2 * std::numbers::pi;
            for (int i = 0; i < kPoints; ++i) {
                heading += turn(random);
                double de = 30 * std::cos(heading), dn = 30 * std::sin(heading);
                if (e + de < minE || e + de > maxE) {
                    heading = std::numbers::pi - heading;
                    de = -de;
                }
                if (n + dn < minN || n + dn > maxN) {
                    heading = -heading;
                    dn = -dn;
                }
                e += de;
                n += dn;
                walk.push_back({e, n});
                coords.push_back(Coord{VSK_KIND_GK, 0, n, e});
            }
            ground.push_back(std::move(walk));
            points.push_back(std::move(coords));
        }
    }

    // One drawPolyline per trail, of the points converted through the event's transformer and
    // truncated to whole pixels as the line drawer does.
    void DrawReference(QImage& image) const {
        // The event's own canvas stays unused: the points are drawn by a painter of their own.
        QImage unused(1, 1, QImage::Format_RGB32);
        ImageEvent event(unused);
        DrawCoordTransformer::MapEventDCT transformer(event);
        QPainter painter(&image);
        std::vector<QPoint> pixels;
        for (int t = 0; t < kTrails; ++t) {
            painter.setPen(QPen(QColor(Colour(t) & 0xFF, (Colour(t) >> 8) & 0xFF, Colour(t) >> 16),
                                3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            pixels.clear();
            for (const Coord& c : points[size_t(t)]) {
                Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
                transformer.Transform(c, pixel);
                pixels.emplace_back(int(pixel.x), int(pixel.y));
            }
            painter.drawPolyline(pixels.data(), int(pixels.size()));
        }
    }
};

// The walks as the trail tables WANDER1 ... 3 of a data set folder, written as the data set's
// are.
struct Tables {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("talvora-trail-bench-" + std::to_string(std::random_device()()));
    Modul::Basis basis;

    explicit Tables(const Walks& walks) {
        basis.SetBaseFolder(folder);
        std::filesystem::create_directories(folder / "DATEN");
        QdbWriter::TrailTablesWriter tables;
        for (int t = 0; t < kTrails; ++t) {
            const std::vector<uint8_t> geometry = QdbWriter::TrailGeometry(walks.ground[size_t(t)]);
            const long long first = tables.Store(geometry);
            tables.AddTrail({Key(t), "Weg " + Key(t), "", "", std::to_string(first),
                             std::to_string(geometry.size()), std::to_string(Colour(t)), "0", "0"});
        }
        if (!tables.Write(folder / "DATEN", "WANDER", DatabaseCodeword()))
            std::fprintf(stderr, "cannot write the trail tables\n");
    }
    ~Tables() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// The trail page's parts the painter reaches: the manager and the topic frame; no walk.
class Page : public Wanderweg::TrailPage {
public:
    Page() : manager("WANDER"), source("WANDER1") {
        frame.SetDataSource(&source);
        frame.Layer().RegisterPainter("", &painter);
        frame.Layer().SetShowMode(3);
    }
    Wanderweg::LineDataManager* GetLineDataManager() override { return &manager; }
    Wanderweg::TrailAnimation* GetAnimationPainter() override { return nullptr; }
    TopInfoPage* GetTopicFrame() override { return &frame; }

    Wanderweg::LineDataManager manager;
    TopInfoDataSource_QDB32 source;
    TTopInfoFrame frame;
    Wanderweg::CatPainter painter{this};
};

QImage White() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void ModeThreeMillionPoints(benchmark::State& state) {
    const Walks walks;
    const Tables tables(walks);
    Page page;
    QImage painted = White();
    {
        ImageEvent event(painted);
        page.frame.Layer().OnPaint(event);
    }
    QImage expected = White();
    walks.DrawReference(expected);
    if (painted != expected)
        state.SkipWithError("the layer's pixels differ from the reference's");
    QImage image = White();
    for (auto _ : state) {
        ImageEvent event(image);
        page.frame.Layer().OnPaint(event);
    }
    if (page.frame.Layer().Objects().size() != size_t(kTrails))
        state.SkipWithError("not every trail painted");
    state.SetItemsProcessed(state.iterations() * kTrails * kPoints);
}
BENCHMARK(ModeThreeMillionPoints)->Unit(benchmark::kMillisecond);

void ReferenceDrawPolyline(benchmark::State& state) {
    const Walks walks;
    QImage image = White();
    for (auto _ : state)
        walks.DrawReference(image);
    state.SetItemsProcessed(state.iterations() * kTrails * kPoints);
}
BENCHMARK(ReferenceDrawPolyline)->Unit(benchmark::kMillisecond);

} // namespace
