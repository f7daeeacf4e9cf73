/*
 * Computes a landscape from a centre, a list of towns and fixed constants. Hash01 turns grid
 * points into numbers, ValueNoise blends them and Fbm adds up layers of that noise; heights,
 * river, town edges and road bends build on Fbm. The constructor lays out the places first and
 * then the roads, which look up those places. Afterwards the object does not change, and a caller
 * passes the height of a point to CoverAt.
 */
#include "Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace SampleData {

namespace {

constexpr double kPi = 3.14159265358979323846;

// A bit mixer in the manner of SplitMix64. Unsigned arithmetic wraps by definition, so the result
// is the same on every machine.
uint64_t Mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// The slope is zero at 0 and 1, so neighbouring noise cells join without a crease.
double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

double ValueNoise(double x, double y, unsigned salt) {
    // floor, not a plain cast, keeps negative coordinates right: -0.5 belongs to cell -1 with
    // fraction 0.5.
    const double fx = std::floor(x);
    const double fy = std::floor(y);
    const auto ix = static_cast<long long>(fx);
    const auto iy = static_cast<long long>(fy);
    const double tx = Smooth(x - fx);
    const double ty = Smooth(y - fy);
    const double a = Hash01(ix, iy, salt);
    const double b = Hash01(ix + 1, iy, salt);
    const double c = Hash01(ix, iy + 1, salt);
    const double d = Hash01(ix + 1, iy + 1, salt);
    const double top = a + (b - a) * tx;
    const double bottom = c + (d - c) * tx;
    return 2 * (top + (bottom - top) * ty) - 1;
}

// Names of the larger towns outside the main map.
const char* const kOuterTowns[] = {"Nordheim",  "Ostfeld",    "Suedingen", "Westerburg",
                                   "Hochstadt", "Tiefenbach", "Grossau",   "Altmark"};

} // namespace

double Hash01(long long x, long long y, unsigned salt) {
    // Mixing y with the salt first keeps (x, y) and (y, x) apart. The upper 53 bits fit a double
    // exactly, so the result stays below 1.
    const uint64_t h = Mix(uint64_t(x) * 0x100000001B3ull ^ Mix(uint64_t(y) + salt));
    return double(h >> 11) / double(1ull << 53);
}

// Octaves must be at least 1, or norm stays 0. Layer i uses salt + i, so salts of different fields
// need a gap: Height takes 11 to 17 and 23 to 25, the forest 31 to 35, the river 41 to 43, the
// town edges 61 and 62.
double Fbm(double x, double y, int octaves, unsigned salt) {
    double sum = 0;
    double amplitude = 0.5;
    double norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amplitude * ValueNoise(x, y, salt + unsigned(i));
        norm += amplitude;
        // The odd factor and the shifts keep the grid points of the layers from falling on one
        // another.
        x = x * 2.03 + 17.1;
        y = y * 2.03 - 5.3;
        amplitude *= 0.5;
    }
    return sum / norm;
}

