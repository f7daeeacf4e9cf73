// The topic layer painting on an image, each against plain QPainter calls that draw the same
// pixels (checked before timing): 5,000 symbols of the twelve categories in mode 3 against
// QPainter::drawImage of the same bitmaps, and one area of 100,000 vertices against
// QPainter::drawPolygon of the same pixels with the layer's pen and hatch.
//
// The objects come from a table through the table source and the vertices from a vertex table,
// both written with full pages as the data set's tables are, in Gauss-Krueger metres. The event
// converts them to client pixels by a scale and an offset, and both references convert every
// symbol's place and every vertex through the same event, as the layer does. What is repeated is
// what a map repaint (scrolling, an uncovered window) does: the same objects painted again by
// the same painters. The symbols' table then comes from the page cache; the vertex table's 3.4
// MiB of pages do not fit the 2 MiB cache, so every paint reads them from the file again. The
// area's first paint makes a new painter each time, which opens the vertex table afresh, as the
// first paint after the program made the painter does.

#include "QdbTableWriter.h"
#include "frame/Basis.h"
#include "frame/ModuleResources.h"
#include "platform/DeviceContext.h"
#include "support/GkImageEvent.h"
#include "tables/DatabaseCodeword.h"
#include "topics/topinfo/TopInfoDataSource.h"
#include "topics/topinfo/TopInfoFrame.h"
#include "topics/topinfo/TopInfoLayer.h"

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

constexpr int kWidth = 1200;
constexpr int kHeight = 900;
constexpr int kSymbols = 5000;
constexpr int kVertices = 100000;
constexpr double kEast0 = 3500000;
constexpr double kNorth0 = 5420000;
constexpr double kMetresPerPixel = 10;

// Gauss-Krueger metres onto the 1200 x 900 window: 10 m a pixel, north up.
class ImageEvent : public BenchSupport::GkImageEvent {
public:
    explicit ImageEvent(QImage& image)
        : GkImageEvent(image, {kEast0, kNorth0, kMetresPerPixel, {kWidth, kHeight}}) {}
};

// A data set folder with the given tables in DATEN.
struct DataSet {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("talvora-topinfo-bench-" + std::to_string(std::random_device()()));
    Modul::Basis basis;
    DataSet() {
        basis.SetBaseFolder(folder);
        std::filesystem::create_directories(folder / "DATEN");
    }
    ~DataSet() {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    void Write(const std::string& name, const QdbWriter::QdbTableWriter& table) {
        if (!table.Write(folder / "DATEN" / (name + ".QDB"), {DatabaseCodeword()}))
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
    }
};

std::string Key(const char* format, int value) {
    char key[16];
    std::snprintf(key, sizeof key, format, value);
    return key;
}

// The ground point shown at a pixel of the window, and its RE_WERT and HO_WERT texts.
Coord Ground(QPoint pixel) {
    return Coord{VSK_KIND_GK, 0, kNorth0 - pixel.y() * kMetresPerPixel,
                 kEast0 + pixel.x() * kMetresPerPixel};
}
std::string Easting(const Coord& ground) {
    return std::to_string(std::lround(ground.y));
}
std::string Northing(const Coord& ground) {
    return std::to_string(std::lround(ground.x));
}

// A point converted through the event, as the layer converts it.
Coord Converted(const ImageEvent& event, const Coord& ground) {
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    event.TransformCoords(ground, pixel);
    return pixel;
}

// 5,000 objects "CCNNNN" (category CC of 01 ... 12) spread over the window.
struct Symbols {
    struct Object {
        int category;
        Coord ground;
    };
    DataSet data;
    std::vector<Object> objects;
    std::vector<QImage> bitmaps;

