#include "RangeList.h"

#include <algorithm>
#include <iterator>

void RangeList_ULong::Insert(unsigned long from, unsigned long to) {
    if (from > to)
        return;
    // The first stored range that overlaps or touches [from, to]: the one before `from` when it
    // reaches at least to from - 1, else the first one starting after `from`.
    auto it = ranges_.upper_bound(from);
    if (it != ranges_.begin()) {
        const auto before = std::prev(it);
        if (before->second >= from || before->second + 1 == from)
            it = before;
    }
    while (it != ranges_.end() && (it->first <= to || it->first - 1 == to)) {
        from = std::min(from, it->first);
        to = std::max(to, it->second);
        it = ranges_.erase(it);
    }
    ranges_.emplace(from, to);
}

bool RangeList_ULong::TakeFirst(unsigned long& from, unsigned long& to) {
    if (ranges_.empty())
        return false;
    from = ranges_.begin()->first;
    to = ranges_.begin()->second;
    ranges_.erase(ranges_.begin());
    return true;
}
