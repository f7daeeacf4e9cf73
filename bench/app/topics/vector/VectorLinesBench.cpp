// The boundary painter at level 3 on a 1920 x 1080 image at the overview map's scale (50 m a
// pixel) over three tables of 20,000, 40,000 and 80,000 segments spread over 200 x 200 km, against
// the segments it reaches (those of the window's northing band, with the margin) converted through
// the same event and drawn with one QPainter::drawLines per table with the table's pen (checked
// to give the same pixels before timing).
//
// The tables are written as the data set's are (numbers as text); the event converts
// Gauss-Krueger metres to client pixels by a scale and an offset, so both sides pay the same for
// the conversion.

#include "BoundaryTableWriter.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"
#include "support/GkImageEvent.h"
#include "tables/DatabaseCodeword.h"
#include "topics/vector/VectorLinePainter.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kMetres = 50;
constexpr double kMargin = 4500;
constexpr double kLeft = 3400000;
constexpr double kTop = 5500000;
constexpr int kCounts[3] = {20000, 40000, 80000};
constexpr int kWidths[3] = {4, 3, 2};

// Gauss-Krueger metres and client pixels of the image, both ways, 50 m a pixel, north up.
class ImageEvent : public BenchSupport::GkImageEvent {
public:
    explicit ImageEvent(QImage& image)
        : GkImageEvent(image, {kLeft, kTop, kMetres, {kWidth, kHeight}}) {}
};

struct Tables {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("talvora-vector-bench-" + std::to_string(std::random_device()()));
    std::array<std::vector<QdbWriter::BoundarySegment>, 3> segments;

    Tables() {
        std::filesystem::create_directories(folder);
        std::mt19937 random(5);
        // The window is 96 x 54 km; the ground around it reaches 50 km further each way.
        std::uniform_real_distribution<double> east(kLeft - 50000, kLeft + 150000);
        std::uniform_real_distribution<double> north(kTop - 150000, kTop + 50000);
        std::uniform_real_distribution<double> step(-600, 600);
        for (int t = 0; t < 3; ++t) {
            QdbWriter::BoundaryTableWriter table;
            for (int i = 0; i < kCounts[t]; ++i) {
                // Whole metres, as the tables hold them.
                const double e = std::round(east(random)), n = std::round(north(random));
                segments[size_t(t)].push_back(QdbWriter::SegmentBetween(
                    {e, n}, {e + std::round(step(random)), n + std::round(step(random))}));
                table.Add(segments[size_t(t)].back());
            }
            if (!table.Write(Path(t), {DatabaseCodeword()}))
                std::fprintf(stderr, "cannot write the boundary tables\n");
        }
    }
    ~Tables() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    std::filesystem::path Path(int t) const {
        return folder / ("GRENZ" + std::to_string(t + 1) + ".QDB");
    }

    // The segments of the band, converted through the event, one drawLines per table.
    void DrawReference(QImage& image) const {
        QImage unused(1, 1, QImage::Format_RGB32);
        const ImageEvent event(unused);
        const double minN = kTop - kHeight * kMetres, maxN = kTop + kMargin;
        QPainter painter(&image);
        std::vector<QLine> lines;
        for (int t = 0; t < 3; ++t) {
            painter.setPen(
                QPen(QColor(255, 0, 255), kWidths[t], Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            lines.clear();
            for (const QdbWriter::BoundarySegment& s : segments[size_t(t)]) {
                if (s.maxNorthing < minN || s.minNorthing > maxN)
                    continue;
                const bool rising = s.direction == 0;
                Coord a{VSK_KIND_CLIENTPIXEL, 0, 0, 0}, b = a;
                event.TransformCoords(
                    Coord{VSK_KIND_GK, 0, rising ? s.minNorthing : s.maxNorthing, s.minEasting}, a);
                event.TransformCoords(
                    Coord{VSK_KIND_GK, 0, rising ? s.maxNorthing : s.minNorthing, s.maxEasting}, b);
                lines.emplace_back(int(a.x), int(a.y), int(b.x), int(b.y));
            }
            painter.drawLines(lines.data(), int(lines.size()));
        }
    }
};

QImage White() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

void LevelThreeAtOverviewScale(benchmark::State& state) {
    const Tables tables;
    VectorLinePainter painter({tables.Path(0), tables.Path(1), tables.Path(2)}, kMargin);
    painter.SetLevel(3);
    QImage painted = White();
    {
        ImageEvent event(painted);
        painter.OnPaint(event);
    }
    QImage expected = White();
    tables.DrawReference(expected);
    if (painted != expected)
        state.SkipWithError("the painter's pixels differ from the reference's");
    QImage image = White();
    for (auto _ : state) {
        ImageEvent event(image);
        painter.OnPaint(event);
    }
    state.SetItemsProcessed(state.iterations() * (kCounts[0] + kCounts[1] + kCounts[2]));
}
BENCHMARK(LevelThreeAtOverviewScale)->Unit(benchmark::kMillisecond);

void ReferenceDrawLines(benchmark::State& state) {
    const Tables tables;
    QImage image = White();
    for (auto _ : state)
        tables.DrawReference(image);
    state.SetItemsProcessed(state.iterations() * (kCounts[0] + kCounts[1] + kCounts[2]));
}
BENCHMARK(ReferenceDrawLines)->Unit(benchmark::kMillisecond);

} // namespace
