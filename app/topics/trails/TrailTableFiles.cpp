/*
 * Builds a table's path from set name and number: "X" and 2 give X2.QDB in the data folder.
 */
#include "TrailTableFiles.h"

#include "frame/Paths.h"

namespace Wanderweg {

std::filesystem::path TrailTable(const std::string& dataName, int number) {
    const Singletons::Paths& paths = Singletons::Paths::Instance();
    return paths.File(paths.GetDataDir() + dataName + std::to_string(number) + ".QDB")
        .value_or(std::filesystem::path());
}

} // namespace Wanderweg
