#pragma once
// Writes a boundary table: one record per straight segment, its northing key (the segment's
// largest northing in whole metres, 4 bytes), its bounding box MIN_H, MAX_H, MIN_R, MAX_R and the
// direction RICHTUNG. Values go in as text, so that a test can write any value, damaged ones
// included, and leave fields out.

#include "QdbTableWriter.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace QdbWriter {

struct BoundarySegment {
    double minNorthing = 0, maxNorthing = 0, minEasting = 0, maxEasting = 0;
    // 0: from (minNorthing, minEasting) to (maxNorthing, maxEasting); 1: from (maxNorthing,
    // minEasting) to (minNorthing, maxEasting).
    int direction = 0;
};

// The segment between two Gauss-Krueger points (easting, northing).
BoundarySegment SegmentBetween(std::pair<double, double> a, std::pair<double, double> b);

// KEY, MIN_H, MAX_H, MIN_R, MAX_R, RICHTUNG.
std::vector<FieldSpec> BoundaryFields();

class BoundaryTableWriter {
public:
    explicit BoundaryTableWriter(std::vector<FieldSpec> fields = BoundaryFields());

    // The segment's values for the writer's fields.
    void Add(const BoundarySegment& segment);
    // One value per field, as it is.
    void AddValues(const std::vector<std::string>& values) { table_.AddRecord(values); }
    bool Write(const std::filesystem::path& path, const WriteOptions& options) const {
        return table_.Write(path, options);
    }

private:
    std::vector<FieldSpec> fields_;
    QdbTableWriter table_;
};

} // namespace QdbWriter
