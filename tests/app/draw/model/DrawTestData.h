#pragma once
// The data set every drawing test runs against: a base folder whose symbol folder holds a few
// good icons among files that must not become icons. The folder set loads from it once per
// process, so every test sees the same icons (and those other tests added since).

#include <filesystem>
#include <string>

namespace DrawTestData {

// The good icons of the symbol folder, in the order the folder set holds them.
inline const std::string kFolderIcons[] = {"010Kirche.BMP", "020baum.bmp", "Zeichen.png"};

// The base folder of the data set.
const std::filesystem::path& BaseFolder();
// A folder for a test's own files, outside the symbol folder.
const std::filesystem::path& ScratchFolder();

// Writes a picture with ImageMagick: `convert <arguments> <path>`; false when that fails.
bool Convert(const std::string& arguments, const std::filesystem::path& path);

} // namespace DrawTestData
