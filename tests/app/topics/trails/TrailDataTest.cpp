// The trail tables read through the manager and the way points, over fixture tables: decoding,
// distances, the cache, the picture window, way-point runs, keys that are prefixes of others,
// damaged values, and the points against an independent decoding.

#include "TrailFixture.h"

#include "map/coords/DrawCoordTransformer.h"
#include "map/drawutils/LineDrawer.h"
#include "platform/Stream.h"
#include "tables/QdbBase64Stream.h"
#include "tables/TQDBDataSet.h"
#include "topics/trails/LineDataManager.h"
#include "topics/trails/WayPoints.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>

namespace {

using namespace TrailTest;
using Wanderweg::LineData;
using Wanderweg::LineDataManager;

// Writes small trail tables into a temporary data folder, reads them back through LineDataManager
// and WayPoints, and compares the results with what was put in. A trail goes from (easting,
// northing) pairs through Geometry to bytes, through AddTrail and Write into the tables, and comes
// back as a LineData whose points PointsOf collects. Two tests build a LineData straight from a
// memory stream instead, to check distances and the coordinates handed to the line drawer. The
// order of calls on one manager matters: KeepOnly frees lines, and a later read moves the shared
// picture stream.
const Points kThree{{3512345.678, 5412345.125}, {3512400.5, 5412300.25}, {3512450.0, 5412280.75}};

// A point is two 8-byte doubles, so three points give 48 bytes. The filler bytes 0x40, 0x41 and so
// on follow the last point; a tail shorter than 16 bytes must not add another.
std::vector<uint8_t> Geometry(const Points& points, size_t extraBytes = 0) {
    std::vector<uint8_t> bytes = QdbWriter::TrailGeometry(points);
    for (size_t i = 0; i < extraBytes; ++i)
        bytes.push_back(uint8_t(0x40 + i));
    return bytes;
}

// The line's points as (easting, northing), every point read through GetPoint.
Points PointsOf(const LineData& line) {
    Points points;
    for (unsigned i = 0; i < line.GetPointCount(); ++i) {
        Coord c{};
        // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function
        // returning Points cannot do. Lines with NaN or infinite pairs would fail here, as
        // GetPoint refuses those.
        EXPECT_TRUE(line.GetPoint(i, c)) << i;
        EXPECT_EQ(c.kind, VSK_KIND_GK);
        EXPECT_EQ(c.context, 0u);
        // Coord keeps the easting in y and the northing in x, so the two are swapped back into the
        // order of Points.
        points.push_back({c.y, c.x});
    }
    return points;
}

// GetPoint clears the whole coordinate when it refuses; callers fill it with non-zero values
// first, so that an untouched coordinate is not mistaken for a cleared one.
bool IsZero(const Coord& c) {
    return c.kind == 0 && c.context == 0 && c.x == 0 && c.y == 0;
}

// The point count is the stored length divided by 16, rounded down: case C has 32 + 8 = 40 bytes
// and case E 32 + 15 = 47, and both give 2 points.
TEST(TrailData, DecodesWholePointsOnly) {
    struct Case {
        const char* key;
        Points points;
        size_t extraBytes;
    };
    const std::vector<Case> cases{
        {"A", kThree, 0},
        {"B", kThree, 5},                   // a trailing part of less than 8 bytes
        {"C", {kThree[0], kThree[1]}, 8},   // a trailing single double forms no point
        {"D", {kThree[2]}, 0},              // one point
        {"E", {kThree[0], kThree[1]}, 15}}; // a double and 7 bytes more
    DataFolder folder;
    QdbWriter::TrailTablesWriter tables;
    for (const Case& c : cases)
        AddTrail(tables, c.key, Geometry(c.points, c.extraBytes), 0x00336699);
    folder.Write(tables, "WANDER");

    LineDataManager manager("WANDER");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const LineData* line = manager.GetLineData(c.key);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(PointsOf(*line), c.points);
        EXPECT_EQ(line->GetColor(), 0x00336699u);
        Coord beyond{7, 7, 7, 7};
        // The count itself is the first index out of range, since points are numbered from 0.
        EXPECT_FALSE(line->GetPoint(line->GetPointCount(), beyond));
        EXPECT_TRUE(IsZero(beyond));
    }
}

