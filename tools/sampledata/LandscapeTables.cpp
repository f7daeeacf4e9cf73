/*
 * Writes the tables of mountains, rescue points, boundary stones and nature areas. Places are kept
 * as metres north and east of the start centre, and WriteLandscapeTables turns them into absolute
 * coordinates, so the whole set moves with the edition. An area is spread over two tables, one
 * record for its description and box and one for each corner, joined by INDEX. The local Write
 * stores a finished table and notes its path for the caller.
 */
#include "LandscapeTables.h"

#include "QdbTableWriter.h"
#include "platform/Numbers.h"
#include "tables/DatabaseCodeword.h"

#include <algorithm>
#include <stdexcept>

namespace SampleData {

namespace {

using QdbWriter::FieldSpec;

const FieldSpec kIndex{"INDEX", QdbWriter::Text, 8};
const FieldSpec kName{"NAME", QdbWriter::Text, 40};
// Coordinates have one decimal, which Coordinate must match when it formats them.
const FieldSpec kEasting{"RE_WERT", QdbWriter::Number, 12, 1};
const FieldSpec kNorthing{"HO_WERT", QdbWriter::Number, 12, 1};

// Offsets in metres from the start centre, north before east; the tables list the easting first.
// The same holds for the pairs of an area's outline.
struct Point {
    std::string key;
    std::string name;
    double north;
    double east;
};

// Rescue points of the forest roads, named by their numbers.
const std::vector<Point> kRescuePoints{
    {"0001", "RP 3611-101", 1200, 2300},  {"0002", "RP 3611-102", -1700, 900},
    {"0003", "RP 3611-103", 2600, -1400}, {"0004", "RP 3611-104", -800, -2700},
    {"0005", "RP 3611-105", 3400, 3100},
};

// Boundary stones of several letters; number 7 exists as A007 and C007.
const std::vector<Point> kBoundaryStones{
    {"A007", "Ritterstein A 7", 900, -600},     {"A012", "Ritterstein A 12", -1500, -200},
    {"B031", "Ritterstein B 31", 2000, 1100},   {"C007", "Ritterstein C 7", -2300, 1900},
    {"D234", "Ritterstein D 234", 400, 2800},   {"F045", "Ritterstein F 45", -400, -3300},
    {"H118", "Ritterstein H 118", 3100, -2200},
};

struct Area {
    std::string key;
    std::string name;
    std::string shortInfo;
    // Must not be empty, since the box starts from the first corner. The first corner is not
    // repeated at the end.
    std::vector<std::pair<double, double>> outline; // north, east from the start centre
};

// The second name holds "&", which the online page must carry whole.
const std::vector<Area> kAreas{
    {"0001",
     "Hohes Moor",
     "Hochmoor mit Wollgras und Sonnentau",
     {{1500, -3800}, {2600, -3300}, {2300, -2100}, {1200, -2400}}},
    {"0002",
     "Heide & Wacholder am S\xFC"
     "dhang",
     "Wacholderheide mit Schafbeweidung",
     {{-3200, 1200}, {-2400, 2600}, {-3000, 3500}, {-3900, 2700}, {-3800, 1600}}},
    {"0003",
     "Bachaue Erlengrund",
     "Auwald mit Erlen und Eschen",
     {{300, 3600}, {900, 4300}, {400, 4800}, {-200, 4100}}},
};

std::string Coordinate(double value) {
    return Platform::FormatFixed(value, 1);
}

// Throws at the first table that fails; tables written before it stay on disk. The answered path
// begins with a fixed "DATEN", so it is right only when `dataFolder` is that folder below the base
// folder.
void Write(const QdbWriter::QdbTableWriter& writer, const std::filesystem::path& dataFolder,
           const std::string& file, std::vector<std::filesystem::path>& written) {
    if (!writer.Write(dataFolder / file, {DatabaseCodeword()}))
        throw std::runtime_error("Die Tabelle " + file + " lässt sich nicht schreiben");
    written.push_back(std::filesystem::path("DATEN") / file);
}

} // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
// Heights are whole decimetres: 6123 stands for 612.3 m. Fernkuppe lies 45 km out along one axis,
// while the offsets of the others stay below 4 km.
const std::vector<Mountain>& Mountains() {
    static const std::vector<Mountain> mountains{
        {"0001", "Falkenkopf", 6123, 2200, 1500},  {"0002", "Hoher Stein", 5487, -2900, -2100},
        {"0003", "Kuhberg", 995, 700, -1600},      {"0004", "Galgenh\xFCgel", 994, -1100, 1300},
        {"0005", "Eichelberg", 4212, 3600, -3500}, {"0006", "Bl\xE4ttersberg", 6004, -3700, 3900},
        {"0007", "Fernkuppe", 7311, 45000, 2000},
    };
    return mountains;
}

std::vector<std::filesystem::path> WriteLandscapeTables(const std::filesystem::path& dataFolder,
                                                        const AppInit::EditionData& edition) {
    std::vector<std::filesystem::path> written;
    // StartY is the easting and StartX the northing. Swapping them would still compile and write
    // plausible numbers in the wrong columns.
    const auto east = [&](double metres) { return Coordinate(edition.StartY + metres); };
    const auto north = [&](double metres) { return Coordinate(edition.StartX + metres); };

    QdbWriter::QdbTableWriter mountains(
        {kIndex, kName, {"HOEHE_DEZI", QdbWriter::Number, 8}, kEasting, kNorthing});
    // AddRecord takes its values by position, so they must follow the order of the field list
    // above.
    for (const Mountain& m : Mountains())
        mountains.AddRecord(
            {m.key, m.name, std::to_string(m.decimetres), east(m.east), north(m.north)});
    Write(mountains, dataFolder, "BERGE1.QDB", written);

    QdbWriter::QdbTableWriter rescue({kIndex, kName, kEasting, kNorthing});
    for (const Point& p : kRescuePoints)
        rescue.AddRecord({p.key, p.name, east(p.east), north(p.north)});
    Write(rescue, dataFolder, "RETTUNG.QDB", written);

    QdbWriter::QdbTableWriter stones({kIndex, kName, kEasting, kNorthing});
    for (const Point& p : kBoundaryStones)
        stones.AddRecord({p.key, p.name, east(p.east), north(p.north)});
    Write(stones, dataFolder, "RITTERST.QDB", written);

    QdbWriter::QdbTableWriter areas({kIndex,
                                     kName,
                                     {"SHORTINFO", QdbWriter::Text, 80},
                                     kEasting,
                                     kNorthing,
                                     {"RE_MIN", QdbWriter::Number, 12, 1},
                                     {"HO_MIN", QdbWriter::Number, 12, 1},
                                     {"RE_MAX", QdbWriter::Number, 12, 1},
                                     {"HO_MAX", QdbWriter::Number, 12, 1}});
    // Filled in the same pass as the areas. A corner has no number of its own; it carries the key
    // of its area, so Hohes Moor gives four records with INDEX 0001.
    QdbWriter::QdbTableWriter vertices({kIndex, kEasting, kNorthing});
    for (const Area& a : kAreas) {
        // Works out the box round the outline. For Hohes Moor the corners span 1200 to 2600 north
        // and -3800 to -2100 east.
        double minN = a.outline.front().first, maxN = minN;
        double minE = a.outline.front().second, maxE = minE;
        for (const auto& [n, e] : a.outline) {
            minN = std::min(minN, n);
            maxN = std::max(maxN, n);
            minE = std::min(minE, e);
            maxE = std::max(maxE, e);
            vertices.AddRecord({a.key, east(e), north(n)});
        }
        // RE_WERT and HO_WERT take the middle of the box, not the centre of gravity: 1900 north
        // and -2950 east for Hohes Moor. For a strongly hollowed outline that point could lie
        // outside the area.
        areas.AddRecord({a.key, a.name, a.shortInfo, east((minE + maxE) / 2),
                         north((minN + maxN) / 2), east(minE), north(minN), east(maxE),
                         north(maxN)});
    }
    Write(areas, dataFolder, "NATURS_G.QDB", written);
    Write(vertices, dataFolder, "NATURS_B.QDB", written);
    return written;
}

} // namespace SampleData
