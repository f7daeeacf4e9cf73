#pragma once
// The files of a trail data set's tables.

#include <filesystem>
#include <string>

namespace Wanderweg {

// The file of the table <data folder><dataName><number>.QDB; empty when it is not there.
std::filesystem::path TrailTable(const std::string& dataName, int number);

} // namespace Wanderweg
