#pragma once
// The pages of the information browser in the sample data set: the one list of stored files that
// DATEN\INFO1.QDB and DATEN\INFO2.QDB hold. Every page the data set shows is added here.

#include "QdbFileStoreWriter.h"

#include <filesystem>
#include <vector>

namespace SampleData {

// "NoInfo.html" at the root, the last fallback of every topic page, the about page with its
// picture "About/talvora.gif" and the topic pages (TopInfoTables.h). Paths as the page table
// keys them (upper case).
std::vector<QdbWriter::StoredFile> InfoPages();

// A GIF picture (uncompressed codes, every pixel an index into the colour table).
std::vector<uint8_t> GifImage(int width, int height, const std::vector<uint8_t>& indexes,
                              const std::vector<uint32_t>& rgbColours);

// Writes the page tables into the data folder; throws std::runtime_error on failure.
void WriteInfoPages(const std::filesystem::path& dataFolder);

} // namespace SampleData
