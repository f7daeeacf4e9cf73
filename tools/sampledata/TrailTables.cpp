/*
 * Lays trails along the river and the roads of a terrain and writes them, set by set, into three
 * tables each. TrailSets builds the sets in memory; WriteTrailTables stores the geometry and
 * picture of a trail first and then adds the record that refers to them. Way points are indices
 * into a trail's points, so they are worked out after the line has its final vertices.
 * TrailPicture draws the symbol of a trail in the trail's own colour.
 */
#include "TrailTables.h"

#include "TrailTablesWriter.h"
#include "platform/Numbers.h"
#include "tables/DatabaseCodeword.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace SampleData {

namespace {

using Points = std::vector<std::pair<double, double>>;

long long Size(const std::vector<uint8_t>& bytes) {
    return static_cast<long long>(bytes.size());
}

// Red is in the lowest byte, so Rgb(0, 90, 200) is 90 * 256 + 200 * 65536 = 13130240. The parts
// must be 0 to 255, or they spill into the next byte; TrailPicture takes the value apart in the
// same order.
constexpr uint32_t Rgb(int r, int g, int b) {
    return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16;
}

// A polyline with vertices at most `step` metres apart, through every vertex of the given one.
Points Densified(const Points& line, double step) {
    Points out;
    for (size_t i = 0; i + 1 < line.size(); ++i) {
        const auto [e0, n0] = line[i];
        const auto [e1, n1] = line[i + 1];
        // A segment of 50 m with step 20 gets ceil(2.5) = 3 parts of about 16.7 m. At least one
        // part keeps the start vertex even where two vertices coincide.
        const int parts = std::max(1, int(std::ceil(std::hypot(e1 - e0, n1 - n0) / step)));
        for (int k = 0; k < parts; ++k) {
            const double t = double(k) / parts;
            out.push_back({e0 + (e1 - e0) * t, n0 + (n1 - n0) * t});
        }
    }
    // Each segment adds its start but not its end, which is the start of the next one, so the last
    // vertex is still due here. An empty line stays empty.
    if (!line.empty())
        out.push_back(line.back());
    return out;
}

// Along the river from one easting to another, `offset` metres north of its middle.
Points AlongRiver(const Terrain& terrain, double fromEast, double toEast, double offset,
                  double step) {
    Points out;
    // The step is counted in easting, so points lie farther apart where the river slants. From
    // -4000 to +4000 with step 25 there are 320 parts and 321 points. The two eastings must be at
    // least one step apart, because parts is a divisor below.
    const int parts = int(std::abs(toEast - fromEast) / step);
    for (int k = 0; k <= parts; ++k) {
        const double e = fromEast + (toEast - fromEast) * k / parts;
        out.push_back({e, terrain.RiverNorthing(e) + offset});
    }
    return out;
}

// The constructor of Terrain puts in the centre, so there is a first place. On a tie the earlier
// place wins. The reference points into the terrain and lasts no longer than it.
const Place& NearestPlace(const Terrain& terrain, std::pair<double, double> at) {
    const Place* best = &terrain.Places().front();
    for (const Place& p : terrain.Places())
        if (std::hypot(p.easting - at.first, p.northing - at.second) <
            std::hypot(best->easting - at.first, best->northing - at.second))
            best = &p;
    return *best;
}

// A trail along a road, named after the place it leads to, with way points at its ends and at
// a crossing in between.
Trail RoadTrail(const Terrain& terrain, const Road& road, std::string key, const std::string& kind,
                uint32_t colour, bool picture, double step) {
    Trail trail{std::move(key), "", colour, picture, Densified(road.points, step), {}};
    // A road starts and ends at the coordinates of its two places, so the nearest place to either
    // end is the one it was built from. The front is the end nearer the centre.
    const std::string from = NearestPlace(terrain, road.points.front()).name;
    const std::string to = NearestPlace(terrain, road.points.back()).name;
    trail.name = kind + " " + from + " - " + to;
    // The road must have points, or the subtraction would wrap around.
    const unsigned last = unsigned(trail.points.size() - 1);
    trail.wayPoints = {{0, from + " Ortsmitte"}, {last / 2, "Wegkreuz"}, {last, to + " Ortsmitte"}};
    return trail;
}

// The category 02: trails along the first three roads, 0201, 02011 (whose key begins with the
// first one's) and 0202, the last one without a picture.
void AddRoadTrails(TrailSet& set, const Terrain& terrain, const std::vector<const Road*>& roads,
                   const std::string& kind, const std::array<uint32_t, 3>& colours, double step) {
    const char* const keys[] = {"0201", "02011", "0202"};
    // Stops at the shorter of the two lists, so an edition with a single town gets 0201 alone.
    for (size_t i = 0; i < std::size(keys) && i < roads.size(); ++i)
        set.trails.push_back(
            RoadTrail(terrain, *roads[i], keys[i], kind, colours[i], i != 2, step));
}

// A trail along the river with way points at its ends and at two places in between.
Trail RiverTrail(const Terrain& terrain, std::string key, std::string name, uint32_t colour,
                 double fromEast, double toEast, double offset, double step,
                 const std::vector<std::string>& wayPointNames) {
    Trail trail{std::move(key),
                std::move(name),
                colour,
                true,
                AlongRiver(terrain, fromEast, toEast, offset, step),
                {}};
    const unsigned last = unsigned(trail.points.size() - 1);
    // There must be at least two names, because parts is the divisor in the loop.
    const unsigned parts = unsigned(wayPointNames.size() - 1);
    // Multiplying before dividing puts the last way point exactly on the last vertex. With last =
    // 320 and four names the indices are 0, 106, 213 and 320.
    for (unsigned i = 0; i <= parts; ++i)
        trail.wayPoints.push_back({last * i / parts, wayPointNames[i]});
    return trail;
}

} // namespace

