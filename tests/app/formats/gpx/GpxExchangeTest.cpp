// What other programs make of our GPX files, and what our reader makes of theirs: the schema
// accepts every file; gpsbabel and GDAL read the names and counts written, at the positions PROJ
// gives; files that gpsbabel and GDAL write from ours load with the same names and counts.

#include "BmpFiles.h"
#include "QntTestTree.h"

#include "draw/model/Painters.h"
#include "formats/gpx/GpxFileTypes.h"
#include "map/transid/Transid.h"
#include "platform/Numbers.h"
#include "platform/Text.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct Position {
    double longitude = 0;
    double latitude = 0;
};

struct Place {
    std::string name; // UTF-8
    std::vector<Position> points;
};

// The ETRS89 position of a point in the reference table of the geodetic tests, which PROJ made
// with the pipelines of its script.
Position Reference(const std::string& system, const std::string& x, const std::string& y) {
    std::ifstream in(std::string(TALVORA_SOURCE_DIR) +
                     "/tests/app/map/transid/data/transid-reference.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::vector<std::string> w{std::istream_iterator<std::string>(words), {}};
        if (w.size() == 10 && w[0] == system && w[2] == x && w[3] == y && w[5] == "0x2000")
            return {*Platform::ParseDouble(w[7]), *Platform::ParseDouble(w[8])};
    }
    ADD_FAILURE() << "no reference for " << system << " " << x << " " << y;
    return {};
}

std::string Ansi(const char* utf8) {
    return Platform::ToAnsi(QString::fromUtf8(utf8));
}

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) {
        if (!part.empty() && part.back() == '\r')
            part.pop_back();
        parts.push_back(part);
    }
    return parts;
}

// The rows of gpsbabel's unicsv output: latitude, longitude and the name when there is one.
std::vector<Place> ReadUnicsv(const std::string& output) {
    std::vector<Place> rows;
    const std::vector<std::string> lines = Split(output, '\n');
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Split(lines[i], ',');
        if (cells.size() < 3)
            continue;
        Place row;
        row.points.push_back({*Platform::ParseDouble(cells[2]), *Platform::ParseDouble(cells[1])});
        if (cells.size() > 3) {
            // The name is quoted, with commas inside.
            const std::string rest = lines[i].substr(lines[i].find(cells[3]));
            row.name = rest.size() >= 2 && rest[0] == '"' ? rest.substr(1, rest.size() - 2) : rest;
        }
        rows.push_back(row);
    }
    return rows;
}

// The features of one layer in the output of ogrinfo -al: name and the points of the geometry.
std::vector<Place> ReadOgrLayer(const std::string& output, const std::string& layer) {
    std::vector<Place> features;
    bool inLayer = false;
    for (const std::string& line : Split(output, '\n')) {
        if (line.rfind("OGRFeature(", 0) == 0) {
            inLayer = line.rfind("OGRFeature(" + layer + "):", 0) == 0;
            if (inLayer)
                features.emplace_back();
        } else if (inLayer && line.rfind("  name (String) = ", 0) == 0) {
            features.back().name = line.substr(18);
        } else if (inLayer &&
                   (line.rfind("  POINT (", 0) == 0 || line.rfind("  MULTILINESTRING (", 0) == 0)) {
            std::string numbers = line.substr(line.find('('));
            for (char& c : numbers)
                if (c == '(' || c == ')' || c == ',')
                    c = ' ';
            std::istringstream in(numbers);
            for (std::string x, y; in >> x >> y;)
                features.back().points.push_back(
                    {*Platform::ParseDouble(x), *Platform::ParseDouble(y)});
        }
    }
    return features;
}

