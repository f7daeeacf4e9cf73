#include "Drawings.h"

#include "Terrain.h"

#include "formats/ovl/OvlFileTypes.h"
#include "formats/xml/CharBufferReader.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "formats/xml/Xml_ToStreamParser.h"
#include "platform/Stream.h"
#include "platform/Text.h"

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
    char point[160];
    for (const auto& [easting, northing] : points) {
        std::snprintf(point, sizeof point,
                      "<Point Type=\"1\" SubType=\"%d\" X=\"%.1f\" Y=\"%.1f\"/>", zone, northing,
                      easting);
        text += point;
    }
    return text + "</Points>";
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

// Writes the drawing through the program's OVL saver, as the drawing page saves it.
void WriteOvl(const fs::path& path, const std::string& content) {
    Modul::UserDraw::FileTypes::SaveOVL saver;
    std::unique_ptr<XML_StreamTarget> target =
        saver.OpenTarget(Platform::ToAnsi(QString::fromStdString(path.string())));
    const std::string document = Document(content);
    XML_ToStreamParser parser(std::make_unique<CharBufferReader::FromTStream>(
        new Platform::MemoryStream(std::vector<uint8_t>(document.begin(), document.end())),
        document.size(), true));
    if (!target || !parser.Parse(*target))
        throw std::runtime_error("Kann " + path.string() + " nicht schreiben");
}

} // namespace

std::vector<fs::path> WriteDrawings(const fs::path& dataFolder, const Terrain& terrain) {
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
    Write(dataFolder / "Rundweg.qnt",
          "<Folder Name=\"Wanderungen\"><LineArea Name=\"Rundweg\"><LineData Width=\"5\" "
          "Style=\"0\" Color=\"#D00000\"/>" +
              Points(walk, zone) + "</LineArea></Folder>");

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

    // An outing south-east of the centre in the OVL format, one object of each kind it holds: a
    // way (line), a meadow (area), a meeting point (square), a well (circle) and a view (text).
    const std::vector<std::pair<double, double>> way = {
        {e0 + 300, n0 - 300}, {e0 + 700, n0 - 500}, {e0 + 1100, n0 - 450}, {e0 + 1500, n0 - 800}};
    const std::vector<std::pair<double, double>> meadow = {
        {e0 + 800, n0 - 900}, {e0 + 1200, n0 - 950}, {e0 + 1150, n0 - 1300}, {e0 + 750, n0 - 1250}};
    const std::string line = "<LineData Width=\"3\" Style=\"0\" Color=\"#000000\"/>";
    WriteOvl(dataFolder / "Ausflug.ovl",
             "<Folder Name=\"Ausflug\"><LineArea Name=\"Weg zum Brunnen\"><LineData "
             "Width=\"4\" Style=\"1\" Color=\"#FF0000\"/>" +
                 Points(way, zone) +
                 "</LineArea><LineArea Name=\"Wiese\"><LineData Width=\"2\" Style=\"0\" "
                 "Color=\"#00FF00\"/><FillData Style=\"2\" Color=\"#00FF00\"/>" +
                 Points(meadow, zone, "closedArea") +
                 "</LineArea><Symbol Name=\"Treffpunkt\"><SymData Sides=\"4\" "
                 "Length=\"14\"/>" +
                 line + "<FillData Style=\"0\" Color=\"#FFFF00\"/>" +
                 Points({{e0 + 300, n0 - 300}}, zone) +
                 "</Symbol><Symbol Name=\"Brunnen\"><SymData Sides=\"0\" Length=\"8\"/>" + line +
                 "<FillData Style=\"0\" Color=\"#0000FF\"/>" +
                 Points({{e0 + 1500, n0 - 800}}, zone) +
                 "</Symbol></Folder><Text Name=\"Aussicht\"><TextLines><TextLine>Sch\xF6ne "
                 "Aussicht</TextLine></TextLines><Font Name=\"Arial\" Size=\"10\" "
                 "Color=\"#000000\"/>" +
                 line + Points({{e0 + 1100, n0 - 400}}, zone) + "</Text>");
    return {fs::path("DATEN") / "Rundweg.qnt", fs::path("DATEN") / "Badesee.qnt",
            fs::path("DATEN") / "Ausflug.ovl"};
}

} // namespace SampleData
