#pragma once
// The synthetic landscape of the sample data set: heights, land cover, places and roads, all
// derived from fixed numbers, so every run gives the same data set. Coordinates are
// Gauss-Krueger metres (easting with zone prefix, northing) in the zone of the edition's centre.

#include <string>
#include <vector>

namespace SampleData {

enum class Cover { Water, Open, Forest, Settlement };

struct Place {
    std::string name;
    double easting = 0;
    double northing = 0;
    double radius = 0; // metres of built-up land
};

struct Road {
    std::vector<std::pair<double, double>> points; // (easting, northing)
    bool major = false;
};

class Terrain {
public:
    // Places: the centre town, the edition's towns around it, and larger towns farther out.
    Terrain(double centreEasting, double centreNorthing, const std::vector<std::string>& towns);

    // Metres above sea level, always above 1 m.
    double Height(double easting, double northing) const;
    Cover CoverAt(double easting, double northing, double height) const;

    const std::vector<Place>& Places() const { return places_; }
    const std::vector<Road>& Roads() const { return roads_; }
    double CentreEasting() const { return e0_; }
    double CentreNorthing() const { return n0_; }
    // The zone of the terrain's coordinates.
    int Zone() const;
    // The northing of the river's middle, which winds from west to east through the valley just
    // south of the centre.
    double RiverNorthing(double easting) const;

private:
    double RiverDistance(double easting, double northing) const;

    double e0_;
    double n0_;
    std::vector<Place> places_;
    std::vector<Road> roads_;
};

// Smooth noise in about -1..1, the same for the same arguments on every machine.
double Fbm(double x, double y, int octaves, unsigned salt);
// A hash of integer coordinates in 0..1.
double Hash01(long long x, long long y, unsigned salt);

} // namespace SampleData
