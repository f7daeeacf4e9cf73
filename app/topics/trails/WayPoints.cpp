/*
 * Reads a trail's way points from table 2 of its data set. Select finds the run and remembers its
 * first record and length, GoTo places the cursor inside it, and the getters then read the record
 * there.
 */
#include "WayPoints.h"

#include "TrailTableFiles.h"

#include "platform/Text.h"
#include "tables/DatabaseCodeword.h"

namespace Wanderweg {

WayPoints::WayPoints(const std::string& dataName)
    : file_(std::make_shared<QDB::QDBFile>(TrailTable(dataName, 2), DatabaseCodeword())),
      cursor_(file_), pointNum_(file_->FindField("POINTNUM")) {
    index_.Bind(cursor_, "INDEX");
    name_.Bind(cursor_, "NAME");
}

void WayPoints::Select(const std::string& key) {
    first_ = 0;
    count_ = 0;
    cursor_.FindKey(key.data(), key.size(), true);
    if (cursor_.IsEOF())
        return;
    first_ = cursor_.GetRecNo();
    const int32_t records = file_->GetRecordCount();
    // Record numbers start at 1, so the last one equals the record count.
    for (int32_t n = first_; n <= records; ++n) {
        if (!cursor_.SetRecNo(n) || Platform::TrimBlanks(index_.GetText()) != key)
            break;
        ++count_;
    }
}

bool WayPoints::GoTo(int32_t k) {
    if (k < 0 || k >= count_)
        return false;
    // With a first record of 5 and a count of 3, k = 2 is record 7.
    cursor_.SetRecNo(first_ + k);
    return true;
}

int32_t WayPoints::GetPointNum() {
    int32_t value = 0;
    if (pointNum_)
        pointNum_->GetInteger(cursor_, value);
    return value;
}

std::string WayPoints::GetName() {
    return Platform::TrimBlanks(name_.GetText());
}

} // namespace Wanderweg
