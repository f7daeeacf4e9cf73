#pragma once
// Builds the sample data set of one edition: the folders KARTEN, DATEN, BILDER and SYMBOLE under
// a base folder, every map of the edition's map sequence, the navigation maps, the height grids
// dgm2.vsk and dgm3.vsk, the pages of the information browser (InfoPages.h) and three drawings
// (Drawings.h). The new folders replace those of a data set already there, of any edition, once
// they are complete; nothing else in the base folder is touched.

#include <filesystem>
#include <string>
#include <vector>

namespace SampleData {

struct Options {
    int edition = 5;
    // Every picture an eighth as wide and high, over the same ground: for quick tests.
    bool tiny = false;
};

// The files written, relative to the base folder; throws std::runtime_error on failure.
std::vector<std::filesystem::path> BuildSampleDataSet(const std::filesystem::path& base,
                                                      const Options& options);

} // namespace SampleData
