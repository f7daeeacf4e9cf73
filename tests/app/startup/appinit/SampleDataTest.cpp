// A tiny sample data set: found as its edition, every map of the sequence opens in the engine
// around the start centre, and both height grids hold the ground the program starts on and every
// trail, with the same heights; a data set of another edition built into the same folder
// replaces it; its drawings do not depend on the locale it was built under.

#include "SampleDataSet.h"

#include "InfoPages.h"
#include "MapRenderer.h"
#include "Terrain.h"
#include "TrailTables.h"

#include "startup/appinit/Editions.h"
#include "startup/editiondata/EditionData.h"

#include "BmpFiles.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/PointList.h"
#include "draw/model/TreeNodes.h"
#include "draw/page/TreeManager.h"
#include "engine/vaskview32.h"
#include "platform/Stream.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>
#include <utility>

namespace {

struct OpenMap {
    explicit OpenMap(const std::filesystem::path& file) : handle(VSK_Open(file.c_str())) {}
    ~OpenMap() { VSK_Close(handle); }
    VSK_MapHandle handle;
};

// The map's pixel value at a Gauss-Krueger point; none outside the map.
std::optional<uint32_t> ValueAt(const OpenMap& map, double northing, double easting) {
    Coord pixel{VSK_KIND_MAPPIXEL, map.handle, 0, 0};
    const Coord gk{VSK_KIND_GK, 0, northing, easting};
    if (!VSK_TransformCoords(&gk, &pixel))
        return std::nullopt;
    BYTE bytes[4] = {};
    if (!VSK_GetDataBytes(map.handle, &pixel, bytes, FALSE))
        return std::nullopt;
    uint32_t value = 0;
    std::memcpy(&value, bytes, size_t(VSK_GetDataByteCount(map.handle, FALSE)));
    return value;
}

} // namespace

TEST(SampleData, TinyEditionFiveOpensEverywhereAroundItsStartCentre) {
    TestSupport::TempDir dir;
    SampleData::BuildSampleDataSet(dir.Path(), {5, true});
    EXPECT_EQ(AppInit::DetectEdition(dir.Path()), 5);
    const AppInit::EditionData& edition = *AppInit::FindEditionData(5);
    const auto sequence = AppInit::MapSequenceOf(edition);
    std::vector<std::string> names{edition.NavMapFile, sequence[0].NavMap};
    for (const auto& entry : sequence)
        names.push_back(entry.MapFile);
    std::vector<std::pair<double, double>> covered{{edition.StartX, edition.StartY}};
    for (size_t i = 0; i < names.size(); ++i) {
        std::string name = names[i];
        std::replace(name.begin(), name.end(), '\\', '/');
        SCOPED_TRACE(name);
        const OpenMap map(dir.Path() / "KARTEN" / name);
        ASSERT_NE(map.handle, 0u);
        // The catalogue maps lie around their towns, every other map around the centre.
        if (i < 5) {
            EXPECT_TRUE(ValueAt(map, edition.StartX, edition.StartY).has_value());
        }
        // The overview map the program starts on, corner to corner.
        if (names[i] == sequence[1].MapFile) {
            int size[2] = {};
            ASSERT_TRUE(VSK_GetSize(map.handle, size));
            for (const auto& [x, y] : {std::pair{0, 0},
                                       {size[0] - 1, 0},
                                       {0, size[1] - 1},
                                       {size[0] - 1, size[1] - 1}}) {
                Coord gk{VSK_KIND_GK, 0, 0, 0};
                const Coord pixel{VSK_KIND_MAPPIXEL, map.handle, double(x), double(y)};
                ASSERT_TRUE(VSK_TransformCoords(&pixel, &gk));
                covered.push_back({gk.x, gk.y});
            }
        }
    }
    // Both height grids hold the start centre, the overview map and every trail, and agree
    // there within 60 m: in the tiny data set their nearest samples lie up to 450 m apart.
    const SampleData::Terrain terrain(edition.StartY, edition.StartX, edition.Towns);
    for (const auto& set : SampleData::TrailSets(terrain, edition))
        for (const auto& trail : set.trails)
            for (const auto& [easting, northing] : trail.points)
                covered.push_back({northing, easting});
    const OpenMap dgm2(dir.Path() / "DATEN" / "dgm2.vsk");
    const OpenMap dgm3(dir.Path() / "DATEN" / "dgm3.vsk");
    ASSERT_EQ(VSK_GetBitCount(dgm2.handle), 16);
    for (const auto& [northing, easting] : covered) {
        SCOPED_TRACE(testing::Message() << easting << ", " << northing);
        const auto h2 = ValueAt(dgm2, northing, easting);
        const auto h3 = ValueAt(dgm3, northing, easting);
        ASSERT_TRUE(h2 && h3);
        EXPECT_GT(*h3, 0u);
        EXPECT_NEAR(double(*h2), double(*h3), 600.0);
    }
}

