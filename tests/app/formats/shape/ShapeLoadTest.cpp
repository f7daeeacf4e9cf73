// Shapefiles through the ".shp" loader, as the drawing page loads them: files of two independent
// writers (GDAL's ogr2ogr, pyshp) load to the elements pyshp and ogrinfo read in them; the table
// beside the file gives names and attributes record by record; damaged files end in a failed or
// partial load.

#include "ShapeLoading.h"

#include "ShapeFixture.h"

#include "formats/shape/DbfReader.h"
#include "formats/shape/ShapeHandlers.h"

#include <gtest/gtest.h>

#include <fstream>

using ShapeTest::Element;
using ShapeTest::Load;

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// The "Name" values ogrinfo lists for the features of a file (UTF-8).
std::vector<std::string> OgrNames(const std::filesystem::path& path) {
    const auto text = TestSupport::RunCommand("ogrinfo -ro -al " + Quoted(path) + " 2>&1");
    EXPECT_TRUE(text) << "ogrinfo did not answer";
    std::vector<std::string> names;
    std::istringstream lines(text.value_or(""));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("  Name (String) = ", 0) == 0)
            names.push_back(line.substr(18));
    return names;
}

std::vector<std::string> Names(const std::vector<Element>& elements) {
    std::vector<std::string> names;
    for (const Element& e : elements) {
        // A folder of parts and its elements carry one name.
        const std::string name = Platform::FromAnsi(e.name).toStdString();
        if (names.empty() || names.back() != name)
            names.push_back(name);
    }
    return names;
}

void RunPython(const std::string& script) {
    const auto answer =
        TestSupport::RunCommand("/usr/bin/python3 -c '" + script + "' 2>&1 || echo failed");
    ASSERT_TRUE(answer);
    ASSERT_EQ(*answer, "") << script;
}

} // namespace

// Every shape type with and without heights and measures, from a text table of well-known
// geometries, with a UTF-8 table: the names and attributes of every feature, the coordinates as
// stored.
TEST(ShapeLoad, FilesOfOgr2ogr) {
    AnsweringPromptService prompts;
    TestSupport::TempDir dir;
    const std::string rows[][3] = {
        {"POINT", "POINT (3500000.125 5500000.5)", "POINT (3500001.75 5500002)"},
        {"ARC", "LINESTRING (3500000.1 5500000.2,3500010.3 5500020.4)",
         "MULTILINESTRING ((1 2,3 4),(5 6,7 8,9 10))"},
        {"POLYGON", "POLYGON ((0 0,0 10,10 10,0 0),(1 1,2 2,1 2,1 1))",
         "MULTIPOLYGON (((20 20,20 30,30 30,20 20)),((40 40,40 50,50 50,40 40)))"},
        {"MULTIPOINT", "MULTIPOINT (1 2,3 4,5.5 6.5)", "MULTIPOINT (7 8)"},
    };
    for (const auto& [kind, first, second] : rows) {
        const std::string csv = (dir.Path() / (kind + ".csv")).string();
        // Heights and measures are added by the layer's type from the plain geometries.
        std::ofstream(csv) << "WKT,Name,Wert\n\"" << first << "\",Müllerweg,Straße\n\"" << second
                           << "\",Zweiter Weg „Ost“,€ 5\n";
        for (const std::string suffix : {"", "Z", "M", "ZM"}) {
            SCOPED_TRACE(kind + suffix);
            const auto shp = dir.Path() / (kind + suffix + ".shp");
            ASSERT_TRUE(TestSupport::RunCommand("ogr2ogr -f 'ESRI Shapefile' -lco SHPT=" + kind +
                                                suffix + " -lco ENCODING=UTF-8 " + Quoted(shp) +
                                                " " + Quoted(csv) + " 2>&1"));
            prompts.dialogActions = {ShapeTest::Choose({{"Name", 1}, {"Wert", 2}})};
            const ShapeTest::Loaded loaded = Load(shp);
            EXPECT_TRUE(loaded.ok);
            EXPECT_EQ(loaded.elements, ShapeTest::Expected(shp, "utf-8", "Name", {"Wert"}));
            EXPECT_EQ(Names(loaded.elements), OgrNames(shp));
            // The attribute of the first feature's first part.
            const auto part = std::find_if(loaded.elements.begin(), loaded.elements.end(),
                                           [](const Element& e) { return e.tag != "Folder"; });
            ASSERT_NE(part, loaded.elements.end());
            ASSERT_EQ(part->attributes.size(), 1u) << *part;
            EXPECT_EQ(part->attributes[0].second, "Stra\xDF"
                                                  "e");
        }
    }
}

