#pragma once
// The tourist-information table of the sample data set, DATEN\TOPINFO3.QDB, and the information
// pages of its objects in the folder "TopInfo/" of the page tables.

#include "QdbFileStoreWriter.h"
#include "startup/editiondata/EditionData.h"

#include <filesystem>
#include <string>
#include <vector>

namespace SampleData {

// One object of the table; `page` is false for the one object whose page is missing, so that
// the page's fallback "TopInfo/NoInfo.html" shows.
struct TopInfoObject {
    std::string key;
    std::string name;      // Windows-1252
    std::string shortInfo; // Windows-1252
    double north;          // metres from the edition's start centre
    double east;
    bool page = true;
};

const std::vector<TopInfoObject>& TopInfoObjects();

// "TOPINFO/<KEY>.HTML" of every object that has a page, and "TOPINFO/NOINFO.HTML".
std::vector<QdbWriter::StoredFile> TopInfoPages();

// Writes TOPINFO3.QDB into the data folder: the categories " 01" to " 12" and the objects around
// the edition's start centre. Throws std::runtime_error on failure; answers the file's path
// relative to the data set's base folder.
std::filesystem::path WriteTopInfoTable(const std::filesystem::path& dataFolder,
                                        const AppInit::EditionData& edition);

} // namespace SampleData
