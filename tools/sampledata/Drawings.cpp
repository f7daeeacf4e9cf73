#include "Drawings.h"

#include "Terrain.h"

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

void Write(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<Quarnet Type=\"Overlay\" "
           "Version=\"2.0\">"
        << content << "</Quarnet>\n";
    if (!out)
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
    return {fs::path("DATEN") / "Rundweg.qnt", fs::path("DATEN") / "Badesee.qnt"};
}

} // namespace SampleData