// Distances are running sums with one entry per stored pair. In the first case the steps are 5 (3
// and 4), 0 for the repeated point and 10 (6 and 8), which gives 0, 5, 5, 15.
TEST(TrailData, DistancesAlongTheSelectedTrail) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        Points points;
        std::vector<double> distances;
    };
    const std::vector<Case> cases{
        {"Strecken", {{0, 0}, {3, 4}, {3, 4}, {9, 12}}, {0, 5, 5, 15}},
        {"ein Punkt", {{3512000, 5412000}}, {0}},
        // A pair that is no point adds nothing; the next is measured from the point before.
        {"kein Punkt dazwischen", {{0, 0}, {nan, 1}, {3, 4}}, {0, 0, 5}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Platform::MemoryStream stream(QdbWriter::TrailGeometry(c.points));
        const LineData line(stream, 0x00102030);
        Wanderweg::SelectedLineData selected;
        selected.Assign(&line);
        // The pair holding NaN still counts, so that indices into the distances and into the
        // points stay the same.
        EXPECT_EQ(selected.GetPointCount(), c.points.size());
        EXPECT_EQ(selected.GetColor(), 0x00102030u);
        EXPECT_EQ(selected.Distances(), c.distances);
    }
    // A trail without geometry: an empty line without distances.
    Wanderweg::SelectedLineData selected;
    Platform::MemoryStream stream(QdbWriter::TrailGeometry(kThree));
    const LineData line(stream, 0);
    // A real line is assigned first, so that the null assignment has points, colour and distances
    // to clear.
    selected.Assign(&line);
    selected.Assign(nullptr);
    EXPECT_EQ(selected.GetPointCount(), 0u);
    EXPECT_EQ(selected.GetColor(), Wanderweg::clFuchsia);
    EXPECT_TRUE(selected.Distances().empty());
}

TEST(TrailData, CachesLinesByKeyUntilKeepOnly) {
    DataFolder folder;
    QdbWriter::TrailTablesWriter tables;
    AddTrail(tables, "A", Geometry(kThree));
    AddTrail(tables, "B", Geometry({kThree[1]}));
    // The key is in the index but has no bytes stored, while X below is not in the index at all;
    // both give null.
    AddTrail(tables, "N", {}); // LENGTH 0: no geometry
    folder.Write(tables, "WANDER");

    LineDataManager manager("WANDER");
    const LineData* a = manager.GetLineData("A");
    ASSERT_NE(a, nullptr);
    // The same address shows that the second request was answered from the cache and not by a new
    // read.
    EXPECT_EQ(manager.GetLineData("A"), a);
    const LineData* b = manager.GetLineData("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(manager.GetLineData("N"), nullptr);
    EXPECT_EQ(manager.GetLineData("X"), nullptr);

    // Keeping B frees A; B stays the same object, whole.
    manager.KeepOnly("B");
    EXPECT_EQ(manager.GetLineData("B"), b);
    EXPECT_EQ(PointsOf(*b), (Points{kThree[1]}));
    // The pointer a is dangling since KeepOnly and must not be used. Nor is the new address
    // compared with it, because the allocator may hand out the same one again; only the points are
    // checked.
    const LineData* again = manager.GetLineData("A");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(PointsOf(*again), kThree);
    // The empty key keeps nothing: every line is read anew.
    manager.KeepOnly("");
    const LineData* fresh = manager.GetLineData("B");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(PointsOf(*fresh), (Points{kThree[1]}));
}

// Asks for 10 bytes more than the stream's size, so that a window open at its end would show up as
// extra bytes. The result is cut to the number of bytes that Read delivered.
std::vector<uint8_t> ReadAll(Platform::TStream& stream) {
    std::vector<uint8_t> bytes(size_t(stream.Size()) + 10);
    bytes.resize(size_t(stream.Read(bytes.data(), int64_t(bytes.size()))));
    return bytes;
}

TEST(TrailData, PictureWindowOnTheSharedStream) {
    // Because 7 is odd, i * 7 + 3 modulo 256 takes 200 different values (3, 10, 17 and so on), so
    // a window shifted by even one byte gives a different result.
    std::vector<uint8_t> picture(200);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = uint8_t(i * 7 + 3);
    DataFolder folder;
    QdbWriter::TrailTablesWriter tables;
    AddTrail(tables, "A", Geometry(kThree), 255, picture);
    AddTrail(tables, "B", Geometry(kThree), 255);
    folder.Write(tables, "WANDER");

    LineDataManager manager("WANDER");
    QdbBase64Stream* stream = manager.GetPictureStream("A");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadAll(*stream), picture);
    EXPECT_EQ(manager.GetPictureStream("B"), nullptr);
    // Another read moves the window; asking again puts it back on the picture.
    ASSERT_NE(manager.GetLineData("B"), nullptr);
    QdbBase64Stream* again = manager.GetPictureStream("A");
    // One stream object serves the manager's requests, so a caller has to finish reading a picture
    // before it asks the same manager for another line.
    ASSERT_EQ(again, stream);
    EXPECT_EQ(ReadAll(*again), picture);
}

