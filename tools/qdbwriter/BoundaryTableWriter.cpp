/*
 * Turns segments into table records by matching field names, so that a writer with fields left out
 * or reordered still gets the right value in each column. A segment is kept as its bounding box
 * plus a direction, which together still tell both ends.
 */
#include "BoundaryTableWriter.h"

#include "platform/Numbers.h"

#include <algorithm>
#include <cmath>

namespace QdbWriter {

BoundarySegment SegmentBetween(std::pair<double, double> a, std::pair<double, double> b) {
    const auto [ea, na] = a;
    const auto [eb, nb] = b;
    // Rising: the south end is the west end.
    const bool rising = (nb - na) * (eb - ea) >= 0;
    // (5, 10) to (8, 6) gives -4 * 3 < 0 and so direction 1; a level or upright segment gives 0
    // and counts as rising.
    return {std::min(na, nb), std::max(na, nb), std::min(ea, eb), std::max(ea, eb), rising ? 0 : 1};
}

std::vector<FieldSpec> BoundaryFields() {
    return {{"KEY", Number, 9},       {"MIN_H", Number, 12, 1}, {"MAX_H", Number, 12, 1},
            {"MIN_R", Number, 12, 1}, {"MAX_R", Number, 12, 1}, {"RICHTUNG", Number, 4}};
}

// fields_ must be copied before the move into table_, which relies on their order in the class.
BoundaryTableWriter::BoundaryTableWriter(std::vector<FieldSpec> fields)
    : fields_(fields), table_(std::move(fields)) {}

void BoundaryTableWriter::Add(const BoundarySegment& s) {
    std::vector<std::string> values;
    for (const FieldSpec& field : fields_) {
        // The key drops the fraction: 5500123.9 gives 5500123.
        if (field.name == "KEY")
            values.push_back(Platform::FormatInt(static_cast<int64_t>(std::trunc(s.maxNorthing))));
        else if (field.name == "MIN_H")
            values.push_back(Platform::FormatFixed(s.minNorthing, 1));
        else if (field.name == "MAX_H")
            values.push_back(Platform::FormatFixed(s.maxNorthing, 1));
        else if (field.name == "MIN_R")
            values.push_back(Platform::FormatFixed(s.minEasting, 1));
        else if (field.name == "MAX_R")
            values.push_back(Platform::FormatFixed(s.maxEasting, 1));
        else if (field.name == "RICHTUNG")
            values.push_back(Platform::FormatInt(s.direction));
        else
            values.emplace_back();
    }
    table_.AddRecord(values);
}

} // namespace QdbWriter
