#pragma once
// The way points of a trail data set, NAME2.QDB: one record per way point (INDEX the trail key,
// POINTNUM the index of the trail point where it lies, NAME), sorted by trail key, the records
// of one trail consecutive.

#include "tables/QDBFields.h"
#include "tables/QDBRecords.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Wanderweg {

class WayPoints {
public:
    explicit WayPoints(const std::string& dataName);

    // The trail's way points: the run of consecutive records, from the first one at or above the
    // key, whose INDEX is the key. Records of the trail after another trail's are not met.
    void Select(const std::string& key);
    // Record number of the selected trail's first way point (0 when the search ended beyond the
    // last record) and how many follow.
    int32_t GetFirst() const { return first_; }
    int32_t GetCount() const { return count_; }
    // Positions on way point k (0-based); false when k is not below the count.
    bool GoTo(int32_t k);
    // POINTNUM and NAME (trimmed) of the way point positioned on.
    int32_t GetPointNum();
    std::string GetName();

private:
    std::shared_ptr<QDB::QDBFile> file_;
    QDB::QDBRecords cursor_;
    QDB::AnsiStringField index_;
    QDB::AnsiStringField name_;
    const QDB::RowField* pointNum_;
    int32_t first_ = 0;
    int32_t count_ = 0;
};

} // namespace Wanderweg
