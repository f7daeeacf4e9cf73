// The boundary painter over fixture tables on a canvas that records its lines: the segments of
// windows inside one zone and across the zone 2/3 boundary against what GDAL's ogrinfo finds in
// the window's extent (corners converted by PROJ's cs2cs), the three tables in order with their
// pens, the Escape flag, the wait cursor, a table lacking a field, values that are no numbers,
// the segments' directions and the four exclusive actions.

#include "LineRecorder.h"

#include "BmpFiles.h"
#include "BoundaryTableWriter.h"
#include "ProjReference.h"
#include "map/transid/Transid.h"
#include "map/window/EscapeWatcher.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"
#include "platform/Numbers.h"
#include "tables/DatabaseCodeword.h"
#include "topics/vector/VectorLinePainter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <random>
#include <set>

namespace {

using QdbWriter::BoundarySegment;
using VectorTest::RecordingImage;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr double kMetres = 20; // per pixel
constexpr double kMargin = 4500;
// The window's top is this northing; 7.5 degrees east lies near easting 3,391,100 of zone 3.
constexpr double kTop = 5486000;

// A map window in zone 3 at 20 m a pixel, north up, with its left edge at an easting of zone 3;
// other zones go through the geodetic library, as the engine converts them.
class GridEvent : public MapEventInfo {
public:
    GridEvent(QImage& image, double left) : dc_(image), left_(left) {
        handler = Handler::Paint;
        canvas = &dc_;
    }
    QRect GetClientRect() const override { return QRect(0, 0, kWidth, kHeight); }
    bool TransformCoords(const Coord& from, Coord& to) const override {
        if (from.kind == VSK_KIND_CLIENTPIXEL && to.kind == VSK_KIND_GK) {
            const double east = left_ + from.x * kMetres, north = kTop - from.y * kMetres;
            return InZone(east, north, static_cast<int>(to.context), to);
        }
        if (from.kind == VSK_KIND_GK && to.kind == VSK_KIND_CLIENTPIXEL) {
            Coord zone3 = from;
            // Zone 2 goes into zone 3; anything else (not a number too) is taken as zone 3.
            if (from.y >= 2e6 && from.y < 3e6 && !InZone(from.y, from.x, 3, zone3))
                return false;
            to = Coord{VSK_KIND_CLIENTPIXEL, 0, (zone3.y - left_) / kMetres,
                       (kTop - zone3.x) / kMetres};
            return true;
        }
        return false;
    }

    // The pixel line the painter draws between two Gauss-Krueger points.
    QLine Line(double n0, double e0, double n1, double e1) const {
        Coord a{VSK_KIND_CLIENTPIXEL, 0, 0, 0}, b = a;
        TransformCoords(Coord{VSK_KIND_GK, 0, n0, e0}, a);
        TransformCoords(Coord{VSK_KIND_GK, 0, n1, e1}, b);
        return QLine(int(a.x), int(a.y), int(b.x), int(b.y));
    }
    QLine Line(const BoundarySegment& s) const {
        return s.direction == 0 ? Line(s.minNorthing, s.minEasting, s.maxNorthing, s.maxEasting)
                                : Line(s.maxNorthing, s.minEasting, s.minNorthing, s.maxEasting);
    }

private:
    static bool InZone(double east, double north, int zone, Coord& to) {
        if (zone == 3 && east >= 3e6 && east < 4e6) {
            to = Coord{VSK_KIND_GK, 3, north, east};
            return true;
        }
        const Transid::CoordRecord from{Transid::GaussKruegerDHDN, 0, east, north, 0, 0};
        Transid::CoordRecord out{Transid::GaussKruegerDHDN, zone, 0, 0, 0, 0};
        if (!Transid::Transform(from, out))
            return false;
        to = Coord{VSK_KIND_GK, static_cast<uint32_t>(zone), out.y, out.x};
        return true;
    }

