#pragma once
// The address table of the sample data set, DATEN\ADRESSEN.QDB: streets and house numbers laid
// out around the towns of the main map, towns and streets with and without umlauts.

#include "Terrain.h"

#include <filesystem>
#include <vector>

namespace SampleData {

// Writes the table of the towns into the data folder; throws std::runtime_error on failure.
void WriteAddresses(const std::filesystem::path& dataFolder, const std::vector<Place>& towns);

} // namespace SampleData
