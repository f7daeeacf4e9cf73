// Conversions between coordinate kinds through the exported interface: the dispatcher's rules,
// map pixels to world and back for every georeference type, the host's own conversion and the
// degree, minute and second split.

#include "EngineTestSupport.h"
#include "MapHandle.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

using namespace EngineTest;
using VskFixture::Coding;
using VskFixture::Form;

namespace {

constexpr HRESULT kOk = TALVORA_S_OK;
constexpr HRESULT kInvalid = TALVORA_E_INVALIDARG;

// The map's pixels are 70 x 45.
constexpr int kWidth = 70;
constexpr int kHeight = 45;

std::string SaveGeoreferenced(const TestSupport::TempDir& dir, Form form, uint16_t type,
                              std::array<double, 4> g, const std::string& name) {
    auto spec = Spec(form, Coding::Raw, 8, kWidth, kHeight);
    spec.georefType = type;
    spec.georef = g;
    return Save(dir, VskFixture::Write(spec).bytes, name);
}

// A type-255 georeference whose pixel (0,0) lies at (northing, easting), with `metres` per pixel,
// rows running south and the map turned by `angle` radians.
std::array<double, 4> Similarity(double northing, double easting, double metres, double angle) {
    const double g2 = std::sin(angle) / metres;
    const double g3 = -std::cos(angle) / metres;
    return {-g2 * northing + g3 * easting, -g3 * northing - g2 * easting, g2, g3};
}

HRESULT Convert(const Coord& in, Coord& out) {
    return VSK_TransformCoordsEx(&in, &out);
}

TEST(CoordTransform, TheLibraryExportsTheCoordinateFunctions) {
    void* lib = dlopen(VASKVIEW32_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name :
         {"VSK_TransformCoords", "VSK_TransformCoordsEx", "VSK_CoordToGradMinSec",
          "VSK_AttachExternalCoords", "VSK_GetExternalCoordFunction"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}

TEST(CoordTransform, DispatcherRules) {
    const struct {
        const char* what;
        Coord in;
        Coord target;
        HRESULT result;
        Coord expected; // checked when the result is 0
    } cases[] = {
        {"same kind and context: a copy",
         {1, 3, 5.5e6, 4.7e6},
         {1, 3, 0, 0},
         kOk,
         {1, 3, 5.5e6, 4.7e6}},
        {"geographic kinds ignore the context", {3, 7, 9, 50}, {3, 1, 0, 0}, kOk, {3, 7, 9, 50}},
        {"kind 0 keeps a geodetic kind", {2, 0, 9, 50}, {0, 0, 0, 0}, kOk, {2, 0, 9, 50}},
        {"kind 0 keeps an unknown kind", {0x77, 5, 1, 2}, {0, 9, 0, 0}, kOk, {0x77, 5, 1, 2}},
        {"no conversion into WGS84", {2, 0, 9, 50}, {3, 0, 0, 0}, kInvalid, {}},
        {"UTM is no source", {4, 32, 5.5e6, 5e5}, {2, 0, 0, 0}, kInvalid, {}},
        {"unknown kinds", {2, 0, 9, 50}, {5, 0, 0, 0}, kInvalid, {}},
        {"flags belong to pixel kinds only", {0x12, 0, 9, 50}, {1, 0, 0, 0}, kInvalid, {}},
        {"window pixel source", {0xC000, 0xDEAD0001, 0, 0}, {2, 0, 0, 0}, VSK_E_NOTMAPWINDOW, {}},
        {"client pixel target with a flag",
         {2, 0, 9, 50},
         {0xC011, 0xDEAD0001, 0, 0},
         VSK_E_NOTMAPWINDOW,
         {}},
        {"pixel of no map", {0x8000, 0xDEAD, 0, 0}, {2, 0, 0, 0}, kInvalid, {}},
        {"pixel of no map as target", {2, 0, 9, 50}, {0x8000, 0, 0, 0}, kInvalid, {}},
    };
    for (const auto& c : cases) {
        Coord out = c.target;
        EXPECT_EQ(Convert(c.in, out), c.result) << c.what;
        if (c.result != kOk)
            continue;
        EXPECT_EQ(out.kind, c.expected.kind) << c.what;
        EXPECT_EQ(out.context, c.expected.context) << c.what;
        EXPECT_EQ(out.x, c.expected.x) << c.what;
        EXPECT_EQ(out.y, c.expected.y) << c.what;
    }
    EXPECT_EQ(VSK_TransformCoordsEx(nullptr, nullptr), kInvalid);
}

TEST(CoordTransform, GaussKruegerZones) {
    // Longitude 9, latitude 50: zone 3 when derived, an easting near 3,500,000.
    Coord gk{VSK_KIND_GK, 0, 0, 0};
    const Coord geo{VSK_KIND_BESSEL, 0, 9.0, 50.0};
    ASSERT_EQ(Convert(geo, gk), kOk);
    EXPECT_EQ(gk.context, 3u);
    EXPECT_NEAR(gk.y, 3500000, 1e-6);

    // A point of zone 3 keeps its zone within 1.5 degrees of the meridian and gets the nearer
    // zone beyond; a given zone is used as it is.
    const struct {
        double longitude;
        DWORD targetZone;
        DWORD zone;
    } cases[] = {{7.6, 0, 3}, {10.4, 0, 3}, {10.6, 0, 4}, {7.4, 0, 2}, {10.6, 3, 3}, {9.0, 4, 4}};
    for (const auto& c : cases) {
        Coord inZone3{VSK_KIND_GK, 3, 0, 0};
        ASSERT_EQ(Convert({VSK_KIND_BESSEL, 0, c.longitude, 50.0}, inZone3), kOk);
        Coord out{VSK_KIND_GK, c.targetZone, 0, 0};
        ASSERT_EQ(Convert(inZone3, out), kOk);
        EXPECT_EQ(out.context, c.zone) << c.longitude;
        EXPECT_EQ(std::floor(out.y * 1e-6), c.zone) << c.longitude;
        // Back to geographic: the same point, whichever zone.
        Coord back{VSK_KIND_BESSEL, 0, 0, 0};
        ASSERT_EQ(Convert(out, back), kOk);
        EXPECT_NEAR(back.x, c.longitude, 1e-8);
        EXPECT_NEAR(back.y, 50.0, 1e-8);
    }

    // UTM from a Gauss-Krueger source goes through geographic; longitude 9 is zone 32.
    Coord utm{VSK_KIND_UTM, 0, 0, 0};
    ASSERT_EQ(Convert(gk, utm), kOk);
    EXPECT_EQ(utm.context, 32u);
    EXPECT_NEAR(utm.y, 500000, 1e-3);
}

// A longitude that names no zone, given or reached through a chain, is refused, whether the zone
// is derived from it or given by the caller, and the target is left as it was.
TEST(CoordTransform, NoZoneFromALongitudeThatNamesNone) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const Coord sources[] = {
        {VSK_KIND_BESSEL, 0, nan, 50.0},    {VSK_KIND_BESSEL, 0, inf, 50.0},
        {VSK_KIND_BESSEL, 0, -inf, 50.0},   {VSK_KIND_BESSEL, 0, 1e300, 50.0},
        {VSK_KIND_BESSEL, 0, -1e300, 50.0}, {VSK_KIND_WGS84, 0, nan, 50.0},
        {VSK_KIND_GK, 3, 5550000.0, nan}, // easting, and with it the longitude, not a number
    };
    const Coord targets[] = {
        {VSK_KIND_GK, 0, 1.5, 2.5}, {VSK_KIND_GK, 4, 1.5, 2.5}, {VSK_KIND_UTM, 0, 1.5, 2.5}};
    for (const Coord& in : sources)
        for (const Coord& before : targets) {
            Coord out = before;
            EXPECT_EQ(Convert(in, out), kInvalid) << in.kind << ": " << in.x << ", " << in.y;
            EXPECT_EQ(std::memcmp(&out, &before, sizeof out), 0);
        }
}

TEST(CoordTransform, TransformCoordsIsTrueOnlyForZero) {
    Coord out{VSK_KIND_GK, 0, 0, 0};
    const Coord geo{VSK_KIND_BESSEL, 0, 9.0, 50.0};
    EXPECT_EQ(VSK_TransformCoords(&geo, &out), TRUE);
    Coord wgs{VSK_KIND_WGS84, 0, 0, 0};
    EXPECT_EQ(VSK_TransformCoords(&geo, &wgs), FALSE);
}

// A map of each georeference type with the pixel (35, 9) and the world point it shows.
struct GeorefCase {
    const char* what;
    Form form;
    uint16_t type;
    std::array<double, 4> g;
    Coord world; // kind, zone and the values of pixel (35, 9)
};

const GeorefCase kGeorefCases[] = {
    // Eastings 3,500,000 .. 3,507,000 left to right, northings 5,600,000 .. 5,595,500 top down.
    {"type 1, form A", Form::A, 0, {3500000, 3507000, 5600000, 5595500}, {1, 3, 5599100, 3503500}},
    {"type 1, form B", Form::B, 1, {3500000, 3507000, 5600000, 5595500}, {1, 3, 5599100, 3503500}},
    {"type 1, form C", Form::C, 1, {4500000, 4507000, 5600000, 5595500}, {1, 4, 5599100, 4503500}},
    // Longitudes 9 .. 10 left to right, latitudes 51 .. 50 top down.
    {"type 2, form B", Form::B, 2, {9, 10, 51, 50}, {2, 0, 9.5, 50.8}},
    {"type 2, form C", Form::C, 2, {9, 10, 51, 50}, {2, 0, 9.5, 50.8}},
    // 10 m per pixel, north up.
    {"type 255, form B",
     Form::B,
     255,
     Similarity(5600000, 3500000, 10, 0),
     {1, 3, 5599910, 3500350}},
    {"type 255, form C",
     Form::C,
     255,
     Similarity(5600000, 3500000, 10, 0),
     {1, 3, 5599910, 3500350}},
};

TEST(CoordTransform, MapPixelsToWorldAndBack) {
    TestSupport::TempDir dir;
    for (const auto& c : kGeorefCases) {
        OpenMap map(SaveGeoreferenced(dir, c.form, c.type, c.g, "geo.vsk"));
        ASSERT_TRUE(map) << c.what;
        // Kind 0 gives the map's own world kind and zone.
        Coord world{VSK_KIND_KEEP, 0, 0, 0};
        ASSERT_EQ(Convert({VSK_KIND_MAPPIXEL, *map, 35, 9}, world), kOk) << c.what;
        EXPECT_EQ(world.kind, c.world.kind) << c.what;
        EXPECT_EQ(world.context, c.world.context) << c.what;
        EXPECT_NEAR(world.x, c.world.x, 1e-6) << c.what;
        EXPECT_NEAR(world.y, c.world.y, 1e-6) << c.what;

        Coord pixel{VSK_KIND_MAPPIXEL, *map, 0, 0};
        ASSERT_EQ(Convert(world, pixel), kOk) << c.what;
        EXPECT_EQ(pixel.kind, VSK_KIND_MAPPIXEL);
        EXPECT_EQ(pixel.context, *map);
        EXPECT_NEAR(pixel.x, 35, 1e-6) << c.what;
        EXPECT_NEAR(pixel.y, 9, 1e-6) << c.what;

        // Through geographic coordinates: the map's own kind and zone are used on the way back.
        Coord geo{VSK_KIND_BESSEL, 0, 0, 0};
        ASSERT_EQ(Convert({VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS, *map, 35.25, 9.5}, geo),
                  kOk);
        Coord exact{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS, *map, 0, 0};
        ASSERT_EQ(Convert(geo, exact), kOk) << c.what;
        EXPECT_NEAR(exact.x, 35.25, 1e-4) << c.what;
        EXPECT_NEAR(exact.y, 9.5, 1e-4) << c.what;
    }
}

TEST(CoordTransform, PointsOutsideTheMap) {
    TestSupport::TempDir dir;
    // Per case: a world point just beyond each edge along columns and along rows.
    for (const auto& c : kGeorefCases) {
        OpenMap map(SaveGeoreferenced(dir, c.form, c.type, c.g, "geo.vsk"));
        ASSERT_TRUE(map) << c.what;
        const std::pair<double, double> pixels[] = {{-0.6, 9},  {kWidth - 0.4, 9},
                                                    {35, -0.6}, {35, kHeight - 0.4},
                                                    {0, 0},     {kWidth - 0.6, kHeight - 0.6}};
        for (const auto& [px, py] : pixels) {
            Coord world{c.world.kind, c.world.context, 0, 0};
            ASSERT_EQ(Convert({VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_NOCLAMP, *map, px, py}, world),
                      kOk);
            Coord pixel{VSK_KIND_MAPPIXEL, *map, 0, 0};
            const HRESULT r = Convert(world, pixel);
            // Axis-parallel maps end at their edges, similarities half a pixel beyond.
            const bool inside =
                c.type == 255 ? px >= -0.5 && px < kWidth - 0.5 && py >= -0.5 && py < kHeight - 0.5
                              : px >= 0 && px <= kWidth && py >= 0 && py <= kHeight;
            EXPECT_EQ(r, inside ? kOk : VSK_S_OUTSIDE) << c.what << " " << px << "," << py;
            EXPECT_EQ(VSK_TransformCoords(&world, &pixel), inside ? TRUE : FALSE);
            // The pixel is written either way: rounded for a similarity, exact otherwise.
            EXPECT_NEAR(pixel.x, c.type == 255 ? std::floor(px + 0.5) : px, 1e-6) << c.what;
            EXPECT_NEAR(pixel.y, c.type == 255 ? std::floor(py + 0.5) : py, 1e-6) << c.what;
        }
    }
}

TEST(CoordTransform, PixelFlagsAndZoom) {
    TestSupport::TempDir dir;
    OpenMap map(SaveGeoreferenced(dir, Form::C, 1, {3500000, 3507000, 5600000, 5595500}, "gk.vsk"));
    ASSERT_TRUE(map);
    const struct {
        DWORD kind;
        double x, y;
        double northing, easting;
    } cases[] = {
        {0x8000, -10, 9, 5599100, 3500000},   // clamped to the left edge
        {0x8020, -10, 9, 5599100, 3499000},   // not clamped
        {0x8000, 35, 1000, 5595500, 3503500}, // clamped to the bottom edge
        {0x8030, 35, 1000, 5500000, 3503500}, // other flags do not change the kind
    };
    for (const auto& c : cases) {
        Coord world{VSK_KIND_GK, 3, 0, 0};
        ASSERT_EQ(Convert({c.kind, *map, c.x, c.y}, world), kOk) << std::hex << c.kind;
        EXPECT_NEAR(world.x, c.northing, 1e-6) << std::hex << c.kind;
        EXPECT_NEAR(world.y, c.easting, 1e-6) << std::hex << c.kind;
    }

    // At zoom 2 the zoomed pixel (70, 18) shows image pixel (35, 9), in both directions.
    Engine::MapHandle::Find(*map)->zoom = 2;
    Coord world{VSK_KIND_KEEP, 0, 0, 0};
    ASSERT_EQ(Convert({VSK_KIND_MAPPIXEL, *map, 70, 18}, world), kOk);
    EXPECT_NEAR(world.x, 5599100, 1e-6);
    EXPECT_NEAR(world.y, 3503500, 1e-6);
    Coord edge{VSK_KIND_GK, 3, 0, 0};
    ASSERT_EQ(Convert({VSK_KIND_MAPPIXEL, *map, 139, 18}, edge), kOk);
    EXPECT_NEAR(edge.y, 3506950, 1e-6);
    Coord pixel{VSK_KIND_MAPPIXEL, *map, 0, 0};
    ASSERT_EQ(Convert(world, pixel), kOk);
    EXPECT_NEAR(pixel.x, 70, 1e-6);
    EXPECT_NEAR(pixel.y, 18, 1e-6);
}

TEST(CoordTransform, SimilarityRoundsUnlessFractionsAreKept) {
    TestSupport::TempDir dir;
    // Turned by a tenth of a radian, 10 m per pixel.
    OpenMap map(
        SaveGeoreferenced(dir, Form::C, 255, Similarity(5600000, 3500000, 10, 0.1), "r.vsk"));
    ASSERT_TRUE(map);
    Coord world{VSK_KIND_KEEP, 0, 0, 0};
    ASSERT_EQ(Convert({VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS, *map, 20.3, 30.7}, world), kOk);
    Coord rounded{VSK_KIND_MAPPIXEL, *map, 0, 0};
    EXPECT_EQ(Convert(world, rounded), kOk);
    EXPECT_EQ(rounded.x, 20);
    EXPECT_EQ(rounded.y, 31);
    Coord exact{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS, *map, 0, 0};
    EXPECT_EQ(Convert(world, exact), kOk);
    EXPECT_NEAR(exact.x, 20.3, 1e-6);
    EXPECT_NEAR(exact.y, 30.7, 1e-6);
}

TEST(CoordTransform, SimilarityAcrossAZoneBoundaryKeepsTheMapZone) {
    TestSupport::TempDir dir;
    // 1 km per pixel from easting 3,600,000 (about 10.4 degrees east): most of the map lies
    // nearer the meridian of zone 4, yet the whole map is held in zone 3.
    for (Form form : {Form::B, Form::C}) {
        OpenMap map(
            SaveGeoreferenced(dir, form, 255, Similarity(5600000, 3600000, 1000, 0), "z.vsk"));
        ASSERT_TRUE(map);
        Coord geo{VSK_KIND_BESSEL, 0, 0, 0};
        ASSERT_EQ(Convert({VSK_KIND_GK, 0, 5580000, 3650000}, geo), kOk);
        ASSERT_GT(geo.x, 10.5);
        Coord pixel{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS, *map, 0, 0};
        ASSERT_EQ(Convert(geo, pixel), kOk);
        EXPECT_NEAR(pixel.x, 50, 1e-6);
        EXPECT_NEAR(pixel.y, 20, 1e-6);
        Coord world{VSK_KIND_KEEP, 0, 0, 0};
        ASSERT_EQ(Convert({VSK_KIND_MAPPIXEL, *map, 50, 20}, world), kOk);
        EXPECT_EQ(world.context, 3u);
    }
}

TEST(CoordTransform, Wgs84SourceOnAGaussKruegerMap) {
    // cs2cs gives 9.001034712, 50.001142974 on Bessel for 9, 50 on WGS84. A map of 1 m per
    // pixel (zone 3) shows that Bessel point at pixel (30, 20).
    const Coord bessel{VSK_KIND_BESSEL, 0, 9.001034712, 50.001142974};
    Coord gk{VSK_KIND_GK, 3, 0, 0};
    ASSERT_EQ(Convert(bessel, gk), kOk);
    TestSupport::TempDir dir;
    OpenMap map(
        SaveGeoreferenced(dir, Form::C, 255, Similarity(gk.x + 20, gk.y - 30, 1, 0), "w.vsk"));
    ASSERT_TRUE(map);
    Coord fromWgs{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS, *map, 0, 0};
    ASSERT_EQ(Convert({VSK_KIND_WGS84, 0, 9.0, 50.0}, fromWgs), kOk);
    EXPECT_LT(std::hypot(fromWgs.x - 30, fromWgs.y - 20), 0.5);
}

TEST(CoordTransform, MapsWithoutAUsableGeoreference) {
    TestSupport::TempDir dir;
    const struct {
        const char* what;
        Form form;
        uint16_t type;
        std::array<double, 4> g;
    } cases[] = {
        {"form A, all zero", Form::A, 0, {0, 0, 0, 0}},
        {"form B, type 0", Form::B, 0, {3500000, 3507000, 5600000, 5595500}},
        {"form B, unknown type", Form::B, 7, {3500000, 3507000, 5600000, 5595500}},
        {"type 1, no width", Form::C, 1, {3500000, 3500000, 5600000, 5595500}},
        {"type 1, no height", Form::B, 1, {3500000, 3507000, 5600000, 5600000}},
        {"type 2, no height", Form::C, 2, {9, 10, 50, 50}},
        {"type 255, no scale", Form::C, 255, {10, 20, 0, 0}},
        {"type 255, all zero", Form::B, 255, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        OpenMap map(SaveGeoreferenced(dir, c.form, c.type, c.g, "none.vsk"));
        ASSERT_TRUE(map) << c.what;
        Coord world{VSK_KIND_KEEP, 0, 0, 0};
        EXPECT_EQ(Convert({VSK_KIND_MAPPIXEL, *map, 1, 1}, world), VSK_E_NOGEOREF) << c.what;
        Coord geo{VSK_KIND_BESSEL, 0, 0, 0};
        EXPECT_EQ(Convert({VSK_KIND_MAPPIXEL, *map, 1, 1}, geo), VSK_E_NOGEOREF) << c.what;
        for (const Coord& from :
             {Coord{VSK_KIND_GK, 3, 5599000, 3501000}, Coord{VSK_KIND_BESSEL, 0, 9.5, 50.5}}) {
            Coord pixel{VSK_KIND_MAPPIXEL, *map, 7, 7};
            EXPECT_EQ(Convert(from, pixel), VSK_E_NOGEOREF) << c.what;
        }
        // A pixel read still works: it needs no georeference.
        EXPECT_FALSE(ReadPixel(*map, 1, 1, false).empty()) << c.what;
    }
}

// The host conversion of the tests: records its calls, answers a code of its choice.
struct ExternalCall {
    Coord in;
    Coord out;
    BOOL detach;
};
std::vector<ExternalCall> gCalls;
HRESULT gAnswer = kOk;

HRESULT RecordingConversion(const Coord* in, Coord* out, BOOL detach) {
    gCalls.push_back({*in, *out, detach});
    if (!detach) {
        out->x = in->x + 1000;
        out->y = in->y + 2000;
    }
    return gAnswer;
}

HRESULT OtherConversion(const Coord*, Coord*, BOOL) {
    return kOk;
}

TEST(CoordTransform, ExternalConversionReplacesTheGeoreference) {
    TestSupport::TempDir dir;
    gCalls.clear();
    gAnswer = VSK_S_OUTSIDE;
    // Without a georeference of its own the map converts through the host's function.
    const std::string path = SaveGeoreferenced(dir, Form::A, 0, {}, "plain.vsk");
    OpenMap map(path);
    ASSERT_TRUE(map);
    EXPECT_EQ(VSK_GetExternalCoordFunction(*map), nullptr);
    EXPECT_EQ(VSK_AttachExternalCoords(*map, RecordingConversion), TRUE);
    EXPECT_EQ(VSK_GetExternalCoordFunction(*map), RecordingConversion);

    Coord world{VSK_KIND_KEEP, 0, 0, 0};
    EXPECT_EQ(Convert({VSK_KIND_MAPPIXEL, *map, 3, 4}, world), VSK_S_OUTSIDE);
    EXPECT_EQ(world.x, 1003);
    EXPECT_EQ(world.y, 2004);
    Coord pixel{VSK_KIND_MAPPIXEL, *map, 0, 0};
    EXPECT_EQ(Convert({VSK_KIND_GK, 3, 10, 20}, pixel), VSK_S_OUTSIDE);
    EXPECT_EQ(pixel.x, 1010);
    EXPECT_EQ(pixel.y, 2020);
    ASSERT_EQ(gCalls.size(), 2u);
    EXPECT_EQ(gCalls[0].in.kind, VSK_KIND_MAPPIXEL);
    EXPECT_EQ(gCalls[0].detach, FALSE);
    EXPECT_EQ(gCalls[1].out.kind, VSK_KIND_MAPPIXEL);
    EXPECT_EQ(gCalls[1].out.context, *map);
    // A failure of the host's function is the answer.
    gAnswer = kInvalid;
    EXPECT_EQ(Convert({VSK_KIND_MAPPIXEL, *map, 3, 4}, world), kInvalid);
    gAnswer = kOk;

    // A copy of the handle has no host function.
    const VSK_MapHandle duplicate = VSK_Duplicate(*map);
    EXPECT_EQ(VSK_GetExternalCoordFunction(duplicate), nullptr);
    VSK_Close(duplicate);

    // Attaching the same function again tells it nothing; a different one detaches it once.
    gCalls.clear();
    EXPECT_EQ(VSK_AttachExternalCoords(*map, RecordingConversion), TRUE);
    EXPECT_TRUE(gCalls.empty());
    EXPECT_EQ(VSK_AttachExternalCoords(*map, OtherConversion), TRUE);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].detach, TRUE);
    EXPECT_EQ(gCalls[0].in.context, *map);
    EXPECT_EQ(VSK_AttachExternalCoords(*map, nullptr), TRUE);
    EXPECT_EQ(VSK_GetExternalCoordFunction(*map), nullptr);
    EXPECT_EQ(Convert({VSK_KIND_MAPPIXEL, *map, 3, 4}, world), VSK_E_NOGEOREF);

    // Closing the handle detaches its function once.
    gCalls.clear();
    const VSK_MapHandle other = VSK_Open(path.c_str());
    ASSERT_EQ(VSK_AttachExternalCoords(other, RecordingConversion), TRUE);
    VSK_Close(other);
    ASSERT_EQ(gCalls.size(), 1u);
    EXPECT_EQ(gCalls[0].detach, TRUE);
    EXPECT_EQ(gCalls[0].in.context, other);

    EXPECT_EQ(VSK_AttachExternalCoords(0, RecordingConversion), FALSE);
    EXPECT_EQ(VSK_GetExternalCoordFunction(0), nullptr);
}

TEST(CoordTransform, DegreesMinutesSeconds) {
    const struct {
        double v;
        double degrees, minutes, seconds;
    } cases[] = {
        {7.5, 7, 30, 0},   {50.2625, 50, 15, 45},      {0, 0, 0, 0},
        {-7.5, -8, 30, 0}, {9.999999, 9, 59, 59.9964},
    };
    for (const auto& c : cases) {
        const Coord in{VSK_KIND_BESSEL, 5, c.v, c.v};
        GradMinSec out{};
        out.unused = 0xABCD;
        VSK_CoordToGradMinSec(&in, &out);
        EXPECT_EQ(out.kind, VSK_KIND_BESSEL);
        EXPECT_EQ(out.unused, 0xABCDu);
        for (auto [d, m, s] : {std::tuple{out.xDegrees, out.xMinutes, out.xSeconds},
                               std::tuple{out.yDegrees, out.yMinutes, out.ySeconds}}) {
            EXPECT_EQ(d, c.degrees) << c.v;
            EXPECT_EQ(m, c.minutes) << c.v;
            EXPECT_NEAR(s, c.seconds, 1e-6) << c.v;
        }
    }
}

} // namespace