    Platform::ImageDeviceContext dc_;
    double left_;
};

// Puts a watcher in place of the Escape thread for one test.
struct ScopedEscape {
    ScopedEscape() { SetEscapeWatcher(&watcher); }
    ~ScopedEscape() { SetEscapeWatcher(nullptr); }
    EscapeWatcher watcher;
};

class VectorLinePainterTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Transid::Init(); }

    std::filesystem::path Table(int n) const {
        return dir.Path() / ("GRENZ" + std::to_string(n) + ".QDB");
    }
    void Write(int n, const QdbWriter::BoundaryTableWriter& writer) {
        ASSERT_TRUE(writer.Write(Table(n), {DatabaseCodeword(), 7}));
    }
    void Write(int n, const std::vector<BoundarySegment>& segments) {
        QdbWriter::BoundaryTableWriter writer;
        for (const BoundarySegment& s : segments)
            writer.Add(s);
        Write(n, writer);
    }
    VectorLinePainter Painter() const {
        return VectorLinePainter({Table(1), Table(2), Table(3)}, kMargin);
    }

    // The lines of one paint at that level.
    std::vector<VectorTest::DrawnLine> Paint(int level, double left = 3400000, int dpi = 96) {
        RecordingImage image(kWidth, kHeight, dpi);
        {
            GridEvent event(image, left);
            VectorLinePainter painter = Painter();
            painter.SetLevel(level);
            painter.OnPaint(event);
        }
        return image.recorder.lines;
    }

    TestSupport::TempDir dir;
};

// A short segment in the window's middle, so every table's lines show.
std::vector<BoundarySegment> Middle(int count, double north) {
    std::vector<BoundarySegment> segments;
    for (int i = 0; i < count; ++i)
        segments.push_back(QdbWriter::SegmentBetween({3404000 + 500 * i, north},
                                                     {3404300 + 500 * i, north + 300}));
    return segments;
}

// Random segments of up to 1.5 km each way around the zone boundary, in one zone's coordinates
// (the same ground in both zones), in whole metres as the tables hold them.
std::vector<BoundarySegment> RandomSegments(int zone, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> east(zone == 3 ? 3360000 : 2578000,
                                                zone == 3 ? 3422000 : 2640000);
    std::uniform_real_distribution<double> north(5450000, 5500000), step(-1500, 1500);
    std::vector<BoundarySegment> segments;
    for (int i = 0; i < 4000; ++i) {
        const double e = std::round(east(random)), n = std::round(north(random));
        segments.push_back(QdbWriter::SegmentBetween(
            {e, n}, {e + std::round(step(random)), n + std::round(step(random))}));
    }
    return segments;
}

// The segments GDAL finds in the rectangle: their numbers, from a CSV file with a WKT column.
std::set<size_t> OgrFound(const std::filesystem::path& dir,
                          const std::vector<BoundarySegment>& segments, double minE, double minN,
                          double maxE, double maxN) {
    const auto csv = dir / "segments.csv";
    {
        std::ofstream out(csv);
        out << "ID,WKT\n";
        for (size_t i = 0; i < segments.size(); ++i) {
            const BoundarySegment& s = segments[i];
            const bool rising = s.direction == 0;
            out << i << ",\"LINESTRING (" << Platform::FormatFixed(s.minEasting, 1) << ' '
                << Platform::FormatFixed(rising ? s.minNorthing : s.maxNorthing, 1) << ','
                << Platform::FormatFixed(s.maxEasting, 1) << ' '
                << Platform::FormatFixed(rising ? s.maxNorthing : s.minNorthing, 1) << ")\"\n";
        }
    }
    const auto text = TestSupport::RunCommand(
        "ogrinfo -ro -al -q -spat " + Platform::FormatFixed(minE, 3) + ' ' +
        Platform::FormatFixed(minN, 3) + ' ' + Platform::FormatFixed(maxE, 3) + ' ' +
        Platform::FormatFixed(maxN, 3) + " '" + csv.string() + "'");
    std::set<size_t> found;
    if (!text) {
        ADD_FAILURE() << "ogrinfo failed";
        return found;
    }
    std::istringstream in(*text);
    const std::string prefix = "  ID (String) = ";
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            found.insert(std::stoul(line.substr(prefix.size())));
    return found;
}

