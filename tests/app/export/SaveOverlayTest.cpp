// The overlay of a cut map through the program's OVL saver, read back with the OVL loader: the
// pieces of lines on the cut map, the one question per cut, no line and the answer No, a map
// named like its overlay, a dotted folder, a failed write, and the trails a trail page shows.

#include "export/SaveOverlay.h"

#include "ExportFixture.h"
#include "TrailFixture.h"

#include "AnsweringPromptService.h"
#include "OverlayPieces.h"
#include "draw/model/AttributeModel.h"
#include "draw/model/PointList.h"
#include "formats/ovl/OvlFileTypes.h"
#include "map/transid/Transid.h"
#include "topics/trailpages/WegAni2Frame.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using ExportTest::PieceRecorder;
using Modul::Export::PDA::SaveOverlay::Class;

namespace {

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What the test's line source offers for each cut.
std::function<void(Class&)> offer;

void TestSource(void*, void* overlay) {
    if (offer)
        offer(*static_cast<Class*>(overlay));
}

UD4::PointList Line(const std::vector<std::pair<double, double>>& pixels) {
    UD4::PointList points;
    for (const auto& [x, y] : pixels)
        points.Append(ExportTest::Ground(x, y));
    return points;
}

class SaveOverlay : public ::testing::Test {
protected:
    static void SetUpTestSuite() { Transid::Init(); }

    SaveOverlay() {
        ExportPDA::LineDispatcher().Add(&TestSource, nullptr);
        overlay.SetQuestion(QStringLiteral("Linien exportieren?"));
    }
    ~SaveOverlay() override {
        ExportPDA::LineDispatcher().Remove(&TestSource, nullptr);
        offer = nullptr;
    }

    // Writes the cut map at the path and announces it.
    void Cut(const fs::path& map) {
        ASSERT_NO_FATAL_FAILURE(ExportTest::WriteCutMap(map));
        overlay.OnMapWritten(map.string());
    }

    PieceRecorder Load(const fs::path& ovl) {
        PieceRecorder recorder;
        EXPECT_TRUE(loadOvl.Load(ovl.string(), recorder)) << ovl;
        return recorder;
    }

    // A loaded point (WGS84) as a pixel of the cut map.
    static std::pair<double, double> Pixel(VSK_MapHandle map, const Coord& wgs) {
        Coord pixel{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP, map, 0, 0};
        EXPECT_GE(VSK_TransformCoordsEx(&wgs, &pixel), 0);
        return {pixel.x, pixel.y};
    }

    TestSupport::TempDir dir;
    AnsweringPromptService prompts;
    Modul::UserDraw::FileTypes::SaveOVL saveOvl;
    Modul::UserDraw::FileTypes::LoadOVL loadOvl;
    Class overlay;
};

} // namespace

TEST_F(SaveOverlay, ALineThatLeavesTheMapAndComesBackGivesTwoPieces) {
    // Points 0, 2, 4 and 6 lie off the map; 2 to 4 run outside its right edge.
    const UD4::PointList trail =
        Line({{-50, 100}, {100, 100}, {600, 100}, {700, 50}, {600, 250}, {300, 200}, {-40, 200}});
    const UD4::PointList away = Line({{-500, -500}, {-400, 900}});
    offer = [&](Class& o) {
        UD4::Attribute::Model model;
        o.AddLine(trail, model);
        o.AddLine(away, model);
    };
    prompts.messageAnswers.push_back(Platform::MsgResult::Yes);
    ASSERT_NO_FATAL_FAILURE(Cut(dir.Path() / "karte.vsk"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption.toStdString(), "Export auf PDA");
    EXPECT_EQ(prompts.messages[0].text.toStdString(), "Linien exportieren?");
    EXPECT_EQ(prompts.messages[0].buttons, Platform::MsgButtons::YesNo);

    const PieceRecorder loaded = Load(dir.Path() / "karte.ovl");
    const VSK_MapHandle map = VSK_Open((dir.Path() / "karte.vsk").string().c_str());
    ASSERT_NE(map, 0u);
    const std::vector<std::vector<std::pair<double, double>>> expected = {
        {{-50, 100}, {100, 100}, {600, 100}}, {{600, 250}, {300, 200}, {-40, 200}}};
    ASSERT_EQ(loaded.pieces.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        ASSERT_EQ(loaded.pieces[k].size(), expected[k].size()) << k;
        for (size_t i = 0; i < expected[k].size(); ++i) {
            // Through WGS84 and back: the datum shift's two ways differ by a little.
            const auto [x, y] = Pixel(map, loaded.pieces[k][i]);
            EXPECT_NEAR(x, expected[k][i].first, 0.2) << k << "/" << i;
            EXPECT_NEAR(y, expected[k][i].second, 0.2) << k << "/" << i;
        }
    }
    VSK_Close(map);
}

TEST_F(SaveOverlay, NoLineNoQuestionAndTheAnswerNoWritesNothing) {
    // No source offers a line: no question, no file.
    ASSERT_NO_FATAL_FAILURE(Cut(dir.Path() / "leer.vsk"));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_FALSE(fs::exists(dir.Path() / "leer.ovl"));

    // No: one question for the cut however many lines follow.
    const UD4::PointList line = Line({{10, 10}, {50, 50}});
    offer = [&](Class& o) {
        o.AddLine(line, UD4::Attribute::Model());
        o.AddLine(line, UD4::Attribute::Model());
    };
    prompts.messageAnswers.push_back(Platform::MsgResult::No);
    ASSERT_NO_FATAL_FAILURE(Cut(dir.Path() / "nein.vsk"));
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_FALSE(fs::exists(dir.Path() / "nein.ovl"));

    // The next cut asks again.
    prompts.messageAnswers.push_back(Platform::MsgResult::Yes);
    ASSERT_NO_FATAL_FAILURE(Cut(dir.Path() / "ja.vsk"));
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(Load(dir.Path() / "ja.ovl").pieces.size(), 2u);
}

TEST_F(SaveOverlay, AMapNamedLikeItsOverlayAndADottedFolderKeepTheirFiles) {
    const UD4::PointList line = Line({{10, 10}, {50, 50}});
    offer = [&](Class& o) { o.AddLine(line, UD4::Attribute::Model()); };

    // "x.ovl" would be its own overlay: the user is told, nothing is asked, the map stays.
    ASSERT_NO_FATAL_FAILURE(Cut(dir.Path() / "x.ovl"));
    const std::string map = ReadFile(dir.Path() / "x.ovl");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption.toStdString(), "Export auf PDA");
    EXPECT_EQ(prompts.messages[0].buttons, Platform::MsgButtons::Ok);
    EXPECT_EQ(ReadFile(dir.Path() / "x.ovl"), map);

    // A map without extension in a dotted folder: its overlay goes beside it, and the file the
    // folder's dot would name stays. (The engine opens map files by their extension, so no line
    // can be placed on this one.)
    fs::create_directories(dir.Path() / "my.maps");
    { std::ofstream(dir.Path() / "my.ovl") << "alt"; }
    prompts.messageAnswers.push_back(Platform::MsgResult::Yes);
    ASSERT_NO_FATAL_FAILURE(Cut(dir.Path() / "my.maps" / "karte"));
    EXPECT_EQ(ReadFile(dir.Path() / "my.ovl"), "alt");
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "my.maps" / "karte.ovl"));
}