// With the records numbered from 1, W1 holds 1, 2 and 4, W10 holds 3 and W2 holds 5. Selecting W1
// starts at record 1 and stops at record 3, so "Ende" in record 4 is not reached. The name "
// Mitte  " comes back without its blanks.
TEST(TrailData, WayPointsOfTheFirstRunOnly) {
    DataFolder folder;
    QdbWriter::TrailTablesWriter tables;
    // Kept in the order added: W1's last way point comes after W10's.
    tables.AddWayPoint("W1", "0", "Start");
    tables.AddWayPoint("W1", "5", "  Mitte  ");
    tables.AddWayPoint("W10", "2", "Anderer Weg");
    tables.AddWayPoint("W1", "9", "Ende");
    tables.AddWayPoint("W2", "1", "Letzter");
    // The false keeps Write from sorting the way points, which would bring W1's three records
    // together and leave no broken run to test.
    folder.Write(tables, "RADW", false);

    struct Case {
        const char* key;
        int32_t first, count;
        std::vector<std::pair<int32_t, std::string>> points;
    };
    const std::vector<Case> cases{{"W1", 1, 2, {{0, "Start"}, {5, "Mitte"}}},
                                  {"W10", 3, 1, {{2, "Anderer Weg"}}},
                                  {"W0", 1, 0, {}}, // the search ends on another trail's way point
                                  {"W2", 5, 1, {{1, "Letzter"}}},
                                  {"Z", 0, 0, {}}}; // beyond the last record
    Wanderweg::WayPoints wayPoints("RADW");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        wayPoints.Select(c.key);
        EXPECT_EQ(wayPoints.GetFirst(), c.first);
        // ASSERT, because the loop below uses the count to index the expected points.
        ASSERT_EQ(wayPoints.GetCount(), c.count);
        for (int32_t k = 0; k < c.count; ++k) {
            ASSERT_TRUE(wayPoints.GoTo(k));
            EXPECT_EQ(wayPoints.GetPointNum(), c.points[size_t(k)].first);
            EXPECT_EQ(wayPoints.GetName(), c.points[size_t(k)].second);
        }
        // For W1, index 2 would be record 3, which exists but belongs to W10. The limit therefore
        // has to come from the selected run and not from the end of the table.
        EXPECT_FALSE(wayPoints.GoTo(c.count));
        EXPECT_FALSE(wayPoints.GoTo(-1));
    }
}

// Keys have to be compared whole: a comparison over the length of "0201" alone would also accept
// "02011". The two trails hold different points and names, so the result shows which record was
// found.
TEST(TrailData, AKeyThatIsAPrefixOfAnotherFindsItsOwnLine) {
    DataFolder folder;
    QdbWriter::TrailTablesWriter tables;
    AddTrail(tables, "02011", Geometry({kThree[0]}));
    AddTrail(tables, "0201", Geometry({kThree[1]}));
    tables.AddWayPoint("02011", "0", "Lang");
    tables.AddWayPoint("0201", "0", "Kurz");
    folder.Write(tables, "WANDER");

    LineDataManager manager("WANDER");
    EXPECT_EQ(PointsOf(*manager.GetLineData("0201")), (Points{kThree[1]}));
    EXPECT_EQ(PointsOf(*manager.GetLineData("02011")), (Points{kThree[0]}));
    Wanderweg::WayPoints wayPoints("WANDER");
    wayPoints.Select("0201");
    ASSERT_EQ(wayPoints.GetCount(), 1);
    ASSERT_TRUE(wayPoints.GoTo(0));
    EXPECT_EQ(wayPoints.GetName(), "Kurz");
}

