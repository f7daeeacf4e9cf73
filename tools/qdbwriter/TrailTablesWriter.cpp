/*
 * Gathers a trail data set in three tables in memory and writes them out together. Content rows
 * are counted as they are added, so that Store can answer the row where a file begins, which a
 * caller can put into an index record. No table reaches the disk before Write.
 */
#include "TrailTablesWriter.h"

#include "QdbFileStoreWriter.h"

#include <bit>
#include <cstdint>

namespace QdbWriter {

std::vector<uint8_t> TrailGeometry(const std::vector<std::pair<double, double>>& points) {
    std::vector<uint8_t> bytes;
    bytes.reserve(points.size() * 16);
    for (const auto& [easting, northing] : points)
        for (const double value : {easting, northing}) {
            const auto bits = std::bit_cast<uint64_t>(value);
            // Shifting fixes the order, lowest byte first, whatever the host's own: 1.0 gives six
            // zero bytes, then F0 and 3F.
            for (int i = 0; i < 8; ++i)
                bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
        }
    return bytes;
}

std::vector<FieldSpec> TrailTablesWriter::IndexFields() {
    return {{"INDEX", Text, 8},         {"NAME", Text, 48},       {"RE_WERT", Number, 12, 1},
            {"HO_WERT", Number, 12, 1}, {"FIRSTREC", Number, 9},  {"LENGTH", Number, 9},
            {"COLOR", Number, 9},       {"PIC_FIRST", Number, 9}, {"PIC_LEN", Number, 9}};
}

TrailTablesWriter::TrailTablesWriter(std::vector<FieldSpec> indexFields)
    : index_(std::move(indexFields)),
      wayPoints_({{"INDEX", Text, 8}, {"POINTNUM", Number, 9}, {"NAME", Text, 40}}),
      content_({{"CONTENT", Text, kContentWidth}}) {}

long long TrailTablesWriter::Store(const std::vector<uint8_t>& bytes) {
    // Rows count from 1: with five rows there already, the file starts at row 6.
    const long long first = rows_ + 1;
    rows_ += static_cast<long long>(AddBase64Rows(content_, bytes, kContentWidth / 4 * 3));
    return first;
}

void TrailTablesWriter::AddContentRow(const std::string& row) {
    content_.AddRecord({row});
    ++rows_;
}

void TrailTablesWriter::AddTrail(const std::vector<std::string>& values) {
    index_.AddRecord(values);
}

void TrailTablesWriter::AddWayPoint(const std::string& key, const std::string& pointNum,
                                    const std::string& name) {
    wayPoints_.AddRecord({key, pointNum, name});
}

bool TrailTablesWriter::Write(const std::filesystem::path& dataFolder, const std::string& dataName,
                              const std::string& codeword, bool sortWayPoints) const {
    const WriteOptions byKey{codeword};
    // Sorting would move the content rows away from the numbers that Store answered.
    const WriteOptions asAdded{codeword, 254, 0, false};
    // The first table that fails ends the chain: later ones are not written, earlier ones stay in
    // place.
    return index_.Write(dataFolder / (dataName + "1.QDB"), byKey) &&
           wayPoints_.Write(dataFolder / (dataName + "2.QDB"), sortWayPoints ? byKey : asAdded) &&
           content_.Write(dataFolder / (dataName + "3.QDB"), asAdded);
}

} // namespace QdbWriter
