#include "PlaceTables.h"

#include "Terrain.h"

#include "QdbTableWriter.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "tables/DatabaseCodeword.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace SampleData {

namespace {

struct Row {
    std::string key; // the name in upper case
    std::string ort;
    std::string ortsTeil;
    std::string gebiet;
    double easting = 0;
    double northing = 0;
    size_t related = 0; // index into the other table's rows
};

// The parts of every municipality and their distance north of its centre in metres.
struct PartSpec {
    const char* name;
    double shift;
};
constexpr PartSpec kParts[] = {{"Nord", 400},
                               {"S\xFC"
                                "d",
                                -400}};

// Record numbers in key order, as the table stores the rows (equal keys keep their order).
std::vector<int> RecordNumbers(const std::vector<Row>& rows) {
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return rows[a].key < rows[b].key; });
    std::vector<int> numbers(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        numbers[order[i]] = int(i) + 1;
    return numbers;
}

void Write(const std::filesystem::path& file, const std::vector<Row>& rows,
           const std::vector<int>& otherNumbers) {
    QdbWriter::QdbTableWriter writer({{"NAME", QdbWriter::Text, 32},
                                      {"ORT", QdbWriter::Text, 32},
                                      {"ORTS_TEIL", QdbWriter::Text, 32},
                                      {"GEBIET_SCHL", QdbWriter::Text, 12},
                                      {"RELATION", QdbWriter::Number, 4},
                                      {"R_WERT", QdbWriter::Number, 10, 1},
                                      {"H_WERT", QdbWriter::Number, 10, 1}});
    for (const Row& row : rows)
        writer.AddRecord(
            {row.key, row.ort, row.ortsTeil, row.gebiet, std::to_string(otherNumbers[row.related]),
             Platform::FormatFixed(row.easting, 1), Platform::FormatFixed(row.northing, 1)});
    if (!writer.Write(file, {DatabaseCodeword()}))
        throw std::runtime_error("Ortstabelle nicht geschrieben: " + file.string());
}

} // namespace

std::vector<std::filesystem::path> WritePlaceTables(const std::filesystem::path& dataFolder,
                                                    const Terrain& terrain) {
    // Every town is a municipality with a northern and a southern part, 400 m from its centre;
    // a municipality relates to its northern part.
    std::vector<Row> municipalities;
    std::vector<Row> parts;
    for (const Place& place : terrain.Places()) {
        const size_t index = municipalities.size();
        const std::string gebiet = "0811" + std::to_string(1000 + index);
        municipalities.push_back({Platform::UpperAnsi(place.name), place.name, "", gebiet,
                                  place.easting, place.northing, parts.size()});
        for (const auto& [part, shift] : kParts) {
            const std::string name = place.name + " " + part;
            parts.push_back({Platform::UpperAnsi(name), place.name, name, gebiet, place.easting,
                             place.northing + shift, index});
        }
    }
    Write(dataFolder / "WOPLA1.QDB", municipalities, RecordNumbers(parts));
    Write(dataFolder / "WOPLA2.QDB", parts, RecordNumbers(municipalities));
    return {"WOPLA1.QDB", "WOPLA2.QDB"};
}

} // namespace SampleData
