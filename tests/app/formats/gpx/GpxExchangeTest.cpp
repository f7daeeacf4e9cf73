// What other programs make of our GPX files, and what our reader makes of theirs: the schema
// accepts every file; gpsbabel and GDAL read the names and counts written, at the positions PROJ
// gives; files that gpsbabel and GDAL write from ours load with the same names and counts.

#include "BmpFiles.h"
#include "OgrFeatures.h"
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

using OgrFeatures::Feature;
using OgrFeatures::Position;
using OgrFeatures::Reference;
using OgrFeatures::Split;

// Turns a UTF-8 literal into the 8-bit text in which the drawing's model takes its names. The
// expected lists keep the same names in UTF-8, because that is what the other programs print and
// what the dump is compared with.
std::string Ansi(const char* utf8) {
    return Platform::ToAnsi(QString::fromUtf8(utf8));
}

// The rows of gpsbabel's unicsv output: latitude, longitude and the name when there is one.
std::vector<Feature> ReadUnicsv(const std::string& output) {
    // Unlike the ogrinfo reader this has no field names to go by: the columns are taken by place,
    // so it depends on gpsbabel's order of number, latitude, longitude, name.
    std::vector<Feature> rows;
    const std::vector<std::string> lines = Split(output, '\n');
    // Row 0 is the header. Rows of fewer than three cells, such as a blank line, hold no position
    // and are dropped.
    for (size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> cells = Split(lines[i], ',');
        if (cells.size() < 3)
            continue;
        Feature row;
        // Position wants the longitude first, the row has the latitude first, hence cell 2 before
        // cell 1.
        row.points.push_back({*Platform::ParseDouble(cells[2]), *Platform::ParseDouble(cells[1])});
        // Split cuts at commas inside quotes too, so the name is taken again from the whole line.
        // For 1,50.0,9.0,"A, B" cell 3 is just "A with its opening quote; the rest of the line
        // from there is "A, B", and without its outer quotes the name is A, B.
        if (cells.size() > 3) {
            // The name is quoted, with commas inside.
            const std::string rest = lines[i].substr(lines[i].find(cells[3]));
            row.name = rest.size() >= 2 && rest[0] == '"' ? rest.substr(1, rest.size() - 2) : rest;
        }
        rows.push_back(row);
    }
    return rows;
}

std::string RunTool(const std::string& command) {
    // A failed command is recorded but does not end the test; the caller gets an empty text, which
    // then reads as no rows or features.
    const std::optional<std::string> output = TestSupport::RunCommand(command);
    EXPECT_TRUE(output) << command;
    return output.value_or("");
}

class GpxExchange : public ::testing::Test {
protected:
    // Runs once, before the first fixture is constructed, so the coordinate conversions are ready
    // for every save and load below.
    static void SetUpTestSuite() { Transid::Init(); }

    // A drawing with waypoints in nested folders and after the tracks, names with umlauts,
    // quotes, "&", "<" and the characters at 0x80 to 0x9F, points of the three kinds, and
    // symbols without a point or with one that does not convert.
    GpxExchange() {
        // Kind 1 holds the value first that the reference table lists as y: 5540000, 3500000 is
        // looked up below as x 3500000, y 5540000. Kinds 2 and 3 hold the longitude first.
        const Coord gk1{1, 3, 5540000, 3500000};
        const Coord gk2{1, 3, 5398765.432, 3612345.678};
        using UD4::Attribute::Model;
        // The name is captured by value, because the returned function is called after the
        // parameter, often a temporary, may be gone.
        auto named = [](const std::string& name) {
            return [name](Model& model) { model.name = name; };
        };
        // The order of these calls is the order of the expected lists. Elements with two points
        // should come out as tracks, those with one as waypoints, and the folders leave no trace
        // in either list.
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
        // This element and the next have no entry in the expected lists: both must be left out of
        // the file without disturbing their neighbours or failing the save.
        drawing.AddElement(std::make_unique<UD4::Painter::Circle>(), named("ohne Punkt"), {});
        drawing.AddElement(std::make_unique<UD4::Painter::Circle>(), named("Art 9"),
                           {Coord{9, 0, 10, 50}});
        drawing.AddElement(std::make_unique<UD4::Painter::Text>(), named(Ansi("Gipfel™ …")),
                           {Coord{3, 0, 11.5, 48.1}});
        drawing.AddElement(std::make_unique<UD4::Painter::RegularPolygon>(), named("Ende"),
                           {Coord{2, 0, 7.0, 51.0}});

        // Expected positions come from PROJ's table, not from the program's own conversion, so an
        // error there cannot hide itself. The lookup compares texts, so numbers must be spelled as
        // in the table: "9.0", not "9".
        const Position p1 = Reference("0x201010", "3500000", "5540000");
        const Position p2 = Reference("0x201010", "3612345.678", "5398765.432");
        const auto place = [](const char* name, std::vector<Position> points) {
            return Feature{.name = name, .points = std::move(points)};
        };
        // The pair 11.5, 48.1 occurs twice: as kind 2 it goes through the reference table, as kind
        // 3 it is expected unchanged, since that kind is already in the file's system.
        waypoints = {place("Bad am See – Süd", {Reference("0x201000", "11.5", "48.1")}),
                     place("Müllers Hütte € ‚Alm‘", {Reference("0x201000", "9.0", "50.0")}),
                     place("Gipfel™ …", {{11.5, 48.1}}),
                     place("Ende", {Reference("0x201000", "7.0", "51.0")})};
        // The area is expected with its two points alone; the first one is not repeated to close
        // it.
        tracks = {place("Rundweg „Süd“ & <Nord>", {p1, p2}), place("See", {p2, p1})};
    }