TEST_F(SaveOverlay, AFailedOverlayWriteIsReportedAndTheMapStays) {
    const UD4::PointList line = Line({{10, 10}, {50, 50}});
    offer = [&](Class& o) { o.AddLine(line, UD4::Attribute::Model()); };
    // A folder where the overlay goes: the finished file cannot take its place.
    fs::create_directories(dir.Path() / "karte.ovl");
    prompts.messageAnswers.push_back(Platform::MsgResult::Yes);
    ASSERT_NO_FATAL_FAILURE(Cut(dir.Path() / "karte.vsk"));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].caption.toStdString(), "Export auf PDA");
    EXPECT_NE(prompts.messages[1].text.indexOf(QStringLiteral("nicht geschrieben")), -1);
    EXPECT_TRUE(fs::is_directory(dir.Path() / "karte.ovl"));
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "karte.vsk"));
}

// Trails "12", "120" and "123" on a page: with "12" shown alone, it alone is exported; with its
// category shown, all three.
TEST_F(SaveOverlay, ATrailShownAloneIsExportedAloneThoughOthersBeginWithItsKey) {
    TrailTest::DataFolder folder;
    QdbWriter::TrailTablesWriter tables;
    tables.AddTrail({" 1", "Wege"});
    for (const char* key : {"12", "120", "123"})
        TrailTest::AddTrail(tables, key,
                            QdbWriter::TrailGeometry({{ExportTest::kLeft + 100, 5499000},
                                                      {ExportTest::kLeft + 900, 5498000}}));
    TrailTest::AddTrail(tables, "13", {}); // no geometry: skipped
    ASSERT_NO_FATAL_FAILURE(folder.Write(tables, "WANDER"));
    PopupMenuBuilder popup;
    TWegAni2Frame page(nullptr, "WANDER", popup);
    page.TopicFrame().SelectKey("12");
    ASSERT_EQ(page.TopicFrame().GetSelectedKey(), "12");

    offer = [&](Class& o) { Modul::Export::PDA::SaveOverlay::AddShownTrails(&page, o); };
    const struct {
        int mode;
        size_t lines;
    } cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 3}};
    for (const auto& c : cases) {
        page.TopicFrame().Layer().SetShowMode(c.mode);
        const fs::path map = dir.Path() / ("modus" + std::to_string(c.mode) + ".vsk");
        prompts.messageAnswers.push_back(Platform::MsgResult::Yes);
        ASSERT_NO_FATAL_FAILURE(Cut(map));
        const fs::path ovl = fs::path(map).replace_extension(".ovl");
        if (c.lines == 0)
            EXPECT_FALSE(fs::exists(ovl));
        else
            EXPECT_EQ(Load(ovl).pieces.size(), c.lines) << "mode " << c.mode;
    }
    // No page: nothing.
    offer = [&](Class& o) { Modul::Export::PDA::SaveOverlay::AddShownTrails(nullptr, o); };
    ASSERT_NO_FATAL_FAILURE(Cut(dir.Path() / "ohne.vsk"));
    EXPECT_FALSE(fs::exists(dir.Path() / "ohne.ovl"));
}
