#pragma once
// Two small drawings of the sample data set in the overlay format, near the start centre: a
// circular walk (a line) and a lake (an area) with its bathing spot (a circle), for loading on
// the drawing page.

#include <filesystem>
#include <vector>

namespace SampleData {

class Terrain;

// Writes Rundweg.qnt and Badesee.qnt into the data folder; answers their paths relative to the
// data set's base folder.
std::vector<std::filesystem::path> WriteDrawings(const std::filesystem::path& dataFolder,
                                                 const Terrain& terrain);

} // namespace SampleData
