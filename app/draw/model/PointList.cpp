/*
 * Index-checked edits of the point vector; a refused index leaves the list unchanged.
 */
#include "PointList.h"

namespace UD4 {

bool PointList::Set(int index, const Coord& point) {
    if (index < 0 || index > Count())
        return false;
    // With 3 points, index 3 has no element to assign yet.
    if (index == Count())
        points_.push_back(point);
    else
        points_[static_cast<size_t>(index)] = point;
    return true;
}

bool PointList::Insert(int index, const Coord& point) {
    if (index < 0 || index > Count())
        return false;
    points_.insert(points_.begin() + index, point);
    return true;
}

bool PointList::Remove(int index) {
    // Unlike in Insert, index = count is refused: erasing at end() is undefined.
    if (index < 0 || index >= Count())
        return false;
    points_.erase(points_.begin() + index);
    return true;
}

} // namespace UD4
