#pragma once
// Small drawings of the sample data set near the start centre, for loading on the drawing page:
// in the overlay format a circular walk (a line) and a lake (an area) with its bathing spot (a
// circle); written through the GPX saver a day's tour with its waypoints.

#include <filesystem>
#include <vector>

namespace SampleData {

class Terrain;

// Writes Rundweg.qnt, Badesee.qnt and Tagestour.gpx into the data folder; answers their paths
// relative to the data set's base folder. The geodetic registry must be built.
std::vector<std::filesystem::path> WriteDrawings(const std::filesystem::path& dataFolder,
                                                 const Terrain& terrain);

} // namespace SampleData