TEST(SampleData, AnotherEditionReplacesTheDataSetInTheFolder) {
    TestSupport::TempDir dir;
    SampleData::BuildSampleDataSet(dir.Path(), {5, true});
    std::filesystem::create_directories(dir.Path() / "bin");
    std::ofstream(dir.Path() / "bin" / "Talvora") << "x";

    SampleData::BuildSampleDataSet(dir.Path(), {1, true});
    EXPECT_EQ(AppInit::DetectEdition(dir.Path()), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "KARTEN" / "Talvora_5.VSK"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "KARTEN" / "CD5_Nav.VSK"));
    // Nothing else in the folder is touched, and no building folder stays behind.
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "bin" / "Talvora"));
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        entries.push_back(entry.path().filename().string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"BILDER", "DATEN", "KARTEN", "SYMBOLE", "bin"}));
}

// Built where the user's locale writes decimal commas (as Qt sets it from the environment), the
// sample drawings still hold the file format's numbers and load with every point.
TEST(SampleData, TheDrawingsAreTheSameUnderAGermanLocale) {
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8")) << "the locale is not generated";
    TestSupport::TempDir dir;
    SampleData::BuildSampleDataSet(dir.Path(), {5, true});
    const std::regex number("-?[0-9]+(\\.[0-9]+)?");
    const std::regex coordinate(" [XY]=\"([^\"]*)\"");
    for (const auto& [file, points] :
         {std::pair("Rundweg.qnt", 23), std::pair("Badesee.qnt", 17)}) {
        SCOPED_TRACE(file);
        const auto path = dir.Path() / "DATEN" / file;
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        int values = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), coordinate);
             it != std::sregex_iterator(); ++it, ++values)
            EXPECT_TRUE(std::regex_match((*it)[1].str(), number)) << (*it)[1].str();
        EXPECT_EQ(values, 2 * points);

        QTreeWidget tree;
        UD4::TreeManager manager(&tree);
        Platform::MemoryStream stream(std::vector<uint8_t>(text.begin(), text.end()));
        QTreeWidgetItem* drawing = manager.LoadFromStream(&stream);
        ASSERT_NE(drawing, nullptr);
        int loaded = 0;
        for (QTreeWidgetItem* node : UD4::TreeNodes::Subtree(drawing))
            if (const UD4::ElementInfo* element = UD4::TreeNodes::GetElement(node))
                loaded += element->GetPointList() ? element->GetPointList()->Count() : 0;
        EXPECT_EQ(loaded, points);
        for (int i = 0; i < tree.topLevelItemCount(); ++i)
            UD4::TreeManager::FreeNodeData(tree.topLevelItem(i));
    }
    std::setlocale(LC_ALL, previous.c_str());
}

TEST(SampleData, LegendShowsTheColoursTheTopographicMapIsDrawnIn) {
    std::string legend;
    for (const QdbWriter::StoredFile& page : SampleData::InfoPages())
        if (page.pathName == "LEGENDE/LEGENDE_OBEN.HTML")
            legend.assign(page.bytes.begin(), page.bytes.end());
    // The page's colour cells with their captions.
    const std::regex cell("background:#([0-9a-fA-F]{6})[^>]*>&nbsp;</td><td>([^<]+)<");
    std::vector<std::pair<QRgb, std::string>> entries;
    for (auto it = std::sregex_iterator(legend.begin(), legend.end(), cell);
         it != std::sregex_iterator(); ++it)
        entries.emplace_back(QRgb(std::stoul((*it)[1].str(), nullptr, 16)), (*it)[2].str());
    ASSERT_GE(entries.size(), 5u) << legend;

    // The main map's look over 20 km around the edition's centre.
    const AppInit::EditionData& edition = *AppInit::FindEditionData(5);
    const SampleData::Terrain terrain(edition.StartY, edition.StartX, edition.Towns);
    SampleData::MapLook look;
    look.contourInterval = 20;
    look.shadeExaggeration = 1.5;
    const VskFixture::Image map =
        SampleData::RenderMap(terrain,
                              SampleData::Extent::Around(terrain.CentreEasting(),
                                                         terrain.CentreNorthing(), 20, 1000, 1000),
                              look);
    std::vector<bool> used(map.palette.size());
    for (const uint32_t pixel : map.pixels)
        used[pixel] = true;
    // Every entry's colour is drawn on the map, ground in one of its nearby tones.
    for (const auto& [colour, caption] : entries) {
        SCOPED_TRACE(caption);
        bool found = false;
        for (size_t i = 0; i < used.size() && !found; ++i) {
            const RGBQUAD& c = map.palette[i];
            found = used[i] && std::abs(c.rgbRed - qRed(colour)) <= 10 &&
                    std::abs(c.rgbGreen - qGreen(colour)) <= 10 &&
                    std::abs(c.rgbBlue - qBlue(colour)) <= 10;
        }
        EXPECT_TRUE(found);
    }
}
