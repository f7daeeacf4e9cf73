#pragma once
// An ordered set of disjoint closed ranges of point indexes. Ranges that overlap or touch merge
// into one, so a walk over the set meets every index once, in ascending order.

#include <map>

class RangeList_ULong {
public:
    // Adds [from, to]; nothing when from > to.
    void Insert(unsigned long from, unsigned long to);
    // Takes out the lowest range; false when the set is empty.
    bool TakeFirst(unsigned long& from, unsigned long& to);
    void Clear() { ranges_.clear(); }
    bool Empty() const { return ranges_.empty(); }
    // First index to last index.
    const std::map<unsigned long, unsigned long>& Ranges() const { return ranges_; }

private:
    std::map<unsigned long, unsigned long> ranges_;
};
