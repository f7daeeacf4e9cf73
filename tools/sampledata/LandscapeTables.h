#pragma once
// The landscape's topic tables of the sample data set, in DATEN: the mountains BERGE1.QDB, the
// rescue points RETTUNG.QDB, the boundary stones RITTERST.QDB and the protected areas
// NATURS_G.QDB with their outlines NATURS_B.QDB, all around the edition's start centre.

#include "startup/editiondata/EditionData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace SampleData {

struct Mountain {
    std::string key;
    std::string name; // Windows-1252
    int decimetres;
    double north; // metres from the edition's start centre
    double east;
};

// The last mountain lies beyond the overview map.
const std::vector<Mountain>& Mountains();

// Writes the five tables into the data folder; throws std::runtime_error on failure. Answers
// their paths relative to the data set's base folder.
std::vector<std::filesystem::path> WriteLandscapeTables(const std::filesystem::path& dataFolder,
                                                        const AppInit::EditionData& edition);

} // namespace SampleData
