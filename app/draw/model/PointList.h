#pragma once
// The points of a drawn element, in order. Each point keeps the coordinate kind it arrived in
// (map georeference for points placed with the mouse, the file's kind for points read from
// files); painters convert them when drawing.

#include "engine/vaskview32.h"

#include <memory>
#include <vector>

namespace UD4 {

class PointList {
public:
    std::unique_ptr<PointList> Clone() const { return std::make_unique<PointList>(*this); }

    int Count() const { return static_cast<int>(points_.size()); }
    // The point at index, which must be below the count.
    Coord Get(int index) const { return points_[static_cast<size_t>(index)]; }

    void Append(const Coord& point) { points_.push_back(point); }
    // Replaces the point at index; index = count appends. False for any other index.
    bool Set(int index, const Coord& point);
    // Inserts before the point at index; index = count appends. False for any other index.
    bool Insert(int index, const Coord& point);
    // False when there is no point at index.
    bool Remove(int index);
    void Clear() { points_.clear(); }

private:
    std::vector<Coord> points_;
};

} // namespace UD4
