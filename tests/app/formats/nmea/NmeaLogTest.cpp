// The NME loader: real recordings as one line each, the lines it reads and passes over, files
// without a position, and the Gauss-Krüger values against PROJ.

#include "PointRecorder.h"
#include "Recordings.h"

#include "BmpFiles.h"

#include "formats/nmea/NmeaFileTypes.h"
#include "platform/Numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using NmeaTest::Gga;
using NmeaTest::PointRecorder;

namespace {

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Line(size_t points) {
    return "(<Quarnet Type=Overlay<LineArea<Points" + std::string(points, '.') + ">>>)";
}

// The recorder's text with every point as ".".
std::string Shape(const PointRecorder& recorder) {
    std::string text;
    for (size_t i = 0; i < recorder.out.size(); ++i) {
        if (recorder.out.compare(i, 2, "P(") == 0) {
            text += '.';
            i = recorder.out.find(')', i);
        } else {
            text += recorder.out[i];
        }
    }
    return text;
}

// The positions the parser reads from the file's lines (LF or CR LF), in degrees.
std::vector<std::pair<double, double>> ParsedPositions(const std::string& bytes) {
    std::vector<std::pair<double, double>> positions;
    NMEA::PositionParser parser;
    for (std::string line : NmeaTest::Lines(bytes))
        if (parser.ParseSentence(line.data()) & NMEA::BaseParser::NewPosition)
            positions.emplace_back(parser.Last().position.Longitude(),
                                   parser.Last().position.Latitude());
    return positions;
}

} // namespace

// Each recording is one line with a point per GGA sentence with a fix and per RMC sentence with
// status A, at the positions of its sentences. A 0x1A byte (which ends a text-mode file) among
// ublox-8.log's binary messages loses nothing.
TEST(NmeLoader, RecordingsImportAsOneLine) {
    NmeaTest::InitTransid();
    Modul::UserDraw::FileTypes::LoadNME::Class loader;
    TestSupport::TempDir dir;
    const std::string ublox = NmeaTest::ReadBytes(NmeaTest::Recording("ublox-8.log"));
    const size_t binary = ublox.find("\x82\xba");
    ASSERT_NE(binary, std::string::npos);
    std::string withCtrlZ = ublox;
    withCtrlZ[binary] = '\x1a';
    WriteBytes(dir.Path() / "ctrlz.nmea", withCtrlZ);
    struct Case {
        std::filesystem::path path;
        size_t points;
    } cases[] = {
        {NmeaTest::Recording("haicom-305N.log"), 136},
        {NmeaTest::Recording("hemi.log"), 21},
        {NmeaTest::Recording("skytraq-dgps.log"), 192},
        {NmeaTest::Recording("ublox-8.log"), 143},
        {dir.Path() / "ctrlz.nmea", 143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.filename().string());
        PointRecorder recorder;
        EXPECT_TRUE(loader.Load(c.path.string(), recorder));
        EXPECT_EQ(Shape(recorder), Line(c.points));
        const auto expected = ParsedPositions(NmeaTest::ReadBytes(c.path));
        ASSERT_EQ(recorder.points.size(), expected.size());
        // The conversion itself is checked against PROJ below; here the parsed positions,
        // converted into the line's zone, must be the points.
        for (size_t i = 0; i < expected.size(); ++i) {
            const QntPoint& p = recorder.points[i];
            EXPECT_EQ(p.type, 1u);
            const Transid::CoordRecord source{Transid::GeographicETRS89, 0, expected[i].first,
                                              expected[i].second,        0, 0};
            Transid::CoordRecord target{
                Transid::GaussKruegerDHDN, recorder.points[0].subType, 0, 0, 0, 0};
            ASSERT_TRUE(Transid::Transform(source, target));
            EXPECT_EQ(p.subType, target.zone);
            EXPECT_NEAR(p.x, target.y, 1e-3) << i;
            EXPECT_NEAR(p.y, target.x, 1e-3) << i;
        }
    }
}

// Which lines count: LF and CR LF alike; a line of up to 255 characters with its line break;
// a longer one and a last line without a line break are passed over.
TEST(NmeLoader, LinesReadAndPassedOver) {
    NmeaTest::InitTransid();
    Modul::UserDraw::FileTypes::LoadNME::Class loader;
    TestSupport::TempDir dir;
    const auto at = [](int second, int padding = 0) {
        return NmeaTest::Sentence("GPGGA,1200" + std::to_string(10 + second) +
                                  ",4900.0,N,01000.0,E,1,08,0.9,545.4,M,46.9,M,," +
                                  std::string(static_cast<size_t>(padding), '0'));
    };
    const std::string base = at(0);
    // Padding that makes a sentence with its LF exactly 255 characters long.
    const int fill = 255 - static_cast<int>(base.size()) - 1;
    struct Case {
        const char* what;
        std::string file;
        const char* shape;
    } cases[] = {
        {"LF and CR LF", at(1) + "\n" + at(2) + "\r\n" + at(3) + "\r\n", "..."},
        {"255 characters with the LF are taken", at(1, fill) + "\n" + at(2, fill - 1) + "\r\n",
         ".."},
        {"256 characters are passed over, the next line is read",
         at(1, fill + 1) + "\n" + at(2, fill) + "\r\n" + at(3) + "\n", "."},
        {"a last line without a line break is not used", at(1) + "\n" + at(2), "."},
        {"NUL and other bytes between the lines",
         at(1) + std::string("\n\0\xff\x1a\r\n", 6) + at(2) + "\n", ".."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir.Path() / "a.nme", c.file);
        PointRecorder recorder;
        EXPECT_TRUE(loader.Load((dir.Path() / "a.nme").string(), recorder));
        EXPECT_EQ(Shape(recorder), Line(std::string(c.shape).size()));
    }
}

