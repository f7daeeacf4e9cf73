// The sample data set's trail tables read as the trail pages read them: every listed trail of
// both data names has its line in its colour, its way points on its points and, where it has
// one, a symbol picture that Qt's bitmap reader reads.

#include "BmpFiles.h"
#include "Terrain.h"
#include "TrailTables.h"
#include "frame/Basis.h"
#include "platform/StreamIODevice.h"
#include "startup/editiondata/EditionData.h"
#include "tables/QdbBase64Stream.h"
#include "topics/topinfo/TopInfoDataSource.h"
#include "topics/trails/LineDataManager.h"
#include "topics/trails/WayPoints.h"

#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Writes the trail tables of two sample editions into a temporary folder and reads them back
// through the classes the trail pages use. The expected trails come from TrailSets with the same
// terrain and edition that WriteTrailTables was given, so points, colours and names can be
// compared exactly. For each data set the listed keys are checked first, then every trail's line,
// way points and picture, all through one manager and one WayPoints object.
TEST(TrailSampleData, EveryTrailLoadsWithGeometryColourAndWayPoints) {
    for (const int number : {5, 3}) {
        SCOPED_TRACE(number);
        const AppInit::EditionData& edition = *AppInit::FindEditionData(number);
        const SampleData::Terrain terrain(edition.StartY, edition.StartX, edition.Towns);
        TestSupport::TempDir dir;
        Modul::Basis basis;
        basis.SetBaseFolder(dir.Path());
        std::filesystem::create_directories(dir.Path() / "DATEN");
        SampleData::WriteTrailTables(dir.Path() / "DATEN", terrain, edition);
        const std::vector<SampleData::TrailSet> sets = SampleData::TrailSets(terrain, edition);
        // The cycling page comes with the editions after 3.
        ASSERT_EQ(sets.size(), number == 3 ? 1u : 2u);
        EXPECT_EQ(std::filesystem::exists(dir.Path() / "DATEN" / "RADW1.QDB"), number != 3);

        for (const SampleData::TrailSet& set : sets) {
            SCOPED_TRACE(set.dataName);
            Wanderweg::LineDataManager lines(set.dataName);
            Wanderweg::WayPoints wayPoints(set.dataName);
            TopInfoDataSource_QDB32 source(set.dataName + "1");
            EXPECT_EQ(source.GetKeyLength(), 2);
            std::vector<std::string> listed;
            // CreateIterator may give null, and a new iterator already stands on its first entry,
            // hence the loop that reads before it calls Next.
            if (const auto it = source.CreateIterator(""))
                do
                    listed.push_back(it->GetKey());
                while (it->Next());
            std::vector<std::string> keys;
            // The sample data must hold at least one key that begins another, such as 0201 and
            // 02011, so that looking up keys of this kind is tested on it too.
            bool prefixPair = false;
            for (const SampleData::Trail& trail : set.trails) {
                keys.push_back(trail.key);
                for (const SampleData::Trail& other : set.trails)
                    prefixPair |= other.key != trail.key && other.key.starts_with(trail.key);
            }
            std::sort(keys.begin(), keys.end());
            // The listing has to be in ascending key order, with no key missing, doubled or added.
            EXPECT_EQ(listed, keys);
            EXPECT_TRUE(prefixPair);

            for (const SampleData::Trail& trail : set.trails) {
                SCOPED_TRACE(trail.key);
                const Wanderweg::LineData* line = lines.GetLineData(trail.key);
                ASSERT_NE(line, nullptr);
                EXPECT_EQ(line->GetColor(), trail.colour);
                // ASSERT, since the loop below indexes the expected points by the line's count.
                ASSERT_EQ(line->GetPointCount(), trail.points.size());
                ASSERT_GE(trail.points.size(), 100u);
                for (unsigned i = 0; i < line->GetPointCount(); ++i) {
                    Coord c{};
                    ASSERT_TRUE(line->GetPoint(i, c));
                    ASSERT_EQ(c.y, trail.points[i].first);
                    ASSERT_EQ(c.x, trail.points[i].second);
                }
                wayPoints.Select(trail.key);
                ASSERT_EQ(wayPoints.GetCount(), int32_t(trail.wayPoints.size()));
                ASSERT_GE(wayPoints.GetCount(), 3);
                for (int32_t k = 0; k < wayPoints.GetCount(); ++k) {
                    ASSERT_TRUE(wayPoints.GoTo(k));
                    EXPECT_EQ(wayPoints.GetPointNum(), int32_t(trail.wayPoints[size_t(k)].point));
                    // A way point's number is an index into the line's points, so it has to stay
                    // below their count.
                    EXPECT_LT(wayPoints.GetPointNum(), int32_t(line->GetPointCount()));
                    EXPECT_EQ(wayPoints.GetName(), trail.wayPoints[size_t(k)].name);
                }
                QdbBase64Stream* picture = lines.GetPictureStream(trail.key);
                ASSERT_EQ(picture != nullptr, trail.picture);
                if (picture) {
                    // The device reads from the manager's shared stream, so the picture is decoded
                    // before the next trail's line is requested.
                    Platform::StreamIODevice device(*picture);
                    QImageReader reader(&device, "bmp");
                    const QImage symbol = reader.read();
                    // A failed read gives a null image of size 0 x 0, which fails here and prints
                    // the reader's reason.
                    EXPECT_EQ(symbol.size(), QSize(72, 72)) << reader.errorString().toStdString();
                }
            }
        }
    }
}

} // namespace