// The window's corners in zone 2 by PROJ, from their zone-3 positions.
std::vector<std::pair<double, double>> CornersInZone2(const std::filesystem::path& dir,
                                                      double left) {
    const auto input = dir / "corners.txt";
    {
        std::ofstream out(input);
        for (const auto& [x, y] : {std::pair{0, 0}, {kWidth, 0}, {kWidth, kHeight}, {0, kHeight}})
            out << Platform::FormatFixed(left + x * kMetres, 3) << ' '
                << Platform::FormatFixed(kTop - y * kMetres, 3) << '\n';
    }
    const auto text = TestSupport::RunCommand(
        "cs2cs -f %.4f +proj=tmerc +ellps=bessel +lat_0=0 +lon_0=9 +k=1 +x_0=3500000 +y_0=0 +to "
        "+proj=tmerc +ellps=bessel +lat_0=0 +lon_0=6 +k=1 +x_0=2500000 +y_0=0 < '" +
        input.string() + "'");
    std::vector<std::pair<double, double>> corners;
    if (!text) {
        ADD_FAILURE() << "cs2cs failed";
        return corners;
    }
    for (const auto& numbers : TestSupport::NumberLines(*text))
        if (numbers.size() >= 2)
            corners.emplace_back(numbers[0], numbers[1]);
    EXPECT_EQ(corners.size(), 4u);
    return corners;
}

TEST_F(VectorLinePainterTest, DrawsEverySegmentGdalFindsInTheWindowOfEitherZone) {
    const auto zone2 = RandomSegments(2, 2);
    const auto zone3 = RandomSegments(3, 3);
    // One table of both zones, in key order as the data set keeps it.
    std::vector<BoundarySegment> all = zone2;
    all.insert(all.end(), zone3.begin(), zone3.end());
    Write(1, all);

    // Left edges (zone 3): inside zone 3, inside zone 2, across 7.5 degrees east.
    for (const double left : {3400000.0, 3368000.0, 3383000.0}) {
        SCOPED_TRACE(left);
        RecordingImage image(kWidth, kHeight);
        GridEvent event(image, left);
        VectorLinePainter painter = Painter();
        painter.SetLevel(1);
        painter.OnPaint(event);
        std::set<std::pair<QPoint, QPoint>,
                 bool (*)(const std::pair<QPoint, QPoint>&, const std::pair<QPoint, QPoint>&)>
            drawn([](const auto& a, const auto& b) {
                return std::tuple(a.first.x(), a.first.y(), a.second.x(), a.second.y()) <
                       std::tuple(b.first.x(), b.first.y(), b.second.x(), b.second.y());
            });
        for (const auto& line : image.recorder.lines)
            drawn.insert({line.line.p1(), line.line.p2()});

        const double right = left + kWidth * kMetres, bottom = kTop - kHeight * kMetres;
        const auto corners2 = CornersInZone2(dir.Path(), left);
        ASSERT_EQ(corners2.size(), 4u);
        double minE = 1e12, minN = 1e12, maxE = -1e12, maxN = -1e12;
        for (const auto& [e, n] : corners2) {
            minE = std::min(minE, e), maxE = std::max(maxE, e);
            minN = std::min(minN, n), maxN = std::max(maxN, n);
        }
        size_t expected = 0;
        for (const auto& [segments, box] :
             {std::pair{&zone2, std::array{minE, minN, maxE, maxN}},
              std::pair{&zone3, std::array{left, bottom, right, kTop}}}) {
            const std::set<size_t> found =
                OgrFound(dir.Path(), *segments, box[0], box[1], box[2], box[3]);
            EXPECT_GT(found.size(), 20u);
            for (const size_t i : found) {
                const QLine line = event.Line((*segments)[i]);
                EXPECT_TRUE(drawn.count({line.p1(), line.p2()}))
                    << "segment " << i << " of zone " << (segments == &zone2 ? 2 : 3);
            }
            expected += found.size();
        }
        // Segments of the band outside the window are drawn as well, clipped by the canvas; far
        // fewer than the whole table.
        EXPECT_GE(drawn.size(), expected);
        EXPECT_LT(drawn.size(), all.size() / 2);
    }
}

