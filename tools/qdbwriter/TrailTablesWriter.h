#pragma once
// Writes the three tables of a trail data set NAME: NAME1.QDB the trail index, NAME2.QDB the way
// points, NAME3.QDB the content rows that hold the trails' geometry and pictures in base64.
// Records are added with their values as text, so that a test can write any value, damaged ones
// included.

#include "QdbTableWriter.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace QdbWriter {

// A trail's geometry as stored: each point (easting, northing) as two little-endian doubles.
std::vector<uint8_t> TrailGeometry(const std::vector<std::pair<double, double>>& points);

class TrailTablesWriter {
public:
    // INDEX, NAME, RE_WERT, HO_WERT, FIRSTREC, LENGTH, COLOR, PIC_FIRST, PIC_LEN.
    static std::vector<FieldSpec> IndexFields();
    // CONTENT rows of 76 characters, 57 bytes each.
    static constexpr uint8_t kContentWidth = 76;

    // Index fields other than the usual ones (to leave some out).
    explicit TrailTablesWriter(std::vector<FieldSpec> indexFields = IndexFields());

    // Appends a file to the content rows, from a row of its own; answers its first row.
    long long Store(const std::vector<uint8_t>& bytes);
    // Appends content rows as they are (for rows that are no base64 of a file).
    void AddContentRow(const std::string& row);
    // An index record, one value per index field.
    void AddTrail(const std::vector<std::string>& values);
    // A way point: INDEX, POINTNUM, NAME.
    void AddWayPoint(const std::string& key, const std::string& pointNum, const std::string& name);

    // The way-point table keeps the order added with `sortWayPoints` false.
    bool Write(const std::filesystem::path& dataFolder, const std::string& dataName,
               const std::string& codeword, bool sortWayPoints = true) const;

private:
    QdbTableWriter index_;
    QdbTableWriter wayPoints_;
    QdbTableWriter content_;
    long long rows_ = 0;
};

} // namespace QdbWriter