    // The names and point counts of a loaded drawing's elements, in tree order, from its dump.
    static std::vector<std::pair<std::string, int>> Elements(const QntTest::Drawing& loaded) {
        std::vector<std::pair<std::string, int>> elements;
        for (const std::string& line : Split(loaded.Dump(), '\n')) {
            // An element's line has its name, then " {" and its properties, then its points. Lines
            // without the brace, such as the drawing's title, are not elements.
            const size_t brace = line.find(" {");
            if (brace == std::string::npos)
                continue;
            int points = 0;
            // Each point is printed as " (3/0 x y)", so counting that prefix counts the points.
            // Only kind 3, subkind 0 is counted, which is the one the GPX reader produces.
            for (size_t at = line.find(" (3/0 "); at != std::string::npos;
                 at = line.find(" (3/0 ", at + 1))
                ++points;
            // The indent shows the depth in the tree and is cut off: in "  Ende {" the name starts
            // at 2 and the brace is found at 6, which leaves four characters.
            elements.emplace_back(
                line.substr(line.find_first_not_of(' '), brace - line.find_first_not_of(' ')),
                points);
        }
        return elements;
    }

    // The tests give Save and Load a path and no format object; these two live as long as the
    // fixture so that the GPX format is there for each call.
    Modul::UserDraw::FileTypes::LoadGPX loader;
    Modul::UserDraw::FileTypes::SaveGPX saver;
    TestSupport::TempDir dir;
    QntTest::Drawing drawing;
    std::vector<Feature> waypoints, tracks;
};

} // namespace

TEST_F(GpxExchange, OtherProgramsReadOurFiles) {
    const fs::path file = dir.Path() / "tour.gpx";
    ASSERT_TRUE(drawing.Save(file));
    const fs::path empty = dir.Path() / "leer.gpx";
    // A drawing without elements must give a valid document too, so it goes through the schema
    // check as well.
    QntTest::Drawing nothing;
    ASSERT_TRUE(nothing.Save(empty));
    const std::string schema =
        std::string(TALVORA_SOURCE_DIR) + "/tests/app/formats/gpx/data/gpx10.xsd";
    for (const fs::path& path : {file, empty})
        EXPECT_TRUE(TestSupport::RunCommand("xmllint --noout --schema '" + schema + "' '" +
                                            path.string() + "' 2>&1"))
            << path;

    const std::string name = "'" + file.string() + "'";
    OgrFeatures::Expect(ReadUnicsv(RunTool("gpsbabel -i gpx -f " + name + " -o unicsv -F -")),
                        waypoints);
    // With -t gpsbabel lists one row per track point and no track name. The two tracks of two
    // points are therefore flattened to four features of one point, and names are not compared.
    std::vector<Feature> trackPoints;
    for (const Feature& track : tracks)
        for (const Position& p : track.points)
            trackPoints.push_back({.points = {p}});
    OgrFeatures::Expect(ReadUnicsv(RunTool("gpsbabel -t -i gpx -f " + name + " -o unicsv -F -")),
                        trackPoints, false);

    // One run lists all layers, including those GDAL makes of single track points; picking out the
    // two by name keeps the others out of the comparison.
    const std::string ogr = RunTool("ogrinfo -ro -al " + name);
    OgrFeatures::Expect(OgrFeatures::Layer(OgrFeatures::Read(ogr), "waypoints"), waypoints);
    OgrFeatures::Expect(OgrFeatures::Layer(OgrFeatures::Read(ogr), "tracks"), tracks);
}

TEST_F(GpxExchange, OurReaderReadsTheirFiles) {
    const fs::path ours = dir.Path() / "tour.gpx";
    ASSERT_TRUE(drawing.Save(ours));
    const std::string name = "'" + ours.string() + "'";
    // Waypoints come before tracks in the file, so the loaded tree has the four symbols first and
    // then the two lines, whatever their order in the drawing was.
    std::vector<std::pair<std::string, int>> expected;
    for (const Feature& w : waypoints)
        expected.emplace_back(w.name, 1);
    for (const Feature& t : tracks)
        expected.emplace_back(t.name, static_cast<int>(t.points.size()));
    struct Case {
        const char* what;
        // Empty for our own file, which is then loaded as saved.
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
            // All cases write to the same path. Without the removal, a tool that fails would leave
            // the previous case's file to be loaded, and the case would seem to pass.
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
        // The file does not tell the two sorts apart once loaded, so one point means a waypoint
        // and more mean a track; "See" counts as a track even if it came back with one point. The
        // expected elements give 4 and 4.
        size_t waypointCount = 0, trackPointCount = 0;
        for (const auto& [elementName, points] : Elements(loaded))
            (points == 1 && elementName != "See" ? waypointCount : trackPointCount) += points;
        EXPECT_EQ(ReadUnicsv(RunTool("gpsbabel -i gpx -f " + file + " -o unicsv -F -")).size(),
                  waypointCount);
        EXPECT_EQ(ReadUnicsv(RunTool("gpsbabel -t -i gpx -f " + file + " -o unicsv -F -")).size(),
                  trackPointCount);
    }
}
