#pragma once
// The trail tables of the sample data set, in DATEN: the hiking trails WANDER1.QDB (index),
// WANDER2.QDB (way points) and WANDER3.QDB (geometry and symbol pictures in base64 rows), and the
// cycling trails RADW1 ... RADW3 in the editions that carry the cycling page. Trails run along
// the valley's river and along the terrain's roads.

#include "Terrain.h"

#include "startup/editiondata/EditionData.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace SampleData {

struct TrailWayPoint {
    unsigned point;   // index into the trail's points
    std::string name; // Windows-1252
};

struct Trail {
    std::string key;
    std::string name;                              // Windows-1252
    uint32_t colour;                               // 0x00BBGGRR
    bool picture;                                  // with a symbol picture
    std::vector<std::pair<double, double>> points; // (easting, northing), Gauss-Krueger
    std::vector<TrailWayPoint> wayPoints;
};

struct TrailCategory {
    std::string key;  // the trail keys' first two characters
    std::string name; // Windows-1252
};

struct TrailSet {
    std::string dataName; // "WANDER" or "RADW"
    std::vector<TrailCategory> categories;
    std::vector<Trail> trails; // one key is a prefix of another
};

// The edition's trail sets: the hiking trails always, the cycling trails in the editions after
// 3, which carry the cycling page.
std::vector<TrailSet> TrailSets(const Terrain& terrain, const AppInit::EditionData& edition);

// The trail's symbol: a 72 x 72 bitmap file image.
std::vector<uint8_t> TrailPicture(const TrailSet& set, const Trail& trail);

// Writes the three tables of every set into the data folder; throws std::runtime_error on
// failure. Answers their paths relative to the data set's base folder.
std::vector<std::filesystem::path> WriteTrailTables(const std::filesystem::path& dataFolder,
                                                    const Terrain& terrain,
                                                    const AppInit::EditionData& edition);

} // namespace SampleData
