#pragma once
// What differs between the four data sets, as plain data: the files, the start centre and the
// towns of the catalogue, and the map-sequence entries built from them. The edition classes and
// the sample data set builder both read it from here.

#include "KartenfolgeInfo.h"

#include <array>
#include <string>
#include <vector>

namespace AppInit {

struct EditionData {
    int Number = 0;
    std::string MainMapFile;
    std::string NavMapFile;
    // Gauss-Krueger: x is the northing, y the easting with its zone prefix.
    double StartX = 0;
    double StartY = 0;
    std::vector<std::string> Towns;
};

// Editions in the order data detection tries their main map files.
inline constexpr std::array<int, 4> kEditionNumbers{3, 5, 2, 1};

// Null for a number that is no edition.
const EditionData* FindEditionData(int number);

// The frame colour of every sequence entry on the overview page (cyan).
inline constexpr uint32_t kSequenceFrameColor = 0x00FFFF00;

// The three fixed entries: relief map, overview map, the edition's main map.
std::vector<Modul::Kartenfolge::Info> FixedMapSequence(const std::string& mainMapFile,
                                                       const std::string& navMapFile);
// The catalogue built on the main map's entry: first one aerial photograph per town, then one
// town map per town, then the mosaic of aerial pictures around the start centre.
std::vector<Modul::Kartenfolge::Info> CatalogueEntries(const Modul::Kartenfolge::Info& mainEntry,
                                                       const std::vector<std::string>& towns);
// Fixed entries and catalogue of one edition.
std::vector<Modul::Kartenfolge::Info> MapSequenceOf(const EditionData& edition);

} // namespace AppInit