// Values of the index that the table format allows but no stored file has: none of them gives a
// line or picture, and a length beyond the table gives only the bytes its rows hold.
TEST(TrailData, DamagedIndexValuesGiveNoLineAndNoPicture) {
    DataFolder folder;
    QdbWriter::TrailTablesWriter tables;
    const std::vector<uint8_t> geometry = Geometry(kThree);
    const long long first = tables.Store(geometry);
    const std::vector<uint8_t> picture(100, 0x42);
    const long long pictureFirst = tables.Store(picture);
    // Rows are numbered from 1: the geometry is row 1, the picture rows 2 and 3, so rows is 3 and
    // rows + 1 = 4 is the first number past the end.
    const long long rows = pictureFirst + 1; // 48 bytes in one row, 100 in two
    const std::string g = Int(first);
    const std::string gl = Int(static_cast<long long>(geometry.size()));
    const std::string p = Int(pictureFirst);
    // INDEX (8 characters), NAME, RE_WERT, HO_WERT, FIRSTREC, LENGTH, COLOR, PIC_FIRST, PIC_LEN;
    // -1 is stored as the 32-bit pattern 0xFFFFFFFF.
    const std::vector<std::vector<std::string>> records{
        {"E-1", "", "", "", "-1", gl, "255", "0", "0"},
        {"E0", "", "", "", "0", gl, "255", "0", "0"},
        {"EHINTER", "", "", "", Int(rows + 1), gl, "255", "0", "0"},
        {"L-16", "", "", "", g, "-16", "255", "0", "0"},
        {"B-1", "", "", "", g, gl, "255", "-1", "100"},
        {"BHINTER", "", "", "", g, gl, "255", Int(rows + 1), "100"},
        {"BLAENGE", "", "", "", g, gl, "255", p, "-100"},
        {"RIESIG", "", "", "", g, "2147483647", "255", p, "2147483647"}};
    // The records are added directly, because the AddTrail helper works out first rows and lengths
    // itself and could not produce these values.
    for (const auto& record : records)
        tables.AddTrail(record);
    folder.Write(tables, "WANDER");

    LineDataManager manager("WANDER");
    for (const char* key : {"E-1", "E0", "EHINTER", "L-16"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(manager.GetLineData(key), nullptr);
    }
    for (const char* key : {"B-1", "BHINTER", "BLAENGE"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(manager.GetPictureStream(key), nullptr);
        // Only the picture fields are damaged in these records, and that must not cost the trail
        // its line.
        EXPECT_NE(manager.GetLineData(key), nullptr);
    }
    // The rows from the first on decode to 57 bytes each; that is all a line can hold.
    const LineData* huge = manager.GetLineData("RIESIG");
    ASSERT_NE(huge, nullptr);
    // The length of 2147483647 is cut to the 3 rows there are: 171 bytes, which make 10 whole
    // points with 11 bytes left over.
    EXPECT_EQ(huge->GetPointCount(), 3 * 57 / 16u);
    const Points read = PointsOf(*huge);
    // Only the first three points were stored as such; the others are formed from the rest of the
    // first row and the picture's bytes.
    EXPECT_EQ(Points(read.begin(), read.begin() + 3), kThree);
    QdbBase64Stream* stream = manager.GetPictureStream("RIESIG");
    ASSERT_NE(stream, nullptr);
    // ReadAll allocates a buffer of the stream's size, so this check has to come first: with the
    // index's length taken as it stands, the buffer would be about 2 GB.
    ASSERT_LE(uint64_t(stream->Size()), std::filesystem::file_size(folder.Data() / "WANDER3.QDB"));
    EXPECT_EQ(ReadAll(*stream).size(), 2 * 57u);
}

TEST(TrailData, TablesWithoutSomeFields) {
    using QdbWriter::FieldSpec;
    const std::vector<FieldSpec> all = QdbWriter::TrailTablesWriter::IndexFields();
    // Without COLOR, PIC_FIRST and PIC_LEN: fuchsia lines, no pictures.
    {
        DataFolder folder;
        // The first six fields run from INDEX to LENGTH, so the record below has six values, in
        // the same order.
        QdbWriter::TrailTablesWriter tables({all.begin(), all.begin() + 6});
        const long long first = tables.Store(Geometry(kThree));
        tables.AddTrail({"A", "Weg", "", "", Int(first), "48"});
        folder.Write(tables, "WANDER");
        LineDataManager manager("WANDER");
        const LineData* line = manager.GetLineData("A");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->GetColor(), Wanderweg::clFuchsia);
        EXPECT_EQ(PointsOf(*line), kThree);
        EXPECT_EQ(manager.GetPictureStream("A"), nullptr);
    }
    // Without FIRSTREC: no lines.
    {
        DataFolder folder;
        std::vector<FieldSpec> fields = all;
        // Position 4 is FIRSTREC, so the "48" in the record below falls under LENGTH.
        fields.erase(fields.begin() + 4);
        QdbWriter::TrailTablesWriter tables(fields);
        // The rows are there all the same, so the missing line comes from the missing field alone.
        tables.Store(Geometry(kThree));
        tables.AddTrail({"A", "Weg", "", "", "48", "255", "0", "0"});
        folder.Write(tables, "WANDER");
        EXPECT_EQ(LineDataManager("WANDER").GetLineData("A"), nullptr);
    }
    // No tables at all.
    {
        // DataFolder creates DATEN but writes nothing into it, so opening the tables must fail
        // quietly, with null pointers and a count of 0.
        DataFolder folder;
        LineDataManager manager("RADW");
        EXPECT_EQ(manager.GetLineData("A"), nullptr);
        EXPECT_EQ(manager.GetPictureStream("A"), nullptr);
        Wanderweg::WayPoints wayPoints("RADW");
        wayPoints.Select("A");
        EXPECT_EQ(wayPoints.GetCount(), 0);
    }
}

// Records every coordinate it is asked to convert; client pixels are the coordinates themselves.
class RecordingDCT : public DrawCoordTransformer::BaseDCT {
public:
    RecordingDCT() : BaseDCT(nullptr) {}
    // Pixel x comes from the easting in from.y and pixel y from the northing in from.x, growing
    // downwards: (3512100, 5412900) becomes (100, 100).
    bool Transform(const Coord& from, Coord& to) override {
        asked.push_back(from);
        to = Coord{VSK_KIND_CLIENTPIXEL, 0, from.y - 3512000, 5413000 - from.x};
        return true;
    }
    // Kept in the order of the calls, so a test can see which points got as far as the conversion.
    std::vector<Coord> asked;
};

// Pairs 2 and 3 hold a NaN and an infinity. They keep their place in the count, but GetPoint
// refuses them and Draw must neither convert them nor join pair 1 to pair 4 across the gap.
TEST(TrailData, APairThatIsNoNumberIsNoPointAndBreaksTheLine) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Points points{{3512100, 5412900}, {3512200, 5412900}, {nan, 5412900},
                        {3512300, inf},     {3512400, 5412800}, {3512500, 5412800}};
    Platform::MemoryStream stream(QdbWriter::TrailGeometry(points));
    const LineData line(stream, 255);
    ASSERT_EQ(line.GetPointCount(), 6u);
    for (unsigned i : {2u, 3u}) {
        Coord c{1, 1, 1, 1};
        EXPECT_FALSE(line.GetPoint(i, c)) << i;
        EXPECT_TRUE(IsZero(c));
    }
    RecordingDCT transformer;
    DrawUtils2::LineDrawer drawer;
    // The transformer has to be set before Draw, which converts the points through it. It is
    // declared before the drawer and so outlives it.
    drawer.SetTransformer(&transformer);
    line.Draw(drawer, nullptr, 1);
    ASSERT_EQ(transformer.asked.size(), 4u);
    for (const Coord& c : transformer.asked)
        EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y));
    const DrawUtils2::LineCoords* runs = drawer.Coords();
    ASSERT_NE(runs, nullptr);
    // Each entry is the end of a run, one past its last point: points 0 and 1 form the first run,
    // 2 and 3 the second. A single run ending at 4 would mean a line drawn across the gap.
    EXPECT_EQ(runs->runEnds, (std::vector<int32_t>{2, 4}));
}

