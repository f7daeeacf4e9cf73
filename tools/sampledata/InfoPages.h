#pragma once
// The pages of the information browser in the sample data set: the one list of stored files that
// DATEN\INFO1.QDB and DATEN\INFO2.QDB hold. Every page the data set shows is added here.

#include "QdbFileStoreWriter.h"
#include "startup/editiondata/EditionData.h"

#include <filesystem>
#include <vector>

namespace SampleData {

// "NoInfo.html" at the root, the last fallback of every topic page, the about page with its
// picture "About/talvora.gif", the legend "Legende/legende_oben.html", the product texts
// below "Talvora/" and the topic pages (TopInfoTables.h). Paths as the page table keys them
// (upper case).
std::vector<QdbWriter::StoredFile> InfoPages();
// With the product text whose "map" links lead to places around the edition's start centre.
std::vector<QdbWriter::StoredFile> InfoPages(const AppInit::EditionData& edition);

// A GIF picture (uncompressed codes, every pixel an index into the colour table).
std::vector<uint8_t> GifImage(int width, int height, const std::vector<uint8_t>& indexes,
                              const std::vector<uint32_t>& rgbColours);

// Writes the page tables and the tree of product texts, ATLAS.QDB, into the data folder; throws
// std::runtime_error on failure.
void WriteInfoPages(const std::filesystem::path& dataFolder, const AppInit::EditionData& edition);

} // namespace SampleData
