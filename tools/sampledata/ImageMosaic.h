#pragma once
// The data set's mosaic of image sheets: four aerial pictures of one square kilometre each,
// written as BMP files around a point, and the sheet list Mosaik.QMF that joins them into one
// map of the map sequence.

#include "Terrain.h"

#include <filesystem>
#include <vector>

namespace SampleData {

// Writes the sheets and the list into `folder` (below the base folder `base`) around the
// Gauss-Krueger point; `shrink` divides the sheets' pixels across. Answers the files written,
// relative to `base`; throws std::runtime_error on failure.
std::vector<std::filesystem::path> WriteImageMosaic(const std::filesystem::path& base,
                                                    const std::filesystem::path& folder,
                                                    const Terrain& terrain, double easting,
                                                    double northing, int shrink);

} // namespace SampleData