TEST_F(VectorLinePainterTest, LevelsDrawTheirTablesInOrderWidestPenFirstScaledOnFineCanvases) {
    for (int n = 1; n <= 3; ++n)
        Write(n, Middle(3, 5480000 + 400 * n));
    const QColor fuchsia(255, 0, 255);
    struct Case {
        int level;
        int dpi;
        std::vector<int> widths; // of the lines, in drawing order
    };
    for (const Case& c :
         {Case{0, 96, {}}, Case{1, 96, {4, 4, 4}}, Case{3, 96, {4, 4, 4, 3, 3, 3, 2, 2, 2}},
          Case{3, 200, {8, 8, 8, 6, 6, 6, 4, 4, 4}}, Case{2, 150, {6, 6, 6, 4, 4, 4}}}) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << ", " << c.dpi << " dpi");
        std::vector<int> widths;
        for (const auto& line : Paint(c.level, 3400000, c.dpi)) {
            widths.push_back(line.penWidth);
            EXPECT_EQ(line.color, fuchsia);
            EXPECT_EQ(line.cursor, Qt::WaitCursor);
        }
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(VectorLinePainterTest, EscapeEndsTheTableAndEachFurtherTableDrawsNothing) {
    for (int n = 1; n <= 3; ++n)
        Write(n, Middle(4, 5480000 + 400 * n));
    ScopedEscape escape;
    RecordingImage image(kWidth, kHeight);
    image.recorder.afterLine = [&] {
        if (image.recorder.lines.size() == 2)
            escape.watcher.Set();
    };
    {
        GridEvent event(image, 3400000);
        VectorLinePainter painter = Painter();
        painter.SetLevel(3);
        painter.OnPaint(event);
    }
    EXPECT_EQ(image.recorder.lines.size(), 2u);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(VectorLinePainterTest, ATableLackingAFieldDrawsNothingAndTheOthersDraw) {
    Write(1, Middle(2, 5480400));
    std::vector<QdbWriter::FieldSpec> fields = QdbWriter::BoundaryFields();
    fields.pop_back(); // RICHTUNG
    QdbWriter::BoundaryTableWriter lacking(fields);
    for (const BoundarySegment& s : Middle(2, 5480800))
        lacking.Add(s);
    Write(2, lacking);
    Write(3, Middle(2, 5481200));
    std::vector<int> widths;
    for (const auto& line : Paint(3))
        widths.push_back(line.penWidth);
    EXPECT_EQ(widths, (std::vector<int>{4, 4, 2, 2}));
}

TEST_F(VectorLinePainterTest, SegmentsRunByTheirDirectionAndValuesThatAreNoNumbersAreNotDrawn) {
    QdbWriter::BoundaryTableWriter writer;
    const BoundarySegment rising{5480000, 5481000, 3404000, 3405000, 0};
    const BoundarySegment falling{5480100, 5481100, 3406000, 3407000, 1};
    writer.Add(rising);
    writer.Add(falling);
    // Easting, northing that are no numbers, and one a thousand kilometres east.
    writer.AddValues({"5481000", "5480000.0", "5481000.0", "abc", "3405000.0", "0"});
    writer.AddValues({"5481000", "5480000.0", "nan", "3404000.0", "3405000.0", "0"});
    writer.AddValues({"5481000", "5480000.0", "5481000.0", "4404000.0", "4405000.0", "0"});
    Write(1, writer);
    RecordingImage image(kWidth, kHeight);
    GridEvent event(image, 3400000);
    {
        VectorLinePainter painter = Painter();
        painter.SetLevel(1);
        painter.OnPaint(event);
    }
    ASSERT_EQ(image.recorder.lines.size(), 2u);
    // South-west to north-east, and north-west to south-east.
    EXPECT_EQ(image.recorder.lines[0].line, event.Line(5480000, 3404000, 5481000, 3405000));
    EXPECT_EQ(image.recorder.lines[1].line, event.Line(5481100, 3406000, 5480100, 3407000));
}

TEST_F(VectorLinePainterTest, MissingTablesDrawNothing) {
    EXPECT_TRUE(Paint(3).empty());
}

TEST_F(VectorLinePainterTest, TheFourActionsAreExclusive) {
    VectorLinePainter painter = Painter();
    std::vector<std::unique_ptr<VectorLinePainterAction>> actions;
    for (int level = 0; level <= 3; ++level)
        actions.push_back(std::make_unique<VectorLinePainterAction>(painter, level));
    for (const int chosen : {3, 1, 1, 0, 2}) {
        actions[size_t(chosen)]->Execute();
        EXPECT_EQ(painter.Level(), chosen);
        for (int level = 0; level <= 3; ++level) {
            actions[size_t(level)]->Update();
            EXPECT_EQ(actions[size_t(level)]->isChecked(), level == chosen) << level;
        }
    }
}

} // namespace
