#pragma once
// The symbol icons of the sample data set: small bitmaps of our own, drawn here, for the symbol
// folder SYMBOLE. Their names start with a number that orders them and that hints leave out.

#include <filesystem>
#include <vector>

namespace SampleData {

// Writes the icons into base/SYMBOLE, which exists; answers the files relative to the base.
// Throws std::runtime_error when a file cannot be written.
std::vector<std::filesystem::path> WriteSymbolIcons(const std::filesystem::path& base);

} // namespace SampleData