Terrain::Terrain(double centreEasting, double centreNorthing, const std::vector<std::string>& towns)
    : e0_(centreEasting), n0_(centreNorthing) {
    // The order matters below: index 0 is the centre, 1 to n are the edition's towns, and the
    // outer towns follow.
    places_.push_back({"Brix", e0_, n0_, 900});
    // The edition's towns on a sunflower spiral inside the main map, 1.5 to 6 km from the centre.
    const double golden = kPi * (3 - std::sqrt(5.0));
    const size_t n = towns.size();
    for (size_t i = 0; i < n; ++i) {
        // The root spreads the towns evenly over the area. With four towns the first is at about
        // 3091 m and the last at about 5709 m.
        const double r = 1500 + 4500 * std::sqrt((double(i) + 0.5) / double(n));
        const double a = golden * double(i + 1);
        places_.push_back({towns[i], e0_ + r * std::cos(a), n0_ + r * std::sin(a), 350});
    }
    const size_t outer = std::size(kOuterTowns);
    for (size_t i = 0; i < outer; ++i) {
        const double a = 2 * kPi * double(i) / double(outer) + 0.3;
        const double r = 18000 + 14000 * Hash01(long(i), 7, 99);
        places_.push_back({kOuterTowns[i], e0_ + r * std::cos(a), n0_ + r * std::sin(a), 1200});
    }
    // Every town is joined to the nearest town closer to the centre; the outer towns by major
    // roads to the centre.
    auto wiggly = [](const Place& from, const Place& to, unsigned salt) {
        Road road;
        const int steps = 24;
        const double dx = to.easting - from.easting;
        const double dy = to.northing - from.northing;
        const double length = std::hypot(dx, dy);
        for (int s = 0; s <= steps; ++s) {
            const double t = double(s) / steps;
            // The sine is zero at both ends, so the road meets its places. The shift is at right
            // angles to the straight line and at most 8 % of its length, 800 m for 10 km; the two
            // places must not coincide, as the length is a divisor.
            const double off = std::sin(kPi * t) * length * 0.08 * Fbm(t * 3, 0.5, 2, salt);
            road.points.push_back({from.easting + dx * t - dy / length * off,
                                   from.northing + dy * t + dx / length * off});
        }
        return road;
    };
    for (size_t i = 1; i < places_.size(); ++i) {
        const bool isOuter = i > n;
        size_t best = 0;
        if (!isOuter) {
            double bestDistance = 1e300;
            const double ri = std::hypot(places_[i].easting - e0_, places_[i].northing - n0_);
            for (size_t j = 0; j < i; ++j) {
                const double rj = std::hypot(places_[j].easting - e0_, places_[j].northing - n0_);
                const double d = std::hypot(places_[i].easting - places_[j].easting,
                                            places_[i].northing - places_[j].northing);
                // The centre has distance 0 from itself, so each of these towns finds at least one
                // candidate, and joining only inwards rules out loops.
                if (rj < ri && d < bestDistance) {
                    bestDistance = d;
                    best = j;
                }
            }
        }
        Road road = wiggly(places_[best], places_[i], unsigned(i) * 13);
        road.major = isOuter;
        roads_.push_back(std::move(road));
    }
}

int Terrain::Zone() const {
    // The millions of the easting are the zone: 4500000 gives 4.
    return int(std::floor(e0_ / 1e6));
}

double Terrain::RiverNorthing(double easting) const {
    const double u = (easting - e0_) / 1000;
    return n0_ - 2500 + 3000 * std::sin(u / 7) + 1200 * Fbm(u / 5, 3.7, 3, 41);
}

double Terrain::RiverDistance(double easting, double northing) const {
    // Measured due north or south, so on a slanting stretch this is more than the shortest
    // distance.
    return std::abs(northing - RiverNorthing(easting));
}

double Terrain::Height(double easting, double northing) const {
    const double u = (easting - e0_) / 1000;
    const double v = (northing - n0_) / 1000;
    double h = 420 + 380 * Fbm(u / 22, v / 22, 7, 11) + 60 * Fbm(u / 2.5, v / 2.5, 3, 23);
    const double river = RiverDistance(easting, northing);
    // The valley is 160 m deep at the river and about 59 m deep 1800 m away from it.
    h -= 160 * std::exp(-(river / 1800) * (river / 1800));
    return std::max(h, 2.0);
}

Cover Terrain::CoverAt(double easting, double northing, double height) const {
    // The order of the tests decides: water comes before settlement, and settlement before forest.
    if (RiverDistance(easting, northing) < 40 || height < 150)
        return Cover::Water;
    for (const Place& p : places_) {
        const double d = std::hypot(easting - p.easting, northing - p.northing);
        // The noise factor is at most 1.2, so this quick test saves the noise for distant points
        // without changing the outcome.
        if (d < 1.2 * p.radius &&
            d < p.radius * (0.8 + 0.4 * Fbm(easting / 400, northing / 400, 2, 61)))
            return Cover::Settlement;
    }
    const double u = (easting - e0_) / 1000;
    const double v = (northing - n0_) / 1000;
    // High ground favours forest: at 420 m the noise must exceed 0.08, at 580 m only -0.12.
    if (Fbm(u / 3, v / 3, 5, 31) + (height - 420) / 800 > 0.08)
        return Cover::Forest;
    return Cover::Open;
}

} // namespace SampleData
