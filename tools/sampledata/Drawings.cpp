#include "Drawings.h"

#include "QdbFileStoreWriter.h"
#include "ShapeFixture.h"
#include "Terrain.h"

#include "formats/gpx/GpxFileTypes.h"
#include "formats/nmeaparser/NmeaParser.h"
#include "formats/ovl/OvlFileTypes.h"
#include "formats/xml/CharBufferReader.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "formats/xml/Xml_ToStreamParser.h"
#include "map/transid/Transid.h"
#include "platform/Numbers.h"
#include "platform/Stream.h"
#include "platform/Text.h"
#include "tables/DatabaseCodeword.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <stdexcept>
#include <string>
#include <utility>

namespace SampleData {

namespace {

namespace fs = std::filesystem;

// The points of the overlay format: Gauss-Krueger (type 1) of the zone, X the northing, Y the
// easting.
std::string Points(const std::vector<std::pair<double, double>>& points, int zone,
                   const char* type = nullptr) {
    std::string text = type ? std::string("<Points Type=\"") + type + "\">" : "<Points>";
    for (const auto& [easting, northing] : points)
        text += "<Point Type=\"1\" SubType=\"" + Platform::FormatInt(zone) + "\" X=\"" +
                Platform::FormatFixed(northing, 1) + "\" Y=\"" + Platform::FormatFixed(easting, 1) +
                "\"/>";
    return text + "</Points>";
}

// The text with the characters that XML markup reserves written as references.
std::string XmlText(const std::string& text) {
    std::string xml;
    for (const char c : text)
        xml += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return xml;
}

std::string Document(const std::string& content) {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<Quarnet Type=\"Overlay\" "
           "Version=\"2.0\">" +
           content + "</Quarnet>\n";
}

void Write(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << Document(content);
    if (!out)
        throw std::runtime_error("Kann " + path.string() + " nicht schreiben");
}

// Sends the drawing's events through one of the program's savers, as the drawing page saves.
void WriteThrough(UserDraw::FileSaver& saver, const fs::path& path, const std::string& content) {
    std::unique_ptr<XML_StreamTarget> target =
        saver.OpenTarget(Platform::ToAnsi(QString::fromStdString(path.string())));
    const std::string document = Document(content);
    XML_ToStreamParser parser(std::make_unique<CharBufferReader::FromTStream>(
        new Platform::MemoryStream(std::vector<uint8_t>(document.begin(), document.end())),
        document.size(), true));
    if (!target || !parser.Parse(*target))
        throw std::runtime_error("Kann " + path.string() + " nicht schreiben");
}

// "$", the sentence, "*", its checksum and CR LF.
std::string NmeaSentence(const std::string& body) {
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n",
                  NMEA::Checksum(body.data(), body.data() + body.size()));
    return "$" + body + tail;
}

// A coordinate field with its hemisphere: degrees (two or three digits) and minutes with four
// decimals, as receivers write them.
std::string NmeaCoordinate(double value, int width, char plus, char minus) {
    const double magnitude = std::abs(value);
    int degrees = static_cast<int>(magnitude);
    std::string minutes = Platform::FormatFixed((magnitude - degrees) * 60, 4);
    if (minutes == "60.0000") {
        ++degrees;
        minutes = "0.0000";
    }
    if (minutes.find('.') == 1)
        minutes = "0" + minutes;
    std::string text = std::to_string(degrees);
    text.insert(0, static_cast<size_t>(width) - text.size(), '0');
    return text + minutes + "," + (value < 0 ? minus : plus);
}

// A walk of about 4 km across the main map from south-west to north-east, recorded at walking
// pace by a receiver that sends GGA and RMC every second.
void WriteNmeaWalk(const fs::path& path, const Terrain& terrain) {
    const double e0 = terrain.CentreEasting();
    const double n0 = terrain.CentreNorthing();
    const int zone = terrain.Zone();
    constexpr int kSeconds = 2880;
    std::string text;
    for (int s = 0; s < kSeconds; ++s) {
        const double t = static_cast<double>(s) / kSeconds;
        const double easting = e0 - 1500 + 3000 * t + 150 * std::sin(t * 9);
        const double northing = n0 - 1200 + 2400 * t + 120 * std::sin(t * 13 + 1);
        double longitude = 0, latitude = 0;
        if (!Transid::DrawingPointToWGS84(1, zone, northing, easting, longitude, latitude))
            throw std::runtime_error("Keine Umrechnung des Spaziergangs");
        const int clock = 9 * 3600 + 30 * 60 + s;
        char time[16];
        std::snprintf(time, sizeof time, "%02d%02d%02d.00", clock / 3600, clock / 60 % 60,
                      clock % 60);
        const std::string position =
            NmeaCoordinate(latitude, 2, 'N', 'S') + "," + NmeaCoordinate(longitude, 3, 'E', 'W');
        text += NmeaSentence(std::string("GPGGA,") + time + "," + position + ",1,09,0.9," +
                             Platform::FormatFixed(terrain.Height(easting, northing), 1) +
                             ",M,47.9,M,,");
        text +=
            NmeaSentence(std::string("GPRMC,") + time + ",A," + position + ",2.7,45.0,170526,,,A");
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out)
        throw std::runtime_error("Kann " + path.string() + " nicht schreiben");
}

} // namespace