// A multipatch of ogr2ogr: a surface of one triangle, a triangulated surface, a polygon with a
// hole.
TEST(ShapeLoad, MultipatchOfOgr2ogr) {
    AnsweringPromptService prompts;
    TestSupport::TempDir dir;
    const auto csv = dir.Path() / "mp.csv";
    std::ofstream(csv) << "WKT,Name\n"
                          "\"POLYHEDRALSURFACE Z (((0 0 0,0 1 0,1 1 0,0 0 0)))\",a\n"
                          "\"TIN Z (((0 0 0,0 1 0,1 1 0,0 0 0)),((0 1 0,1 1 0,1 2 0,0 1 0)))\",b\n"
                          "\"POLYGON Z ((0 0 1,0 9 1,9 9 1,0 0 1),(1 1 1,1 2 1,2 2 1,1 1 1))\",c\n";
    const auto shp = dir.Path() / "mp.shp";
    ASSERT_TRUE(TestSupport::RunCommand("ogr2ogr -f 'ESRI Shapefile' -lco SHPT=MULTIPATCH " +
                                        Quoted(shp) + " " + Quoted(csv) + " 2>&1"));
    const auto describe = TestSupport::RunCommand("/usr/bin/python3 '" TALVORA_SOURCE_DIR
                                                  "/tests/app/formats/shape/shape_describe.py' " +
                                                  Quoted(shp) + " utf-8 | grep '^P'");
    // The part types as ogr2ogr wrote them: a fan for the surface of one triangle, a strip, the
    // polygon's rings.
    EXPECT_EQ(describe.value_or(""), "P 1 0.0 0.0 0.0 1.0 1.0 1.0\n"
                                     "P 0 0.0 0.0 0.0 1.0 1.0 1.0 1.0 2.0\n"
                                     "P 2 0.0 0.0 0.0 9.0 9.0 9.0 0.0 0.0\n"
                                     "P 3 1.0 1.0 1.0 2.0 2.0 2.0 1.0 1.0\n");
    prompts.dialogActions = {ShapeTest::Choose({{"Name", 3}})};
    const ShapeTest::Loaded loaded = Load(shp);
    EXPECT_TRUE(loaded.ok);
    using P = std::vector<std::pair<double, double>>;
    const std::vector<Element> want = {
        {"Folder", "MultiPatch"},
        {"Folder", "1: Triangle Fan"},
        {"LineArea", "Triangle", true, P{{0, 0}, {0, 1}, {1, 1}}},
        {"Folder", "MultiPatch"},
        {"Folder", "0: Triangle Strip"},
        {"LineArea", "Triangle", true, P{{0, 0}, {0, 1}, {1, 1}}},
        {"LineArea", "Triangle", true, P{{0, 1}, {1, 1}, {1, 2}}},
        {"Folder", "MultiPatch"},
        {"LineArea", "2: Outer Ring", true, P{{0, 0}, {0, 9}, {9, 9}, {0, 0}}},
        {"LineArea", "3: Inner Ring", true, P{{1, 1}, {1, 2}, {2, 2}, {1, 1}}},
    };
    EXPECT_EQ(loaded.elements, want);
}

