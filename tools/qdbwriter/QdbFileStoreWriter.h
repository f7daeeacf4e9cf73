#pragma once
// Writes a file store: the index table <name>1.QDB (PATHNAME, INDEX, LENGTH) and the content
// table <name>2.QDB whose CONTENT rows hold the files in base64, each file in consecutive rows.

#include "QdbTableWriter.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace QdbWriter {

struct StoredFile {
    std::string pathName;
    std::vector<uint8_t> bytes;
};

// Standard base64 with "=" padding.
std::string EncodeBase64(const uint8_t* data, size_t size);

// Appends the bytes to a table of one CONTENT field as base64 rows of `rowBytes` bytes each (the
// last one shorter); answers the number of rows added.
size_t AddBase64Rows(QdbTableWriter& content, const std::vector<uint8_t>& bytes, size_t rowBytes);

struct FileStoreOptions {
    std::string codeword;
    // Width of the CONTENT field; each row holds width / 4 * 4 characters.
    uint8_t contentWidth = 76;
    uint32_t recordsPerPage = 254;
};

bool WriteFileStore(const std::filesystem::path& folder, const std::string& storeName,
                    const std::vector<StoredFile>& files, const FileStoreOptions& options);

} // namespace QdbWriter
