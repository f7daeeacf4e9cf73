#include "BoundaryTables.h"

#include "BoundaryTableWriter.h"
#include "map/transid/Transid.h"
#include "tables/DatabaseCodeword.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace SampleData {

namespace {

namespace fs = std::filesystem;

// The boundary between zones 2 and 3.
constexpr double kZoneMeridian = 7.5;
// The painter looks 4.5 km north of the window for segments reaching into it; pieces are cut
// shorter, so that turning them into the other zone keeps them within that.
constexpr double kMargin = 4000.0;

using Line = std::vector<std::pair<double, double>>;

// A point of the terrain's zone converted into another zone.
std::pair<double, double> ToZone(double easting, double northing, uint32_t system, int zone) {
    const Transid::CoordRecord from{Transid::GaussKruegerDHDN, 0, easting, northing, 0, 0};
    Transid::CoordRecord to{system, zone, 0, 0, 0, 0};
    if (!Transid::Transform(from, to))
        throw std::runtime_error("Keine Umrechnung einer Grenze");
    return {to.x, to.y};
}

// The zone whose meridian strip holds the point: 2 west of 7.5 degrees east, else 3.
int ZoneAt(double easting, double northing) {
    return ToZone(easting, northing, Transid::GeographicDHDN, 0).first < kZoneMeridian ? 2 : 3;
}

// A wavy line from one point to another of the terrain's zone, a vertex every `step` metres.
Line Wavy(double e0, double n0, double e1, double n1, double step, double amplitude, int seed) {
    const double length = std::hypot(e1 - e0, n1 - n0);
    const int count = std::max(2, static_cast<int>(length / step));
    const double ne = -(n1 - n0) / length, nn = (e1 - e0) / length;
    Line line;
    for (int i = 0; i <= count; ++i) {
        const double t = static_cast<double>(i) / count;
        const double wave =
            amplitude * (std::sin(t * 11 + seed) + 0.5 * std::sin(t * 29 + 2 * seed));
        line.emplace_back(e0 + (e1 - e0) * t + ne * wave, n0 + (n1 - n0) * t + nn * wave);
    }
    return line;
}

// A closed ring round a point.
Line Ring(double e, double n, double radius, int seed) {
    Line line;
    for (int i = 0; i <= 36; ++i) {
        const double angle = 2 * std::numbers::pi * i / 36;
        const double r = radius * (1 + 0.15 * std::sin(3 * angle + seed));
        line.emplace_back(e + r * std::cos(angle), n + r * std::sin(angle));
    }
    return line;
}

void Append(QdbWriter::BoundaryTableWriter& table, const Line& line) {
    for (size_t i = 1; i < line.size(); ++i) {
        // Longer segments are cut into equal pieces, each within the margin in northing.
        const auto [e0, n0] = line[i - 1];
        const auto [e1, n1] = line[i];
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(n1 - n0) / kMargin)));
        for (int k = 0; k < pieces; ++k) {
            const double ea = e0 + (e1 - e0) * k / pieces, na = n0 + (n1 - n0) * k / pieces;
            const double eb = e0 + (e1 - e0) * (k + 1) / pieces;
            const double nb = n0 + (n1 - n0) * (k + 1) / pieces;
            // Each piece goes into the zone of its western end.
            const int zone = ea < eb ? ZoneAt(ea, na) : ZoneAt(eb, nb);
            table.Add(QdbWriter::SegmentBetween(ToZone(ea, na, Transid::GaussKruegerDHDN, zone),
                                                ToZone(eb, nb, Transid::GaussKruegerDHDN, zone)));
        }
    }
}

} // namespace

std::vector<fs::path> WriteBoundaryTables(const fs::path& dataFolder, const Terrain& terrain) {
    const double e0 = terrain.CentreEasting();
    const double n0 = terrain.CentreNorthing();
    QdbWriter::BoundaryTableWriter levels[3];
    // Districts: a north-south boundary west of the centre, across the zone boundary, and an
    // east-west one north of it, across the whole overview map.
    Append(levels[0], Wavy(e0 - 19000, n0 - 38000, e0 - 21000, n0 + 38000, 900, 1500, 1));
    Append(levels[0], Wavy(e0 - 40000, n0 + 12000, e0 + 40000, n0 + 11000, 900, 1200, 2));
    // Associations of municipalities: two more lines and a ring round the centre.
    Append(levels[1], Wavy(e0 + 9000, n0 - 38000, e0 + 11000, n0 + 11000, 700, 900, 3));
    Append(levels[1], Wavy(e0 - 40000, n0 - 9000, e0 + 40000, n0 - 10000, 700, 900, 4));
    Append(levels[1], Ring(e0, n0, 6500, 5));
    // Municipalities: a ring round every place, and a long straight line from south to north
    // that crosses the zone boundary as one segment cut into pieces.
    int seed = 6;
    for (const Place& place : terrain.Places())
        Append(levels[2],
               Ring(place.easting, place.northing, std::max(1800.0, place.radius * 3), seed++));
    Append(levels[2], Line{{e0 - 24000, n0 - 30000}, {e0 - 16000, n0 + 30000}});
    std::vector<fs::path> written;
    for (int level = 0; level < 3; ++level) {
        const std::string name = "GRENZ" + std::to_string(level + 1) + ".QDB";
        if (!levels[level].Write(dataFolder / name, {DatabaseCodeword()}))
            throw std::runtime_error("Die Tabelle " + name + " lässt sich nicht schreiben");
        written.push_back(fs::path("DATEN") / name);
    }
    return written;
}

} // namespace SampleData