// Files of pyshp: null shapes between polygons (each shape keeps the table row of its own place),
// odd field widths; a multipatch of strips, fans and every ring type.
TEST(ShapeLoad, FilesOfPyshp) {
    AnsweringPromptService prompts;
    TestSupport::TempDir dir;
    const auto base = (dir.Path() / "py").string();
    RunPython("import shapefile\n"
              "w = shapefile.Writer(\"" +
              base +
              "\", encoding=\"cp1252\")\n"
              "w.field(\"N\", \"C\", 1)\n"
              "w.field(\"LANGERNAME\", \"C\", 254)\n"
              "w.field(\"ZAHL\", \"N\", 9)\n"
              "w.poly([[[1.5, 2.25], [3, 4], [3, 2.25], [1.5, 2.25]]]); "
              "w.record(\"a\", \"Erste Fl\\u00e4che\", 125)\n"
              "w.null(); w.record(\"b\", \"leer\", 2)\n"
              "w.null(); w.record(\"c\", \"auch leer\", 3)\n"
              "w.poly([[[0, 0], [0, 5], [5, 5], [0, 0]], [[1, 1], [2, 2], [1, 2], [1, 1]]]); "
              "w.record(\"d\", \"M\\u00fchlteich \\u201eOst\\u201c\", 45)\n"
              "w.poly([[[7, 8], [9, 10], [9, 8], [7, 8]]]); w.record(\"e\", \"x\" * 254, "
              "-1275)\n"
              "w.poly([[[11, 12], [13, 14], [13, 12], [11, 12]]]); w.record(\"f\", \"\", 0)\n"
              "w.close()\n");
    prompts.dialogActions = {ShapeTest::Choose({{"LANGERNAME", 1}, {"N", 2}, {"ZAHL", 2}})};
    ShapeTest::Loaded loaded = Load(base + ".shp");
    EXPECT_TRUE(loaded.ok);
    const std::vector<Element> want =
        ShapeTest::Expected(base + ".shp", "cp1252", "LANGERNAME", {"N", "ZAHL"});
    EXPECT_EQ(loaded.elements, want);
    // The shapes after the null shapes take the rows of their own places.
    ASSERT_EQ(loaded.elements.size(), 6u);
    EXPECT_EQ(loaded.elements[1].name, "M\xFChlteich \x84Ost\x93");
    EXPECT_EQ(loaded.elements[2].attributes.at(0).second, "d");
    EXPECT_EQ(loaded.elements[5].attributes.at(0).second, "f");

    RunPython("import shapefile\n"
              "w = shapefile.Writer(\"" +
              base +
              "mp\")\n"
              "w.field(\"N\", \"C\", 3)\n"
              "w.multipatch([[[0, 0, 0], [1, 0, 0], [1, 1, 0], [2, 1, 0]], [[5, 5, 1], [6, 5, 1], "
              "[6, 6, 1], [5, 6, 1]], [[0, 0, 0], [0, 3, 0], [3, 3, 0], [0, 0, 0]], [[1, 1, 0], "
              "[2, 1, 0], [1, 1, 0]], [[4, 4, 0], [4, 5, 0], [4, 4, 0]], [[7, 7, 0], [7, 8, 0], "
              "[7, 7, 0]], [[9, 9, 0]]], partTypes=[shapefile.TRIANGLE_STRIP, "
              "shapefile.TRIANGLE_FAN, shapefile.OUTER_RING, shapefile.INNER_RING, "
              "shapefile.FIRST_RING, shapefile.RING, 6]); w.record(\"a\")\n"
              "w.close()\n");
    prompts.dialogActions = {ShapeTest::Choose({{"N", 3}})};
    loaded = Load(base + "mp.shp");
    EXPECT_TRUE(loaded.ok);
    using P = std::vector<std::pair<double, double>>;
    const std::vector<Element> patches = {
        {"Folder", "MultiPatch"},
        {"Folder", "0: Triangle Strip"},
        {"LineArea", "Triangle", true, P{{0, 0}, {1, 0}, {1, 1}}},
        {"LineArea", "Triangle", true, P{{1, 0}, {1, 1}, {2, 1}}},
        {"Folder", "1: Triangle Fan"},
        {"LineArea", "Triangle", true, P{{5, 5}, {6, 5}, {6, 6}}},
        {"LineArea", "Triangle", true, P{{5, 5}, {6, 6}, {5, 6}}},
        {"LineArea", "2: Outer Ring", true, P{{0, 0}, {0, 3}, {3, 3}, {0, 0}}},
        {"LineArea", "3: Inner Ring", true, P{{1, 1}, {2, 1}, {1, 1}}},
        {"LineArea", "4: First Ring", true, P{{4, 4}, {4, 5}, {4, 4}}},
        {"LineArea", "5: Ring", true, P{{7, 7}, {7, 8}, {7, 7}}},
    };
    EXPECT_EQ(loaded.elements, patches);
}