void ExpectPlaces(const std::vector<Place>& got, const std::vector<Place>& want,
                  bool names = true) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        if (names)
            EXPECT_EQ(got[i].name, want[i].name);
        ASSERT_EQ(got[i].points.size(), want[i].points.size());
        for (size_t j = 0; j < got[i].points.size(); ++j) {
            EXPECT_NEAR(got[i].points[j].longitude, want[i].points[j].longitude, 1e-6);
            EXPECT_NEAR(got[i].points[j].latitude, want[i].points[j].latitude, 1e-6);
        }
    }
}

std::string RunTool(const std::string& command) {
    const std::optional<std::string> output = TestSupport::RunCommand(command);
    EXPECT_TRUE(output) << command;
    return output.value_or("");
}

class GpxExchange : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Transid::Init(); }

    // A drawing with waypoints in nested folders and after the tracks, names with umlauts,
    // quotes, "&", "<" and the characters at 0x80 to 0x9F, points of the three kinds, and
    // symbols without a point or with one that does not convert.
    GpxExchange() {
        const Coord gk1{1, 3, 5540000, 3500000};
        const Coord gk2{1, 3, 5398765.432, 3612345.678};
        using UD4::Attribute::Model;
        auto named = [](const std::string& name) {
            return [name](Model& model) { model.name = name; };
        };
        QTreeWidgetItem* walks = drawing.AddFolder("Wanderungen");
        drawing.AddElement(std::make_unique<UD4::Painter::Line>(),
                           named(Ansi("Rundweg „Süd“ & <Nord>")), {gk1, gk2}, true, walks);
        QTreeWidgetItem* lakes = drawing.AddFolder("Seen", walks);
        drawing.AddElement(std::make_unique<UD4::Painter::Area>(), named("See"), {gk2, gk1}, true,
                           lakes);
        drawing.AddElement(std::make_unique<UD4::Painter::RegularPolygon>(),
                           named(Ansi("Bad am See – Süd")), {Coord{2, 0, 11.5, 48.1}}, true, lakes);
        drawing.AddElement(std::make_unique<UD4::Painter::RegularPolygon>(),
                           named(Ansi("Müllers Hütte € ‚Alm‘")), {Coord{2, 0, 9.0, 50.0}});
        drawing.AddElement(std::make_unique<UD4::Painter::Circle>(), named("ohne Punkt"), {});
        drawing.AddElement(std::make_unique<UD4::Painter::Circle>(), named("Art 9"),
                           {Coord{9, 0, 10, 50}});
        drawing.AddElement(std::make_unique<UD4::Painter::Text>(), named(Ansi("Gipfel™ …")),
                           {Coord{3, 0, 11.5, 48.1}});
        drawing.AddElement(std::make_unique<UD4::Painter::RegularPolygon>(), named("Ende"),
                           {Coord{2, 0, 7.0, 51.0}});

        const Position p1 = Reference("0x201010", "3500000", "5540000");
        const Position p2 = Reference("0x201010", "3612345.678", "5398765.432");
        waypoints = {{"Bad am See – Süd", {Reference("0x201000", "11.5", "48.1")}},
                     {"Müllers Hütte € ‚Alm‘", {Reference("0x201000", "9.0", "50.0")}},
                     {"Gipfel™ …", {{11.5, 48.1}}},
                     {"Ende", {Reference("0x201000", "7.0", "51.0")}}};
        tracks = {{"Rundweg „Süd“ & <Nord>", {p1, p2}}, {"See", {p2, p1}}};
    }

    // The names and point counts of a loaded drawing's elements, in tree order, from its dump.
    static std::vector<std::pair<std::string, int>> Elements(const QntTest::Drawing& loaded) {
        std::vector<std::pair<std::string, int>> elements;
        for (const std::string& line : Split(loaded.Dump(), '\n')) {
            const size_t brace = line.find(" {");
            if (brace == std::string::npos)
                continue;
            int points = 0;
            for (size_t at = line.find(" (3/0 "); at != std::string::npos;
                 at = line.find(" (3/0 ", at + 1))
                ++points;
            elements.emplace_back(
                line.substr(line.find_first_not_of(' '), brace - line.find_first_not_of(' ')),
                points);
        }
        return elements;
    }

    Modul::UserDraw::FileTypes::LoadGPX loader;
    Modul::UserDraw::FileTypes::SaveGPX saver;
    TestSupport::TempDir dir;
    QntTest::Drawing drawing;
    std::vector<Place> waypoints, tracks;
};

} // namespace