std::vector<TrailSet> TrailSets(const Terrain& terrain, const AppInit::EditionData& edition) {
    const double e0 = terrain.CentreEasting();
    const std::vector<Road>& roads = terrain.Roads();
    // The first roads lead to the edition's towns, the major ones out to the far towns.
    std::vector<const Road*> local, major;
    // The pointers refer to the terrain's own roads and are used within this call; the trails
    // receive copies of the points. The order of the roads is kept, so the first trails belong to
    // the first towns.
    for (const Road& road : roads)
        (road.major ? major : local).push_back(&road);

    std::vector<TrailSet> sets;
    TrailSet hiking{
        "WANDER",
        {{"01", "Wege im Flusstal"}, {"02", "Wege zwischen den Orten"}},
        {RiverTrail(terrain, "0101", "Flussuferweg", Rgb(0, 90, 200), e0 - 4000, e0 + 4000, 120, 25,
                    {"Alte M\xFChle", "Fischerh\xFCtte", "Steg am Altarm", "Wehr"}),
         RiverTrail(terrain, "0102", "Auenpfad", Rgb(0, 150, 140), e0 - 1000, e0 + 6000, -150, 25,
                    {"Auwald", "Vogelwarte", "Kiesbank"})}};
    AddRoadTrails(hiking, terrain, local, "Wanderweg",
                  {Rgb(220, 30, 30), Rgb(240, 140, 0), Rgb(130, 40, 170)}, 20);
    sets.push_back(std::move(hiking));

    // Edition 3 gets the hiking set alone, so a caller must not count on two sets.
    if (edition.Number != 3) {
        // The keys start again at 0101 here, so a key is unique within its set but not across
        // sets. The name is split after \xFC because the following b would otherwise be read as
        // part of the escape.
        TrailSet cycling{"RADW",
                         {{"01", "Radwege am Fluss"},
                          {"02", "Radwege \xFC"
                                 "ber Land"}},
                         {RiverTrail(terrain, "0101", "Flussradweg", Rgb(0, 130, 40), e0 - 12000,
                                     e0 + 12000, 60, 50,
                                     {"Westtor",
                                      "Br\xFC"
                                      "ckenwirt",
                                      "Radlerrast", "Fischtreppe", "Osttor"})}};
        // These roads run 18 to 32 km out from the centre, hence the wider step of 50 m instead of
        // 20.
        AddRoadTrails(cycling, terrain, major, "Radweg",
                      {Rgb(150, 80, 20), Rgb(200, 0, 110), Rgb(60, 60, 60)}, 50);
        sets.push_back(std::move(cycling));
    }
    return sets;
}

