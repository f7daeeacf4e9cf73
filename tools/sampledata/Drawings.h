#pragma once
// Small drawings of the sample data set near the start centre, for loading on the drawing page:
// in the overlay format a circular walk (a line, with one of the data set's map files attached as
// its document) and a lake (an area) with its bathing spot (a circle); written through the
// program's GPX saver a day's tour with its waypoints; in the OVL format, written through the
// program's saver, an outing with one object of each kind that format holds; a shapefile of paths
// with its table; a receiver's recording of a walk across the main map (NMEA, GGA and RMC at
// 1 Hz), to import on the drawing page and to play back on the GPS panel.

#include <filesystem>
#include <vector>

namespace SampleData {

class Terrain;

// Writes Rundweg.qnt, Badesee.qnt, Tagestour.gpx, Ausflug.ovl, Wege.shp (with its index, table
// and code page file) and Spaziergang.nme into the data folder; answers their paths relative to
// the data set's base folder. The walk's attribute "Karte" names `mapDocument`, an absolute path.
// The geodetic registry must be built.
std::vector<std::filesystem::path> WriteDrawings(const std::filesystem::path& dataFolder,
                                                 const Terrain& terrain,
                                                 const std::filesystem::path& mapDocument);

// Writes the file store "VEKTOR" (VEKTOR1.QDB, VEKTOR2.QDB) into the data folder: drawings in
// the overlay format of view points, brooks and woods round the centre, and an empty one;
// answers the tables' paths relative to the base folder.
std::vector<std::filesystem::path> WriteVectorStore(const std::filesystem::path& dataFolder,
                                                    const Terrain& terrain);

} // namespace SampleData
