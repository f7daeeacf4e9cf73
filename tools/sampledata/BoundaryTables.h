#pragma once
// The boundary tables of the sample data set, in DATEN: GRENZ1.QDB (district boundaries),
// GRENZ2.QDB (associations of municipalities) and GRENZ3.QDB (municipal boundaries), one record
// per straight segment. West of 7.5 degrees east the segments are in Gauss-Krueger zone 2, east
// of it in zone 3, as the districts' own surveys keep them; the overview map of the start centre
// reaches across.
//
// The painter finds a window's segments by two properties the tables are written with: the key is
// each segment's largest northing, so a search from the window's minimum northing on finds the
// segments reaching into it from the south; and no segment spans more than the painter's margin
// (4.5 km) in northing, so a walk that stops that far north of the window misses none. Longer
// segments are split.

#include "Terrain.h"

#include <filesystem>
#include <vector>

namespace SampleData {

// Writes the three tables of the terrain; answers their paths relative to the base folder.
std::vector<std::filesystem::path> WriteBoundaryTables(const std::filesystem::path& dataFolder,
                                                       const Terrain& terrain);

} // namespace SampleData
