#include "SampleDataSet.h"

#include "Addresses.h"
#include "BoundaryTables.h"
#include "Drawings.h"
#include "ImageMosaic.h"
#include "ImageTileSource.h"
#include "InfoPages.h"
#include "LandscapeTables.h"
#include "MapRenderer.h"
#include "PlaceTables.h"
#include "SymbolIcons.h"
#include "Terrain.h"
#include "TopInfoTables.h"
#include "TrailTables.h"

#include "map/transid/Transid.h"
#include "startup/editiondata/EditionData.h"

#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace SampleData {

namespace {

namespace fs = std::filesystem;

// A map name of the data set ("Orthobild\x.VSK") as a path below the map folder.
fs::path MapFile(const std::string& name) {
    std::string path = name;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return fs::path("KARTEN") / path;
}

// The folders of a data set.
constexpr const char* kFolders[] = {"KARTEN", "DATEN", "BILDER", "SYMBOLE"};

struct Job {
    fs::path file;
    std::function<VskFixture::Image()> render;
    Extent extent;
    TileCoding coding;
    std::vector<VaskCut::Chunk> chunks;
};

// A Gauss-Krueger point (easting with zone prefix) in another zone.
std::pair<double, double> IntoZone(double easting, double northing, int zone) {
    const Transid::CoordRecord from{Transid::GaussKruegerDHDN, 0, easting, northing, 0, 0};
    Transid::CoordRecord to{Transid::GaussKruegerDHDN, zone, 0, 0, 0, 0};
    if (!Transid::Transform(from, to))
        throw std::runtime_error("Keine Gauß-Krüger-Umrechnung in Zone " + std::to_string(zone));
    return {to.x, to.y};
}

// A rectangle of ground: eastings west to east, northings south to north.
struct Bounds {
    double west, south, east, north;
    void Add(double easting, double northing) {
        west = std::min(west, easting);
        east = std::max(east, easting);
        south = std::min(south, northing);
        north = std::max(north, northing);
    }
};

// The map's ground together with every point of the trails.
Bounds HeightGridArea(const Extent& map, const std::vector<TrailSet>& sets) {
    Bounds area{map.left, map.Bottom(), map.Right(), map.top};
    for (const TrailSet& set : sets)
        for (const Trail& trail : set.trails)
            for (const auto& [easting, northing] : trail.points)
                area.Add(easting, northing);
    return area;
}

// A grid of `step` metres in `zone` that holds the area given in `ownZone`: the bounds of the
// area's corners there (the two zones' grids meet at a small angle), with one sample to spare on
// every side, since a height between samples is read from the four around it.
Extent ZoneGrid(const Bounds& area, int zone, int ownZone, double step) {
    Bounds inZone{1e300, 1e300, -1e300, -1e300};
    for (const double easting : {area.west, area.east})
        for (const double northing : {area.south, area.north}) {
            const auto [e, n] =
                zone == ownZone ? std::pair{easting, northing} : IntoZone(easting, northing, zone);
            inZone.Add(e, n);
        }
    const double left = std::floor(inZone.west / step) * step - step;
    const double top = std::ceil(inZone.north / step) * step + step;
    return {left, top, step, int(std::ceil((inZone.east - left) / step)) + 2,
            int(std::ceil((top - inZone.south) / step)) + 2};
}

// Writes the data set's folders into `base`, which is empty; `finalBase` is where they will be.
std::vector<fs::path> WriteDataSet(const fs::path& base, const fs::path& finalBase,
                                   const AppInit::EditionData* edition, const Options& options) {
    Transid::Init();
    const Terrain terrain(edition->StartY, edition->StartX, edition->Towns);
    const double e0 = terrain.CentreEasting();
    const double n0 = terrain.CentreNorthing();
    const int shrink = options.tiny ? 8 : 1;

    std::vector<Job> jobs;
    auto map = [&](const std::string& name, double easting, double northing, double mpp, int size,
                   MapLook look, TileCoding coding) {
        const Extent extent =
            Extent::Around(easting, northing, mpp * shrink, size / shrink, size / shrink);
        look.fontPixels = std::max(6, look.fontPixels / shrink);
        std::vector<VaskCut::Chunk> chunks;
        if (look.manyLayers)
            chunks.push_back({3, 0, ManyLayerTable()});
        jobs.push_back({MapFile(name),
                        [&terrain, extent, look] { return RenderMap(terrain, extent, look); },
                        extent, coding, std::move(chunks)});
        return extent;
    };
    const auto sequence = AppInit::MapSequenceOf(*edition);
    // The three fixed maps, the navigation maps, then the catalogue, town by town. The main map,
    // the only one of the sequence whose layers may be switched, is a many-layer map.
    map(sequence[0].MapFile, e0, n0, 250, 1200, {Style::Relief, 0, 8, 12, false},
        TileCoding::Bzip2);
    const Extent overview = map(sequence[1].MapFile, e0, n0, 50, 1600,
                                {Style::Topo, 100, 3, 13, false}, TileCoding::Bzip2);
    map(sequence[2].MapFile, e0, n0, 5, 3000, {Style::Topo, 20, 1.5, 18, true, true},
        TileCoding::Bzip2);
    map(sequence[0].NavMap, e0, n0, 750, 400, {Style::Topo, 0, 8, 11, false},
        TileCoding::RunLength);
    map(edition->NavMapFile, e0, n0, 30, 500, {Style::Topo, 0, 3, 12, true}, TileCoding::RunLength);
    const size_t towns = edition->Towns.size();
    for (size_t i = 0; i < towns; ++i) {
        const Place& place = terrain.Places()[i + 1];
        map(sequence[3 + i].MapFile, place.easting, place.northing, 1.5, 800,
            {Style::Aerial, 0, 1, 20, true}, TileCoding::Bzip2);
        map(sequence[3 + towns + i].MapFile, place.easting, place.northing, 1.5, 800,
            {Style::TownPlan, 0, 1, 22, true}, TileCoding::RunLength);
    }
    // Height grids of zones 2 and 3, each on its zone's grid, over the overview map the program
    // starts on and every trail, so that the status bar and the trails' profiles find heights
    // wherever a user looks on the sample maps. A tiny data set's grid is coarser over the same
    // area.
    const Bounds area = HeightGridArea(overview, TrailSets(terrain, *edition));
    const int ownZone = terrain.Zone();
    const double step = 40.0 * shrink;
    for (const int zone : {2, 3}) {
        const Extent extent = ZoneGrid(area, zone, ownZone, step);
        jobs.push_back({fs::path("DATEN") / ("dgm" + std::to_string(zone) + ".vsk"),
                        [&terrain, extent, zone, ownZone] {
                            return RenderHeights(terrain, extent, [&](double x, double y) {
                                return zone == ownZone ? std::pair{x, y} : IntoZone(x, y, ownZone);
                            });
                        },
                        extent,
                        TileCoding::Bzip2,
                        {}});
    }

    for (const char* folder :
         {"KARTEN/Orthobild", "KARTEN/Stadtplan", "DATEN", "BILDER", "SYMBOLE"})
        fs::create_directories(base / folder);
    // Maps are independent of each other: draw and write them in parallel.
    const auto errors = QtConcurrent::blockingMapped<QList<QString>>(jobs, [&base](const Job& job) {
        std::string error;
        try {
            if (WriteMap(base / job.file, job.render(), job.extent, job.coding, error, job.chunks))
                return QString();
        } catch (const std::exception& e) {
            // Exceptions do not travel out of the worker threads: hand the text back.
            error = e.what();
        }
        return QString::fromStdString(job.file.string() + ": " + error);
    });
    for (const QString& error : errors)
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    std::vector<fs::path> written = WriteSymbolIcons(base);
    for (const Job& job : jobs)
        written.push_back(job.file);
    for (const fs::path& file :
         WriteImageMosaic(base, fs::path("KARTEN") / "Orthobild", terrain, e0, n0, shrink))
        written.push_back(file);
    WriteInfoPages(base / "DATEN", *edition);
    written.push_back(fs::path("DATEN") / "INFO1.QDB");
    written.push_back(fs::path("DATEN") / "INFO2.QDB");
    written.push_back(fs::path("DATEN") / "ATLAS.QDB");
    for (const fs::path& table : WritePlaceTables(base / "DATEN", terrain))
        written.push_back(fs::path("DATEN") / table);
    WriteAddresses(base / "DATEN",
                   {terrain.Places().begin(), terrain.Places().begin() + 1 + towns});
    written.push_back(fs::path("DATEN") / "ADRESSEN.QDB");
    written.push_back(WriteTopInfoTable(base / "DATEN", *edition));
    for (const fs::path& table : WriteLandscapeTables(base / "DATEN", *edition))
        written.push_back(table);
    for (const fs::path& table : WriteTrailTables(base / "DATEN", terrain, *edition))
        written.push_back(table);
    for (const fs::path& drawing : WriteDrawings(
             base / "DATEN", terrain, fs::absolute(finalBase) / MapFile(sequence[0].MapFile)))
        written.push_back(drawing);
    for (const fs::path& table : WriteVectorStore(base / "DATEN", terrain))
        written.push_back(table);
    for (const fs::path& table : WriteBoundaryTables(base / "DATEN", terrain))
        written.push_back(table);
    return written;
}

} // namespace

std::vector<fs::path> BuildSampleDataSet(const fs::path& base, const Options& options) {
    const AppInit::EditionData* edition = AppInit::FindEditionData(options.edition);
    if (!edition)
        throw std::runtime_error("Keine Ausgabe " + std::to_string(options.edition));
    // The new data set is written beside the old one and only then takes its place, so that a
    // failed build leaves the old one as it was, and no file of another edition stays behind
    // (the data location would find that edition first).
    const fs::path fresh = base / ".sampledata-new";
    fs::remove_all(fresh);
    fs::create_directories(fresh);
    std::vector<fs::path> written;
    try {
        written = WriteDataSet(fresh, base, edition, options);
    } catch (...) {
        std::error_code ignored;
        fs::remove_all(fresh, ignored);
        throw;
    }
    for (const char* folder : kFolders) {
        fs::remove_all(base / folder);
        fs::rename(fresh / folder, base / folder);
    }
    fs::remove(fresh);
    return written;
}

} // namespace SampleData
