#pragma once
// The place tables of the sample data set: DATEN\WOPLA1.QDB (municipalities) and
// DATEN\WOPLA2.QDB (their parts), built from the terrain's towns.

#include <filesystem>
#include <vector>

namespace SampleData {

class Terrain;

// Writes both tables into the data folder and answers their names; throws std::runtime_error on
// failure.
std::vector<std::filesystem::path> WritePlaceTables(const std::filesystem::path& dataFolder,
                                                    const Terrain& terrain);

} // namespace SampleData
