#pragma once
// Writes database tables: the inverse of the table reader. Records are kept in the order of their
// first field (unsigned bytes); records with equal first fields stay in the order they were added.
// Used by the tests and by the sample data set builder.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace QdbWriter {

enum FieldType : uint8_t { Number = 3, Text = 7, Byte = 8 };

struct FieldSpec {
    std::string name;
    FieldType type;
    uint8_t width;
    uint8_t decimals = 0;
};

// Bytes a field takes in the record.
uint32_t StoredSize(const FieldSpec& field);

struct WriteOptions {
    std::string codeword;
    // Records per page, 1 ... 254; small values give trees of several levels.
    uint32_t recordsPerPage = 254;
    // 0 splits pages evenly; any other value splits them at random (seeded) places, which leaves
    // some pages part-filled and some children empty.
    uint32_t seed = 0;
    // Tables read only by number (the content rows of a file store) keep the order added.
    bool sortByKey = true;
};

class QdbTableWriter {
public:
    explicit QdbTableWriter(std::vector<FieldSpec> fields);

    uint32_t RecordLength() const { return recordLength_; }

    // One value per field: integers as decimal text, the rest as text, cut to the width and
    // zero-padded, or text fields blank-padded after PadTextsWithBlanks().
    void AddRecord(const std::vector<std::string>& values);
    // Text fields of the records added from now on are padded with blanks, as the data set's
    // tables pad them (for tables whose readers must meet the blanks).
    void PadTextsWithBlanks() { textPadding_ = ' '; }
    // A record already in stored form (RecordLength() bytes).
    void AddRawRecord(std::vector<uint8_t> record);
    // The records in key order.
    std::vector<std::vector<uint8_t>> SortedRecords() const;

    std::vector<uint8_t> Build(const WriteOptions& options) const;
    // Writes beside the target and renames it into place.
    bool Write(const std::filesystem::path& path, const WriteOptions& options) const;

private:
    std::vector<FieldSpec> fields_;
    uint32_t recordLength_ = 0;
    char textPadding_ = '\0';
    std::vector<std::vector<uint8_t>> records_;
};

// Scrambles one block in place so that the reader's descrambling gives it back.
void ScrambleBlock(std::vector<uint8_t>& block, const std::string& codeword);

// A damaged table: the writer's records (at most 254) in one root page whose child number
// `child` is the page itself and claims `claimed` records below it, zero-padded to at least
// `fileSize` bytes (room for more pages than the one).
std::vector<uint8_t> BuildSelfChildTable(const QdbTableWriter& writer, const std::string& codeword,
                                         uint32_t child, uint32_t claimed, size_t fileSize);

} // namespace QdbWriter