// Without a usable position the load fails and sends nothing.
TEST(NmeLoader, FilesWithoutAPositionFail) {
    NmeaTest::InitTransid();
    Modul::UserDraw::FileTypes::LoadNME::Class loader;
    TestSupport::TempDir dir;
    for (const std::string& content :
         {std::string(), std::string("Nur Text\n"),
          NmeaTest::Sentence("GPGGA,120000,,,,,0,00,,,M,,M,,") + "\r\n",
          Gga("120000", "4900.0,N", "01000.0,E")}) {
        WriteBytes(dir.Path() / "a.nme", content);
        PointRecorder recorder;
        EXPECT_FALSE(loader.Load((dir.Path() / "a.nme").string(), recorder));
        EXPECT_EQ(recorder.out, "");
    }
    PointRecorder recorder;
    EXPECT_FALSE(loader.Load((dir.Path() / "fehlt.nme").string(), recorder));
    EXPECT_EQ(recorder.out, "");
}

// The points agree with PROJ within a centimetre (nmea-gk-reference.txt, made with cct by
// make-nmea-reference.sh), each file in the zone of its first point.
TEST(NmeLoader, GaussKruegerAgreesWithProj) {
    NmeaTest::InitTransid();
    Modul::UserDraw::FileTypes::LoadNME::Class loader;
    TestSupport::TempDir dir;
    std::ifstream table(std::filesystem::path(TALVORA_SOURCE_DIR) /
                        "tests/app/formats/nmea/data/nmea-gk-reference.txt");
    struct Row {
        int zone;
        double longitude, latitude, easting, northing;
    };
    std::vector<std::vector<Row>> files;
    for (std::string text; std::getline(table, text);) {
        if (text.empty() || text[0] == '#')
            continue;
        std::istringstream words(text);
        std::vector<double> v;
        for (std::string w; words >> w;)
            v.push_back(*Platform::ParseDouble(w));
        ASSERT_EQ(v.size(), 5u);
        const Row row{static_cast<int>(v[0]), v[1], v[2], v[3], v[4]};
        if (files.empty() || files.back().front().zone != row.zone)
            files.emplace_back();
        files.back().push_back(row);
    }
    ASSERT_EQ(files.size(), 5u);
    for (const auto& rows : files) {
        std::string log;
        int second = 10;
        for (const Row& row : rows) {
            // Degrees and minutes with ten decimals, as a receiver would never give them.
            const auto field = [](double value, int width, char plus, char minus) {
                const double magnitude = std::abs(value);
                const double degrees = std::floor(magnitude);
                std::string minutes = Platform::FormatFixed((magnitude - degrees) * 60, 10);
                if (minutes.find('.') == 1)
                    minutes = "0" + minutes;
                std::string d = std::to_string(static_cast<int>(degrees));
                d.insert(0, static_cast<size_t>(width) - d.size(), '0');
                return d + minutes + "," + (value < 0 ? minus : plus);
            };
            log += Gga("1200" + std::to_string(second++), field(row.latitude, 2, 'N', 'S'),
                       field(row.longitude, 3, 'E', 'W')) +
                   "\r\n";
        }
        SCOPED_TRACE(log);
        WriteBytes(dir.Path() / "a.nme", log);
        PointRecorder recorder;
        ASSERT_TRUE(loader.Load((dir.Path() / "a.nme").string(), recorder));
        ASSERT_EQ(recorder.points.size(), rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(recorder.points[i].subType, rows[i].zone);
            EXPECT_NEAR(recorder.points[i].y, rows[i].easting, 0.01);
            EXPECT_NEAR(recorder.points[i].x, rows[i].northing, 0.01);
        }
    }
}

TEST(NmeLoader, ExtensionsAndFilter) {
    Modul::UserDraw::FileTypes::LoadNME::Class loader;
    EXPECT_EQ(loader.GetFilterText(), "NMEA-Dateien (*.nme;*.nmea)|*.nme;*.nmea");
    for (const char* name : {"a.nme", "a.NMEA", "x.y/a.Nme"})
        EXPECT_EQ(UserDraw::FileLoader::FindByFileName(name), &loader) << name;
    for (const char* name : {"a.nm", "a.nmeax", "a.xnmea", "a.nme.bak"})
        EXPECT_EQ(UserDraw::FileLoader::FindByFileName(name), nullptr) << name;
}
