/*
 * Cuts files into base64 rows of one content table and lists them in an index table. A file's
 * INDEX is the number of its first row, counted from 1, and LENGTH its size in bytes, so the
 * content rows must stay in the order they were added. Both tables are filled in memory before
 * either is written.
 */
#include "QdbFileStoreWriter.h"

#include "platform/Numbers.h"

namespace QdbWriter {

std::string EncodeBase64(const uint8_t* data, size_t size) {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((size + 2) / 3 * 4);
    for (size_t i = 0; i < size; i += 3) {
        const size_t n = std::min<size_t>(3, size - i);
        uint32_t v = uint32_t(data[i]) << 16;
        if (n > 1)
            v |= uint32_t(data[i + 1]) << 8;
        if (n > 2)
            v |= data[i + 2];
        out.push_back(alphabet[(v >> 18) & 63]);
        out.push_back(alphabet[(v >> 12) & 63]);
        out.push_back(n > 1 ? alphabet[(v >> 6) & 63] : '=');
        out.push_back(n > 2 ? alphabet[v & 63] : '=');
    }
    return out;
}

size_t AddBase64Rows(QdbTableWriter& content, const std::vector<uint8_t>& bytes, size_t rowBytes) {
    size_t rows = 0;
    for (size_t at = 0; at < bytes.size(); at += rowBytes, ++rows)
        content.AddRecord({EncodeBase64(bytes.data() + at, std::min(rowBytes, bytes.size() - at))});
    return rows;
}

bool WriteFileStore(const std::filesystem::path& folder, const std::string& storeName,
                    const std::vector<StoredFile>& files, const FileStoreOptions& options) {
    QdbTableWriter index({{"PATHNAME", Text, 60}, {"INDEX", Number, 9}, {"LENGTH", Number, 9}});
    QdbTableWriter content({{"CONTENT", Text, options.contentWidth}});
    // Whole groups of 3 bytes keep the padding out of all rows but a file's last: width 76 gives
    // 57 bytes a row.
    const size_t rowBytes = options.contentWidth / 4 * 3;
    long long row = 1;
    for (const StoredFile& file : files) {
        index.AddRecord({file.pathName, Platform::FormatInt(row),
                         Platform::FormatInt(static_cast<long long>(file.bytes.size()))});
        // At width 76 a file of 100 bytes at row 1 takes two rows (57 and 43 bytes), so the next
        // starts at 3. An empty file takes none, and the next one shares its INDEX.
        row += static_cast<long long>(AddBase64Rows(content, file.bytes, rowBytes));
    }
    const WriteOptions byKey{options.codeword, options.recordsPerPage, 0, true};
    const WriteOptions asAdded{options.codeword, options.recordsPerPage, 0, false};
    return index.Write(folder / (storeName + "1.QDB"), byKey) &&
           content.Write(folder / (storeName + "2.QDB"), asAdded);
}

} // namespace QdbWriter
