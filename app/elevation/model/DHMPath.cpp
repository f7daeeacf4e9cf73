#include "DHMPath.h"

#include <algorithm>
#include <cmath>

namespace {

Coord Between(const Coord& from, const Coord& to, double t, DWORD zone) {
    return {VSK_KIND_GK, zone, from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
}

// A geographic point in Gauss-Krueger coordinates of the zone (0: its own zone). Geographic
// Bessel points always convert.
Coord GaussKrueger(double longitude, double latitude, DWORD zone) {
    const Coord geographic{VSK_KIND_BESSEL, 0, longitude, latitude};
    Coord out{VSK_KIND_GK, zone, 0, 0};
    VSK_TransformCoords(&geographic, &out);
    return out;
}

// Zone z reaches from 3z - 1.5 to 3z + 1.5 degrees east; the last one ends round the globe.
constexpr double kLastZone = 120;

// The zone a Gauss-Krueger easting carries in its millions. None (0) for an easting that is no
// number and west of 1.5 degrees east: the walk takes zone 0 for "no zone", and a negative
// zone has no number at all.
DWORD ZoneOf(double easting) {
    const double zone = std::floor(easting * 0.000001);
    return zone >= 1 && zone <= kLastZone ? DWORD(zone) : 0;
}

} // namespace

bool DHM_Path::AddPoint(const Coord& point) {
    Coord geographic{VSK_KIND_BESSEL, 0, 0, 0};
    if (!VSK_TransformCoords(&point, &geographic))
        return false;
    // The walk counts in zones: a point in none cannot be walked to.
    if (ZoneOf(GaussKrueger(geographic.x, geographic.y, 0).y) == 0)
        return false;
    // The walk that measures the new point reads the distances of the whole path: until its
    // own is known the point holds its predecessor's.
    points_.push_back(
        {geographic.x, geographic.y, points_.empty() ? 0.0f : points_.back().distance});
    if (points_.size() > 1)
        points_.back().distance = MeasureLastPoint();
    // A distance beyond a float's range would make every position along the path no number.
    if (!std::isfinite(points_.back().distance)) {
        points_.pop_back();
        return false;
    }
    return true;
}

float DHM_Path::MeasureLastPoint() const {
    DHM_PathWalker walker;
    walker.Start(*this, 0, points_.size() - 2);
    double distance = points_[points_.size() - 2].distance;
    Coord previous = walker.Output();
    for (;;) {
        // The crossing in the new zone is the same place as the one before it.
        const bool sameplace = walker.State() == 0;
        walker.Step();
        if (walker.AtEnd())
            break;
        const Coord& here = walker.Output();
        if (!sameplace)
            distance += std::hypot(here.x - previous.x, here.y - previous.y);
        previous = here;
    }
    return float(distance);
}

bool DHM_Path::PointAtDistance(double distance, Coord& out) const {
    if (points_.empty())
        return false;
    // The first point not below the distance, and the one before it.
    const auto it =
        std::lower_bound(points_.begin(), points_.end(), distance,
                         [](const DHM_Point& p, double d) { return double(p.distance) < d; });
    const size_t last = points_.size() - 1;
    const size_t lo = it == points_.end() ? last : size_t(it - points_.begin());
    const size_t b = it != points_.end() && lo > 0 ? lo - 1 : lo;
    const DHM_Point& from = points_[b];
    const DHM_Point& to = points_[lo];
    out = {VSK_KIND_BESSEL, 0, from.x, from.y};
    if (lo != b && double(to.distance) - double(from.distance) >= 1) {
        const double t = (distance - from.distance) / (double(to.distance) - from.distance);
        out.x += t * (to.x - from.x);
        out.y += t * (to.y - from.y);
    }
    return true;
}

int DHM_Path::SetPenWidth(int width) {
    const int old = pen_.width;
    pen_.width = width;
    return old;
}

void DHM_PathWalker::Start(const DHM_Path& path, int totalSteps, size_t firstIndex) {
    path_ = &path;
    totalSteps_ = totalSteps;
    index_ = firstIndex;
    const auto& points = path.Points();
    currentDistance_ = points.empty() ? 0 : Distance(0);
    totalDistance_ = points.empty() ? 0 : Distance(points.size() - 1) - Distance(0);
    // No zone: the first segment crosses nothing.
    previousVertex_ = {VSK_KIND_GK, 0, 0, 0};
    state_ = 3;
    if (AtEnd())
        return;
    SetUpSegment();
    start_ = current_ = end_;
    output_ = vertex_;
}

void DHM_PathWalker::SetUpSegment() {
    const auto& points = path_->Points();
    const DHM_Point& point = points[index_];
    vertex_ = GaussKrueger(point.x, point.y, 0);
    vertex_.context = ZoneOf(vertex_.y);
    end_ = totalDistance_ == 0
               ? 0
               : int(totalSteps_ * (point.distance - Distance(0)) / totalDistance_ + 0.5);
    const DWORD oldZone = previousVertex_.context;
    const DWORD newZone = vertex_.context;
    crossing_ = 0;
    crosses_ = oldZone != 0 && oldZone != newZone;
    if (!crosses_)
        return;
    // The boundary next to the previous vertex on the side of the new zone: zone z reaches
    // from 3z - 1.5 to 3z + 1.5 degrees east.
    const DHM_Point& before = points[index_ - 1];
    const double boundary = 3.0 * oldZone + (newZone > oldZone ? 1.5 : -1.5);
    crossing_ = (boundary - before.x) / (point.x - before.x);
    const double latitude = crossing_ * point.y + (1 - crossing_) * before.y;
    crossingOld_ = GaussKrueger(boundary, latitude, oldZone);
    crossingNew_ = GaussKrueger(boundary, latitude, newZone);
}

Coord DHM_PathWalker::Interpolated() {
    const double e = double(current_ - start_) / double(end_ - start_);
    currentDistance_ = (1 - e) * Distance(index_ - 1) + e * Distance(index_);
    if (!crosses_)
        return Between(previousVertex_, vertex_, e, vertex_.context);
    if (e >= crossing_)
        return Between(crossingNew_, vertex_, (e - crossing_) / (1 - crossing_), vertex_.context);
    return Between(previousVertex_, crossingOld_, e / crossing_, previousVertex_.context);
}

void DHM_PathWalker::Step() {
    if (AtEnd())
        return;
    switch (state_) {
    case 0:
        output_ = crossingNew_;
        state_ = 4;
        return;
    case 4:
        output_ = saved_;
        state_ = savedState_;
        return;
    default:
        break;
    }
    const DWORD zone = output_.context;
    if (current_ == end_ && state_ == 3) {
        // On to the next segment; at the end the output stays the last vertex.
        start_ = end_;
        previousVertex_ = vertex_;
        ++index_;
        if (AtEnd()) {
            currentDistance_ = Distance(index_ - 1);
            return;
        }
        SetUpSegment();
        if (!(path_->GetFlags() & kDHMIntermediateSteps))
            current_ = end_;
    }
    if (current_ > end_ - 4) {
        current_ = end_;
        output_ = vertex_;
        currentDistance_ = Distance(index_);
        state_ = 3;
    } else {
        current_ += 2;
        output_ = Interpolated();
        state_ = 2;
    }
    if (output_.context != zone) {
        // The boundary first, in the old zone and then in the new one.
        saved_ = output_;
        savedState_ = state_;
        output_ = crossingOld_;
        state_ = 0;
    }
}