TEST_F(GpxExchange, OtherProgramsReadOurFiles) {
    const fs::path file = dir.Path() / "tour.gpx";
    ASSERT_TRUE(drawing.Save(file));
    const fs::path empty = dir.Path() / "leer.gpx";
    QntTest::Drawing nothing;
    ASSERT_TRUE(nothing.Save(empty));
    const std::string schema =
        std::string(TALVORA_SOURCE_DIR) + "/tests/app/formats/gpx/data/gpx10.xsd";
    for (const fs::path& path : {file, empty})
        EXPECT_TRUE(TestSupport::RunCommand("xmllint --noout --schema '" + schema + "' '" +
                                            path.string() + "' 2>&1"))
            << path;

    const std::string name = "'" + file.string() + "'";
    ExpectPlaces(ReadUnicsv(RunTool("gpsbabel -i gpx -f " + name + " -o unicsv -F -")), waypoints);
    std::vector<Place> trackPoints;
    for (const Place& track : tracks)
        for (const Position& p : track.points)
            trackPoints.push_back({"", {p}});
    ExpectPlaces(ReadUnicsv(RunTool("gpsbabel -t -i gpx -f " + name + " -o unicsv -F -")),
                 trackPoints, false);

    const std::string ogr = RunTool("ogrinfo -ro -al " + name);
    ExpectPlaces(ReadOgrLayer(ogr, "waypoints"), waypoints);
    ExpectPlaces(ReadOgrLayer(ogr, "tracks"), tracks);
}

TEST_F(GpxExchange, OurReaderReadsTheirFiles) {
    const fs::path ours = dir.Path() / "tour.gpx";
    ASSERT_TRUE(drawing.Save(ours));
    const std::string name = "'" + ours.string() + "'";
    std::vector<std::pair<std::string, int>> expected;
    for (const Place& w : waypoints)
        expected.emplace_back(w.name, 1);
    for (const Place& t : tracks)
        expected.emplace_back(t.name, static_cast<int>(t.points.size()));
    struct Case {
        const char* what;
        std::string command; // writes "{}"
    } cases[] = {
        {"our own", ""},
        {"gpsbabel, GPX 1.0", "gpsbabel -i gpx -f " + name + " -o gpx,gpxver=1.0 -F '{}'"},
        {"gpsbabel, GPX 1.1", "gpsbabel -i gpx -f " + name + " -o gpx,gpxver=1.1 -F '{}'"},
        {"GDAL", "ogr2ogr -f GPX '{}' " + name + " waypoints tracks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path path = ours;
        if (!c.command.empty()) {
            path = dir.Path() / "fremd.gpx";
            fs::remove(path);
            std::string command = c.command;
            command.replace(command.find("{}"), 2, path.string());
            RunTool(command + " 2>&1");
        }
        QntTest::Drawing loaded;
        ASSERT_EQ(loaded.Load(path), "=1");
        EXPECT_EQ(Elements(loaded), expected);
        // As many points as gpsbabel finds in the file.
        const std::string file = "'" + path.string() + "'";
        size_t waypointCount = 0, trackPointCount = 0;
        for (const auto& [elementName, points] : Elements(loaded))
            (points == 1 && elementName != "See" ? waypointCount : trackPointCount) += points;
        EXPECT_EQ(ReadUnicsv(RunTool("gpsbabel -i gpx -f " + file + " -o unicsv -F -")).size(),
                  waypointCount);
        EXPECT_EQ(ReadUnicsv(RunTool("gpsbabel -t -i gpx -f " + file + " -o unicsv -F -")).size(),
                  trackPointCount);
    }
}