    Symbols() {
        QdbWriter::QdbTableWriter table({{"INDEX", QdbWriter::Text, 8},
                                         {"NAME", QdbWriter::Text, 24},
                                         {"RE_WERT", QdbWriter::Number, 10},
                                         {"HO_WERT", QdbWriter::Number, 10}});
        for (int i = 0; i < kSymbols; ++i) {
            const Object o{i % 12 + 1, Ground(QPoint(20 + i * 37 % 1160, 20 + i * 53 % 860))};
            table.AddRecord({Key("%02d", o.category) + Key("%04d", i), "Objekt " + Key("%d", i),
                             Easting(o.ground), Northing(o.ground)});
            objects.push_back(o);
        }
        data.Write("SYMBOLE", table);
        // The layer paints in key order: category, then number.
        std::stable_sort(objects.begin(), objects.end(),
                         [](const Object& a, const Object& b) { return a.category < b.category; });
        for (int c = 1; c <= 12; ++c)
            bitmaps.push_back(ModuleResources::Bitmap(BitmapName(c)));
    }
    static QString BitmapName(int category) {
        return QString::asprintf("Modul_TopInfo_DBrix_%02d", category);
    }
    // Each bitmap centred on its object's pixel, converted through the event and rounded down as
    // the layer places it on the screen.
    void DrawReference(QImage& image) const {
        QImage unused(1, 1, QImage::Format_RGB32);
        const ImageEvent event(unused);
        QPainter painter(&image);
        for (const Object& o : objects) {
            const QImage& bitmap = bitmaps[size_t(o.category - 1)];
            const Coord at = Converted(event, o.ground);
            const int x = int(std::floor(at.x)), y = int(std::floor(at.y));
            painter.drawImage(QRect(x - bitmap.width() / 2, y - bitmap.height() / 2, bitmap.width(),
                                    bitmap.height()),
                              bitmap);
        }
    }
};

QImage White() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// The layer must draw what the reference draws, or the comparison means nothing.
template <class Layer, class Reference>
void CheckSamePixels(benchmark::State& state, Layer&& layer, Reference&& reference) {
    QImage painted = White();
    {
        ImageEvent event(painted);
        layer(event);
    }
    QImage expected = White();
    reference(expected);
    if (painted != expected)
        state.SkipWithError("the layer's pixels differ from the reference's");
}

void ModeThreeFiveThousandSymbols(benchmark::State& state) {
    Symbols symbols;
    TopInfoDataSource_QDB32 source("SYMBOLE");
    TTopInfoFrame frame;
    frame.SetDataSource(&source);
    std::vector<std::unique_ptr<TopInfoBitmapCatPainter>> painters;
    for (int c = 1; c <= 12; ++c) {
        painters.push_back(
            std::make_unique<TopInfoBitmapCatPainter>(&frame, Symbols::BitmapName(c)));
        frame.Layer().RegisterPainter(Key("%02d", c), painters.back().get());
    }
    frame.Layer().SetShowMode(3);
    CheckSamePixels(
        state, [&](ImageEvent& event) { frame.Layer().OnPaint(event); },
        [&](QImage& image) { symbols.DrawReference(image); });
    QImage image = White();
    for (auto _ : state) {
        ImageEvent event(image);
        frame.Layer().OnPaint(event);
    }
    if (frame.Layer().Objects().size() != size_t(kSymbols))
        state.SkipWithError("not every symbol painted");
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(ModeThreeFiveThousandSymbols)->Unit(benchmark::kMillisecond);

void ReferenceDrawImage(benchmark::State& state) {
    Symbols symbols;
    QImage image = White();
    for (auto _ : state)
        symbols.DrawReference(image);
    state.SetItemsProcessed(state.iterations() * kSymbols);
}
BENCHMARK(ReferenceDrawImage)->Unit(benchmark::kMillisecond);

// One area "1" of 100,000 vertices: a wavy ring filling most of the window.
struct Area {
    DataSet data;
    std::vector<Coord> ground;
    size_t pixelCount = 0; // the vertices drawn: one of each run of repeated pixels

    Area() {
        QdbWriter::QdbTableWriter vertices({{"INDEX", QdbWriter::Text, 8},
                                            {"RE_WERT", QdbWriter::Number, 10},
                                            {"HO_WERT", QdbWriter::Number, 10}});
        for (int i = 0; i < kVertices; ++i) {
            const double a = 2 * std::numbers::pi * i / kVertices;
            const int x = int(600 + (500 + 40 * std::sin(a * 200)) * std::cos(a));
            const int y = int(450 + (400 + 40 * std::sin(a * 200)) * std::sin(a));
            ground.push_back(Ground(QPoint(x, y)));
            vertices.AddRecord({"1", Easting(ground.back()), Northing(ground.back())});
        }
        data.Write("FLAECHEN", vertices);
        QdbWriter::QdbTableWriter objects({{"INDEX", QdbWriter::Text, 8},
                                           {"NAME", QdbWriter::Text, 24},
                                           {"RE_WERT", QdbWriter::Number, 10},
                                           {"HO_WERT", QdbWriter::Number, 10}});
        const Coord centre = Ground(QPoint(600, 450));
        objects.AddRecord({"1", "Flaeche", Easting(centre), Northing(centre)});
        data.Write("GEBIETE", objects);
    }
    // Every vertex converted through the event, a vertex repeated in a row once, as the layer
    // does; then the layer's pen (3 pixels, round ends and joins) and hatch, even-odd filled.
    void DrawReference(QImage& image) {
        QImage unused(1, 1, QImage::Format_RGB32);
        const ImageEvent event(unused);
        pixels_.clear();
        for (const Coord& vertex : ground) {
            const Coord pixel = Converted(event, vertex);
            const QPoint point(int(pixel.x), int(pixel.y));
            if (pixels_.empty() || pixels_.back() != point)
                pixels_.push_back(point);
        }
        pixelCount = pixels_.size();
        QPainter painter(&image);
        painter.setPen(QPen(QColor(128, 0, 0), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(QBrush(QColor(128, 0, 0), Qt::BDiagPattern));
        painter.drawPolygon(pixels_.data(), int(pixels_.size()), Qt::OddEvenFill);
    }

private:
    std::vector<QPoint> pixels_; // the converted vertices, kept so each draw reuses the memory
};

struct AreaLayer {
    TopInfoDataSource_QDB32 source{"GEBIETE"};
    TTopInfoFrame frame;
    AreaLayer() {
        frame.SetDataSource(&source);
        frame.Layer().SetShowMode(3);
    }
    // Whether the area was painted with every vertex.
    bool Painted(size_t vertices) {
        const auto& objects = frame.Layer().Objects();
        auto* area =
            objects.size() == 1 ? dynamic_cast<TopInfoClickableArea*>(objects[0].get()) : nullptr;
        return area && area->Polygon().size() == vertices;
    }
};

void AreaFirstPaint(benchmark::State& state) {
    Area area;
    AreaLayer layer;
    QImage image = White();
    for (auto _ : state) {
        TopInfoAreaCatPainter painter(&layer.frame, "FLAECHEN");
        layer.frame.Layer().RegisterPainter("", &painter);
        ImageEvent event(image);
        layer.frame.Layer().OnPaint(event);
        layer.frame.Layer().RegisterPainter("", nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(AreaFirstPaint)->Unit(benchmark::kMillisecond);

void AreaRepaint(benchmark::State& state) {
    Area area;
    AreaLayer layer;
    TopInfoAreaCatPainter painter(&layer.frame, "FLAECHEN");
    layer.frame.Layer().RegisterPainter("", &painter);
    CheckSamePixels(
        state, [&](ImageEvent& event) { layer.frame.Layer().OnPaint(event); },
        [&](QImage& image) { area.DrawReference(image); });
    QImage image = White();
    for (auto _ : state) {
        ImageEvent event(image);
        layer.frame.Layer().OnPaint(event);
    }
    if (!layer.Painted(area.pixelCount))
        state.SkipWithError("the area was not painted whole");
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(AreaRepaint)->Unit(benchmark::kMillisecond);

void ReferenceDrawPolygon(benchmark::State& state) {
    Area area;
    QImage image = White();
    for (auto _ : state)
        area.DrawReference(image);
    state.SetItemsProcessed(state.iterations() * kVertices);
}
BENCHMARK(ReferenceDrawPolygon)->Unit(benchmark::kMillisecond);

} // namespace