std::vector<fs::path> WriteDrawings(const fs::path& dataFolder, const Terrain& terrain,
                                    const fs::path& mapDocument) {
    const double e0 = terrain.CentreEasting();
    const double n0 = terrain.CentreNorthing();
    const int zone = terrain.Zone();

    // A walk of about 6 km round the centre, north-east of it: a wobbly ring, left open.
    std::vector<std::pair<double, double>> walk;
    for (int i = 0; i <= 22; ++i) {
        const double angle = 2 * std::numbers::pi * i / 24;
        const double radius = 900 + 150 * std::sin(3 * angle);
        walk.emplace_back(e0 + 600 + radius * std::cos(angle), n0 + 500 + radius * std::sin(angle));
    }
    // Its document is a map of the data set, which opens in the picture window.
    Write(dataFolder / "Rundweg.qnt",
          "<Folder Name=\"Wanderungen\"><LineArea Name=\"Rundweg\"><LineData Width=\"5\" "
          "Style=\"0\" Color=\"#D00000\"/>" +
              Points(walk, zone) + "<CustomAttributes><Attribute Name=\"Karte\"><TextLine>" +
              XmlText(Platform::ToAnsi(QString::fromStdString(mapDocument.string()))) +
              "</TextLine></Attribute></CustomAttributes></LineArea></Folder>");

    // A lake south-west of the centre, with an attribute of its own that the attribute list shows,
    // and a bathing spot on its shore.
    std::vector<std::pair<double, double>> lake;
    for (int i = 0; i < 16; ++i) {
        const double angle = 2 * std::numbers::pi * i / 16;
        lake.emplace_back(e0 - 900 + 500 * std::cos(angle), n0 - 700 + 300 * std::sin(angle));
    }
    Write(dataFolder / "Badesee.qnt",
          "<LineArea Name=\"Badesee\"><LineData Width=\"3\" Style=\"0\" Color=\"#0000A0\"/>"
          "<FillData Style=\"0\" Color=\"#40A0FF\"/>" +
              Points(lake, zone, "closedArea") +
              "<CustomAttributes><Attribute Name=\"Badezeit\"><TextLine>Mai bis "
              "September</TextLine></Attribute></CustomAttributes></LineArea><Symbol "
              "Name=\"Badestelle\"><SymData Sides=\"0\" Length=\"60.000000\" "
              "Unit=\"m\"/><LineData Width=\"3\" Style=\"0\" Color=\"#FFFFFF\"/><FillData "
              "Style=\"0\" Color=\"#00A000\"/>" +
              Points({{e0 - 400, n0 - 700}}, zone) + "</Symbol>");

    // A day's tour south-east of the centre: parking, a view and an inn as waypoints; the way
    // there and the way back as tracks.
    std::vector<std::pair<double, double>> there, back;
    for (int i = 0; i <= 10; ++i) {
        there.emplace_back(e0 + 300 + 120 * i, n0 - 300 - 90 * i + 40 * std::sin(i));
        back.emplace_back(e0 + 1500 - 120 * i, n0 - 1200 + 60 * i - 50 * std::sin(i));
    }
    Modul::UserDraw::FileTypes::SaveGPX gpx;
    WriteThrough(
        gpx, dataFolder / "Tagestour.gpx",
        "<Symbol Name=\"Parkplatz Eichw\xE4ldchen\">" + Points({there.front()}, zone) +
            "</Symbol><Symbol Name=\"Aussicht \x84Hohe Warte\x93\">" +
            Points({there.back()}, zone) + "</Symbol><Text Name=\"Einkehr \x96 H\xFCtte am Weg\">" +
            Points({back[5]}, zone) +
            "</Text><Folder Name=\"Tagestour\"><LineArea Name=\"Hinweg\">" + Points(there, zone) +
            "</LineArea><LineArea Name=\"R\xFC"
            "ckweg\">" +
            Points(back, zone) + "</LineArea></Folder>");

    // An outing north-west of the centre in the OVL format, one object of each kind it holds: a
    // way (line), a meadow (area), a meeting point (square), a well (circle) and a view (text).
    const double oe = e0 - 2200, on = n0 + 1600;
    const std::vector<std::pair<double, double>> way = {
        {oe + 300, on - 300}, {oe + 700, on - 500}, {oe + 1100, on - 450}, {oe + 1500, on - 800}};
    const std::vector<std::pair<double, double>> meadow = {
        {oe + 800, on - 900}, {oe + 1200, on - 950}, {oe + 1150, on - 1300}, {oe + 750, on - 1250}};
    const std::string line = "<LineData Width=\"3\" Style=\"0\" Color=\"#000000\"/>";
    Modul::UserDraw::FileTypes::SaveOVL ovl;
    WriteThrough(ovl, dataFolder / "Ausflug.ovl",
                 "<Folder Name=\"Ausflug\"><LineArea Name=\"Weg zum Brunnen\"><LineData "
                 "Width=\"4\" Style=\"1\" Color=\"#FF0000\"/>" +
                     Points(way, zone) +
                     "</LineArea><LineArea Name=\"Wiese\"><LineData Width=\"2\" Style=\"0\" "
                     "Color=\"#00FF00\"/><FillData Style=\"2\" Color=\"#00FF00\"/>" +
                     Points(meadow, zone, "closedArea") +
                     "</LineArea><Symbol Name=\"Treffpunkt\"><SymData Sides=\"4\" "
                     "Length=\"14\"/>" +
                     line + "<FillData Style=\"0\" Color=\"#FFFF00\"/>" +
                     Points({{oe + 300, on - 300}}, zone) +
                     "</Symbol><Symbol Name=\"Brunnen\"><SymData Sides=\"0\" Length=\"8\"/>" +
                     line + "<FillData Style=\"0\" Color=\"#0000FF\"/>" +
                     Points({{oe + 1500, on - 800}}, zone) +
                     "</Symbol></Folder><Text Name=\"Aussicht\"><TextLines><TextLine>Sch\xF6ne "
                     "Aussicht</TextLine></TextLines><Font Name=\"Arial\" Size=\"10\" "
                     "Color=\"#000000\"/>" +
                     line + Points({{oe + 1100, on - 400}}, zone) + "</Text>");

    WriteNmeaWalk(dataFolder / "Spaziergang.nme", terrain);
    // Paths north of the centre as a shapefile with its table in UTF-8: a forest path, a brook
    // path in two pieces; a record without a shape between them keeps the rows in step.
    const double we = e0 - 600, wn = n0 + 2000;
    const std::vector<ShapeFixture::Shape> paths = {
        {3, {{0, {{we, wn}, {we + 400, wn + 150}, {we + 900, wn + 100}, {we + 1400, wn + 350}}}}},
        {0, {}},
        {3,
         {{0, {{we + 200, wn - 400}, {we + 600, wn - 350}, {we + 800, wn - 500}}},
          {0, {{we + 1000, wn - 550}, {we + 1300, wn - 450}, {we + 1600, wn - 600}}}}},
    };
    ShapeFixture::Write(dataFolder / "Wege", 3, paths,
                        {{"NAME", 'C', 40}, {"ART", 'C', 16}, {"HOEHE_M", 'N', 6}},
                        {{"Waldweg zur H\xC3\xBCtte", "Wanderweg", "412"},
                         {"(gel\xC3\xB6scht)", "", ""},
                         {"Bachpfad \xE2\x80\x9E"
                          "Am M\xC3\xBChlbach\xE2\x80\x9C",
                          "Pfad", "398"}},
                        "UTF-8");
    return {fs::path("DATEN") / "Rundweg.qnt",    fs::path("DATEN") / "Badesee.qnt",
            fs::path("DATEN") / "Tagestour.gpx",  fs::path("DATEN") / "Ausflug.ovl",
            fs::path("DATEN") / "Wege.shp",       fs::path("DATEN") / "Wege.shx",
            fs::path("DATEN") / "Wege.dbf",       fs::path("DATEN") / "Wege.cpg",
            fs::path("DATEN") / "Spaziergang.nme"};
}