// Answers the bytes of a whole BMP file, built in memory. The coloured plate leaves a white margin
// of four pixels, and the figure on it is drawn in white.
std::vector<uint8_t> TrailPicture(const TrailSet& set, const Trail& trail) {
    QImage image(72, 72, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor colour(trail.colour & 0xFF, (trail.colour >> 8) & 0xFF,
                            (trail.colour >> 16) & 0xFF);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRoundedRect(QRectF(4, 4, 64, 64), 10, 10);
        painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        // The name of the set chooses the figure; a set of any other name gets the walker.
        if (set.dataName == "RADW") {
            // Two wheels and a frame.
            painter.drawEllipse(QPointF(22, 46), 11, 11);
            painter.drawEllipse(QPointF(50, 46), 11, 11);
            painter.drawPolyline(QPolygonF({{22, 46}, {32, 28}, {46, 28}, {50, 46}}));
        } else {
            // A walker: head, body, legs and a stick.
            painter.drawEllipse(QPointF(36, 17), 5, 5);
            painter.drawLine(QPointF(36, 25), QPointF(34, 43));
            painter.drawPolyline(QPolygonF({{26, 60}, {34, 43}, {44, 60}}));
            painter.drawPolyline(QPolygonF({{26, 36}, {36, 29}, {46, 38}}));
            painter.drawLine(QPointF(48, 30), QPointF(52, 62));
        }
    }
    QByteArray bytes;
    // The buffer writes straight into the byte array, which therefore has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP"))
        throw std::runtime_error("Das Wegsymbol lässt sich nicht schreiben");
    return {bytes.begin(), bytes.end()};
}

std::vector<std::filesystem::path> WriteTrailTables(const std::filesystem::path& dataFolder,
                                                    const Terrain& terrain,
                                                    const AppInit::EditionData& edition) {
    std::vector<std::filesystem::path> written;
    for (const TrailSet& set : TrailSets(terrain, edition)) {
        // Each set has its own writer, because the keys of the sets overlap. A failure in a later
        // set leaves the tables of an earlier one in place.
        QdbWriter::TrailTablesWriter tables;
        // The blank before the key marks a category, as in " 01", and sets it apart from trail
        // keys such as "0101".
        for (const TrailCategory& category : set.categories)
            tables.AddTrail({" " + category.key, category.name});
        for (const Trail& trail : set.trails) {
            const std::vector<uint8_t> geometry = QdbWriter::TrailGeometry(trail.points);
            // Storing comes before AddTrail, since the record holds the number that Store answers
            // together with the length in bytes.
            const long long firstRec = tables.Store(geometry);
            const std::vector<uint8_t> picture =
                trail.picture ? TrailPicture(set, trail) : std::vector<uint8_t>();
            // A trail without a picture has 0 for both the picture's number and its length.
            const long long picFirst = picture.empty() ? 0 : tables.Store(picture);
            tables.AddTrail({trail.key, trail.name, Platform::FormatFixed(trail.points[0].first, 1),
                             Platform::FormatFixed(trail.points[0].second, 1),
                             Platform::FormatInt(firstRec), Platform::FormatInt(Size(geometry)),
                             Platform::FormatInt(trail.colour), Platform::FormatInt(picFirst),
                             Platform::FormatInt(Size(picture))});
            // The index refers to the vertices stored above, so the points must not be thinned or
            // reordered in between.
            for (const TrailWayPoint& w : trail.wayPoints)
                tables.AddWayPoint(trail.key, Platform::FormatInt(w.point), w.name);
        }
        if (!tables.Write(dataFolder, set.dataName, DatabaseCodeword()))
            throw std::runtime_error("Die Tabellen " + set.dataName +
                                     "1 bis 3 lassen sich nicht schreiben");
        // These names match the three files of a set, for example WANDER1.QDB to WANDER3.QDB, and
        // are listed once the write has succeeded.
        for (const char* number : {"1", "2", "3"})
            written.push_back(std::filesystem::path("DATEN") / (set.dataName + number + ".QDB"));
    }
    return written;
}

} // namespace SampleData