// The table beside the file: found whatever the case of its name, paired record by record with
// the shapes, in the encoding its code page file names.
TEST(ShapeLoad, TheTableBesideTheFile) {
    AnsweringPromptService prompts;
    TestSupport::TempDir dir;
    using ShapeFixture::Shape;
    const Shape point{1, {{0, {{3500000, 5500000}}}}};
    const std::vector<ShapeFixture::Field> fields = {{"NAME", 'C', 20}, {"ART", 'C', 8}};
    const auto names = [](const ShapeTest::Loaded& loaded) {
        std::string out;
        for (const Element& e : loaded.elements)
            out += "|" + e.name + (e.attributes.empty() ? "" : "=" + e.attributes[0].second);
        return out;
    };
    struct Case {
        const char* what;
        std::vector<Shape> shapes;
        std::vector<std::vector<std::string>> rows;
        std::string codePage;
        std::string names;
    } cases[] = {
        {"one row per shape", {point, point}, {{"A", "x"}, {"B", "y"}}, "", "|A=x|B=y"},
        {"a null shape keeps its row",
         {point, {0, {}}, point},
         {{"A", "x"}, {"B", "y"}, {"C", "z"}},
         "",
         "|A=x|C=z"},
        {"shapes beyond the last row get neither name nor attributes",
         {point, point, point},
         {{"A", "x"}},
         "",
         "|A=x||"},
        {"a UTF-8 table",
         {point},
         {{"M\xC3\xBCnchen \xE2\x80\x9E"
           "a\xE2\x80\x9C",
           "\xE2\x82\xAC"}},
         "UTF-8",
         "|M\xFCnchen \x84"
         "a\x93=\x80"},
        {"characters Windows-1252 lacks, bytes that are not UTF-8",
         {point},
         {{"\xCE\xA9 \xFC", "\xC3"}},
         "utf8\r\n",
         "|? \xFC=\xC3"},
        {"a table in Windows-1252", {point}, {{"M\xFCnchen", ""}}, "1252", "|M\xFCnchen="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShapeFixture::Write(dir.Path() / "t", 1, c.shapes, fields, c.rows, c.codePage);
        std::filesystem::remove(dir.Path() / "t.cpg");
        if (!c.codePage.empty())
            ShapeFixture::WriteBytes(dir.Path() / "T.CPG", c.codePage);
        // The table's name in upper case beside a file named in lower case.
        std::filesystem::rename(dir.Path() / "t.dbf", dir.Path() / "T.DBF");
        prompts.dialogActions = {ShapeTest::Choose({{"NAME", 1}, {"ART", 2}})};
        const ShapeTest::Loaded loaded = Load(dir.Path() / "t.shp");
        EXPECT_TRUE(loaded.ok);
        EXPECT_TRUE(prompts.dialogActions.empty()) << "the dialog was shown";
        EXPECT_EQ(names(loaded), c.names);
    }
}

// Tables that cannot give fields leave the dialog out and the shapes without names; "Abbrechen"
// loads nothing. Damaged headers do not read beyond what they hold.
TEST(ShapeLoad, TablesAndTheDialog) {
    AnsweringPromptService prompts;
    TestSupport::TempDir dir;
    const auto base = dir.Path() / "d";
    ShapeFixture::Write(base, 3, {{3, {{0, {{1, 2}, {3, 4}}}}}}, {{"NAME", 'C', 5}}, {{"Weg"}});
    const std::string table = ShapeFixture::TableBytes({{"NAME", 'C', 5}}, {{"Weg"}});

    prompts.dialogActions = {ShapeTest::Choose({{"NAME", 1}}, false)};
    ShapeTest::Loaded loaded = Load(base.string() + ".shp");
    EXPECT_FALSE(loaded.ok);
    EXPECT_TRUE(loaded.events.empty()) << "nothing is sent after Abbrechen";
    EXPECT_EQ(prompts.dialogQuestions, 1);

    struct Case {
        const char* what;
        std::string table;
    } cases[] = {
        {"no table", ""},
        {"a header cut short", table.substr(0, 20)},
        {"descriptors cut short", table.substr(0, 40)},
        {"no fields", ShapeFixture::TableBytes({}, {{}})},
        {"the terminator before the header's end ends the fields",
         [&] {
             std::string t = table;
             t[32] = '\x0D';
             return t;
         }()},
        {"a field longer than the record",
         [&] {
             std::string t = table;
             t[10] = 3; // a record of 3 bytes cannot hold 5
             return t;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(base.string() + ".dbf");
        if (!c.table.empty())
            ShapeFixture::WriteBytes(base.string() + ".dbf", c.table);
        prompts.dialogQuestions = 0;
        loaded = Load(base.string() + ".shp");
        EXPECT_TRUE(loaded.ok);
        EXPECT_EQ(prompts.dialogQuestions, 0);
        ASSERT_EQ(loaded.elements.size(), 1u);
        EXPECT_EQ(loaded.elements[0].name, "");
    }

    // The table's fields and values, also past the last record and out of range.
    ShapeFixture::WriteBytes(
        base.string() + ".dbf",
        ShapeFixture::TableBytes({{"A", 'C', 3}, {"LANG", 'N', 6, 2}},
                                 {{" x", "1.50"}, {std::string("\0\0y", 3), "-2"}}));
    DBF_Reader reader(base.string() + ".dbf", false);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(reader.RecordCount(), 2);
    const DBF_Field a(reader, 0), lang(reader, 1);
    EXPECT_EQ(a.GetName() + "/" + a.GetValue() + "/" + lang.GetName() + "/" + lang.GetValue(),
              "A/x/LANG/1.50");
    EXPECT_TRUE(reader.SelectRecord(1));
    EXPECT_EQ(a.GetValue() + "/" + lang.GetValue(), "/-2") << "cut at the first zero byte";
    EXPECT_FALSE(reader.SelectRecord(2));
    EXPECT_EQ(lang.GetValue(), "-2") << "the record before stays";
    char buffer[3];
    reader.GetFieldText(1, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer), "  ");
    EXPECT_EQ(reader.GetFieldName(2), "");
    EXPECT_EQ(reader.GetFieldLength(-1), 0);
    for (const int index : {-1, 2}) {
        try {
            DBF_Field field(reader, index);
            ADD_FAILURE() << index;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "Feld in DBF nicht vorhanden");
        }
    }
}

// Truncated and damaged files end in a failed or partial load, never beyond what they hold.
TEST(ShapeLoad, DamagedFiles) {
    AnsweringPromptService prompts;
    TestSupport::TempDir dir;
    const auto path = dir.Path() / "k.shp";
    const std::string good = ShapeFixture::ShapefileBytes(
        5, {{5, {{0, {{0, 0}, {0, 5}, {5, 5}, {0, 0}}}, {0, {{1, 1}, {2, 2}, {1, 1}}}}},
            {5, {{0, {{7, 7}, {8, 8}, {7, 7}}}}}});
    ShapeFixture::WriteBytes(path, good);
    const std::vector<Element> whole = Load(path).elements;
    ASSERT_EQ(whole.size(), 4u);
    const auto isPrefix = [&](const std::vector<Element>& elements) {
        return elements.size() <= whole.size() &&
               std::equal(elements.begin(), elements.end(), whole.begin());
    };
    // Every cut: a load that succeeds holds whole shapes of the file; a cut within a shape's
    // points leaves it open and fails the load.
    const size_t second = 100 + 8 + 4 + 32 + 8 + 8 + 7 * 16;
    for (size_t size = 0; size <= good.size(); ++size) {
        ShapeFixture::WriteBytes(path, good.substr(0, size));
        const ShapeTest::Loaded loaded = Load(path);
        if (loaded.ok) {
            EXPECT_TRUE(isPrefix(loaded.elements)) << size;
        }
        if ((size >= 160 && size < second) || (size >= second + 56 && size < good.size())) {
            EXPECT_FALSE(loaded.ok) << size;
        }
    }
    ShapeFixture::WriteBytes(path, good.substr(0, second));
    EXPECT_TRUE(Load(path).ok);
    // Every byte of the record headers and counts set to extremes: the points sent never
    // outnumber what the file holds.
    for (size_t at = 100; at < 160; ++at) {
        for (const char value : {'\x00', '\x01', '\x7F', '\x80', '\xFF'}) {
            std::string bytes = good;
            bytes[at] = value;
            ShapeFixture::WriteBytes(path, bytes);
            size_t points = 0;
            for (const Element& e : Load(path).elements)
                points += e.points.size();
            EXPECT_LE(points, 10u) << at;
        }
    }
}