std::vector<fs::path> WriteVectorStore(const fs::path& dataFolder, const Terrain& terrain) {
    const double e0 = terrain.CentreEasting();
    const double n0 = terrain.CentreNorthing();
    const int zone = terrain.Zone();
    auto stored = [](const std::string& name, const std::string& content) {
        const std::string document = Document(content);
        return QdbWriter::StoredFile{name, std::vector<uint8_t>(document.begin(), document.end())};
    };

    // View points on the hills round the centre, each a named ring.
    const std::pair<double, double> views[] = {
        {e0 + 2400, n0 + 1900}, {e0 - 2800, n0 + 2600}, {e0 + 3100, n0 - 2500}};
    const char* viewNames[] = {"Aussicht am Eichberg", "Felsenkanzel", "Turm auf der H\xF6he"};
    std::string viewContent = "<Folder Name=\"Aussichtspunkte\">";
    for (size_t i = 0; i < std::size(views); ++i)
        viewContent += std::string("<Symbol Name=\"") + viewNames[i] +
                       "\"><SymData Sides=\"0\" Length=\"120.000000\" Unit=\"m\"/><LineData "
                       "Width=\"3\" Style=\"0\" Color=\"#804000\"/><FillData Style=\"0\" "
                       "Color=\"#FFC040\"/>" +
                       Points({views[i]}, zone) + "</Symbol>";
    viewContent += "</Folder>";

    // Two brooks winding down to the valley from the north.
    std::string brookContent;
    for (int b = 0; b < 2; ++b) {
        std::vector<std::pair<double, double>> brook;
        for (int i = 0; i <= 20; ++i)
            brook.emplace_back(e0 - 1500 + 3000 * b + 200 * std::sin(i * 0.7 + b),
                               n0 + 3500 - 150 * i);
        brookContent += std::string("<LineArea Name=\"") + (b ? "Erlenbach" : "M\xFChlgraben") +
                        "\"><LineData Width=\"3\" Style=\"0\" Color=\"#0060FF\"/>" +
                        Points(brook, zone) + "</LineArea>";
    }

    // Two woods as areas.
    std::string woodContent;
    for (int w = 0; w < 2; ++w) {
        std::vector<std::pair<double, double>> wood;
        for (int i = 0; i < 12; ++i) {
            const double angle = 2 * std::numbers::pi * i / 12;
            const double radius = 700 + 200 * std::sin(3 * angle + w);
            wood.emplace_back(e0 - 3000 + 5500 * w + radius * std::cos(angle),
                              n0 - 1800 + 600 * w + radius * std::sin(angle));
        }
        woodContent += std::string("<LineArea Name=\"") + (w ? "Hochwald" : "Buchenhain") +
                       "\"><LineData Width=\"2\" Style=\"0\" Color=\"#006000\"/><FillData "
                       "Style=\"5\" Color=\"#00A000\"/>" +
                       Points(wood, zone, "closedArea") + "</LineArea>";
    }

    // The store lists the files in this order; the last drawing is still empty.
    const std::vector<QdbWriter::StoredFile> files = {
        stored("01_Aussichtspunkte.qnt", viewContent),
        stored("02_B\xE4"
               "che.qnt",
               brookContent),
        stored("03_W\xE4lder.qnt", woodContent),
        stored("Planung.qnt", ""),
    };
    if (!QdbWriter::WriteFileStore(dataFolder, "VEKTOR", files, {DatabaseCodeword()}))
        throw std::runtime_error("Kann den Vektordatenspeicher nicht schreiben");
    return {fs::path("DATEN") / "VEKTOR1.QDB", fs::path("DATEN") / "VEKTOR2.QDB"};
}

} // namespace SampleData