// The geometry's CONTENT rows, joined, decoded by coreutils and unpacked by Python's struct.
TEST(TrailData, PointsAgreeWithAnIndependentDecoding) {
    Points points;
    // Dividing by 61 and by 3 gives fractions that fill the doubles' low bits, and the power of
    // two, from 1 to 2^19, varies their size. A single wrong bit then shows in the exact
    // comparison below.
    for (int i = 0; i < 60; ++i)
        points.push_back({3500000 + std::ldexp(1.0 + i / 61.0, i % 20), 5400000 - i * 0.1 / 3});
    const std::vector<uint8_t> geometry = Geometry(points, 11);
    DataFolder folder;
    QdbWriter::TrailTablesWriter tables;
    // These 114 bytes fill two rows, so the geometry begins at row 3. That makes the test depend
    // on FIRSTREC being used, and is why the reading below starts at record 3.
    tables.Store(std::vector<uint8_t>(57 * 2, 0x11)); // another file first
    AddTrail(tables, "A", geometry);
    folder.Write(tables, "WANDER");

    TQDBDataSet rows;
    rows.SetPathName((folder.Data() / "WANDER3.QDB").string());
    rows.SetCodeword(DatabaseCodeword());
    rows.Open();
    std::string joined;
    // The geometry was stored last, so the rows up to the end are all its own. A full row of 57
    // bytes is a multiple of 3 and encodes to 76 characters without padding, so the joined rows
    // are still one valid base64 text.
    for (rows.SetRecNo(3); !rows.Eof(); rows.Next())
        joined += rows.FieldByName("CONTENT").AsString();
    // The temporary stream is closed at the end of the statement, so the text is fully on disk
    // before the command reads it.
    std::ofstream(folder.dir.Path() / "rows.txt") << joined;
    // Cuts the decoded data to the 60 * 16 + 11 = 971 bytes stored, as the last row decodes to
    // more than its share. These hold 121 little-endian doubles and 3 bytes over. Python's repr
    // prints enough digits to give back exactly the same double.
    const std::string script =
        "import struct, sys\n"
        "data = sys.stdin.buffer.read()[:" +
        std::to_string(geometry.size()) +
        "]\n"
        "for v in struct.unpack('<%dd' % (len(data) // 8), data[:len(data) // 8 * 8]):\n"
        "    print(repr(v))\n";
    std::ofstream(folder.dir.Path() / "unpack.py") << script;
    const std::optional<std::string> printed =
        TestSupport::RunCommand("base64 -d '" + (folder.dir.Path() / "rows.txt").string() +
                                "' | python3 '" + (folder.dir.Path() / "unpack.py").string() + "'");
    ASSERT_TRUE(printed);
    std::vector<double> reference;
    std::istringstream lines(*printed);
    for (std::string text; std::getline(lines, text);) {
        double value = 0;
        // Unlike stream input, from_chars does not depend on the locale, so the decimal point is
        // read the same everywhere.
        ASSERT_EQ(std::from_chars(text.data(), text.data() + text.size(), value).ec, std::errc())
            << text;
        reference.push_back(value);
    }
    // 60 points and one double more, which forms no point.
    ASSERT_EQ(reference.size(), 121u);

    LineDataManager manager("WANDER");
    const LineData* line = manager.GetLineData("A");
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->GetPointCount(), 60u);
    for (unsigned i = 0; i < 60; ++i) {
        Coord c{};
        ASSERT_TRUE(line->GetPoint(i, c));
        // The reference lists easting and northing in turn: point 1 is entries 2 and 3. Exact
        // equality is right here, as no arithmetic is done on the values.
        EXPECT_EQ(c.y, reference[2 * i]) << i;
        EXPECT_EQ(c.x, reference[2 * i + 1]) << i;
    }
}

} // namespace
