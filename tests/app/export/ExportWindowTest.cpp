// The handheld export in Talvora started on the sample data set (run under Xvfb), with real
// mouse drags on the map: the framed area is cut into a map file that opens in the engine and
// encloses the area within one tile; the OVL beside it holds the shown cycling trails and the
// visible drawn lines on the cut (read back with the OVL loader and with Python's configparser),
// the hiking trails only once their page exists; no line, the answer No, a map named "x.ovl", a
// dotted folder and a failed overlay write; Escape on the dialog makes the default map function
// current.

#include "export/ExportPDAFunction.h"

#include "SampleProgram.h"

#include "OverlayPieces.h"
#include "cutter/VaskCut.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "formats/ovl/OvlFileTypes.h"
#include "frame/Paths.h"
#include "map/functions/MapFunctionActions.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"
#include "topics/topinfo/TopInfoLayer.h"
#include "topics/trailpages/TrailModules.h"
#include "topics/trailpages/WegAni2Frame.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using ExportTest::PieceRecorder;

namespace {

TWegAni2Frame* ShowTrailPage(QWidget* window, const char* page, TWegAni2Frame* (*frame)()) {
    EXPECT_TRUE(TestSupport::SelectTab(window, QStringLiteral("Freizeit")));
    EXPECT_TRUE(TestSupport::SelectTab(window, QString::fromUtf8(page)));
    TWegAni2Frame* found = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (found = frame()) != nullptr; }, 5000));
    return found;
}

class ExportWindow : public ::testing::Test, protected SampleProgram {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(5)); }

    // Starts the export from its tool button's action and frames the middle of the map by a
    // drag.
    void FrameArea() {
        Interface::GetMapWindow()->ShowMapPage();
        Modul::Export::PDA::Action()->trigger();
        function = dynamic_cast<ExportPDAFunction*>(MapFunction::Current());
        ASSERT_NE(function, nullptr);
        ASSERT_TRUE(function->Dialog()->isVisible());
        QWidget* control = Interface::GetMapWindow()->GetMapControl();
        const QRect client = control->rect();
        from = client.topLeft() + QPoint(client.width() / 4, client.height() / 4);
        to = client.topLeft() + QPoint(client.width() * 3 / 4, client.height() * 3 / 4);
        QTest::mousePress(control, Qt::LeftButton, {}, from);
        QTest::mouseMove(control, (from + to) / 2);
        QTest::mouseMove(control, to);
        QTest::mouseRelease(control, Qt::LeftButton, {}, to);
        ASSERT_FALSE(function->Area().IsEmpty());
        ASSERT_GT(function->Frame()->EstimatedSize(), 0);
        EXPECT_TRUE(function->Frame()->DoCut->isEnabled());
        EXPECT_NE(function->Frame()->textSize->text(), QStringLiteral("0,0 MB"));
    }

    // "&Ausschnitt speichern" with the file dialog answered by the path.
    void Save(const fs::path& path) {
        prompts.fileAnswers.push_back(
            Platform::FileAnswer{QString::fromStdString(path.string()), 1, {}});
        const size_t asked = prompts.files.size();
        QTest::mouseClick(function->Frame()->DoCut, Qt::LeftButton);
        ASSERT_EQ(prompts.files.size(), asked + 1);
        EXPECT_EQ(prompts.files.back().filter.toStdString(), "VSK-Datei (*.vsk)|*.vsk");
        EXPECT_EQ(prompts.files.back().defaultExt.toStdString(), "vsk");
        // The cut hides and clears the area.
        EXPECT_TRUE(function->Area().IsEmpty());
    }

    PieceRecorder Load(const fs::path& ovl) {
        PieceRecorder recorder;
        Modul::UserDraw::FileTypes::LoadOVL loader;
        EXPECT_TRUE(loader.Load(ovl.string(), recorder)) << ovl;
        return recorder;
    }

    ExportPDAFunction* function = nullptr;
    QPoint from, to;
};

// A point's Gauss-Krueger coordinate.
Coord GK(const Coord& c) {
    Coord gk{VSK_KIND_GK, 0, 0, 0};
    EXPECT_GE(ConvertCoord(c, gk), 0);
    return gk;
}

} // namespace

TEST_F(ExportWindow, AFramedAreaIsCutWithTheShownLinesAndItsOverlay) {
    // No line offered (no trail page, no drawing page yet): no question and no overlay.
    ASSERT_NO_FATAL_FAILURE(FrameArea());
    const CoordRect tilesOf = [&] {
        CoordRect r;
        r.kind = VSK_KIND_GK;
        for (int i = 0; i < 4; ++i) {
            const Coord gk = GK(function->Area().Corners()[i]);
            i == 0 ? r.Init(gk) : r.Extend(gk);
        }
        return r;
    }();
    ASSERT_NO_FATAL_FAILURE(Save(dir.Path() / "leer.vsk"));
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "leer.vsk"));
    EXPECT_FALSE(fs::exists(dir.Path() / "leer.ovl"));

    // The cut opens in the engine; its corners enclose the area within one tile.
    const VSK_MapHandle cut = VSK_Open((dir.Path() / "leer.vsk").string().c_str());
    ASSERT_NE(cut, 0u);
    int size[2] = {0, 0};
    ASSERT_TRUE(VSK_GetSize(cut, size));
    const Coord topLeft = GK(Coord{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS, cut, 0, 0});
    const Coord bottomRight =
        GK(Coord{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP, cut,
                 double(size[0]), double(size[1])});
    VaskCut_Reader* reader = VaskCut_Open((dir.Path() / "leer.vsk").string().c_str());
    ASSERT_NE(reader, nullptr);
    int tile[2] = {0, 0};
    VaskCut_GetTileSize(reader, tile);
    VaskCut_Close(reader);
    const double metresX = (bottomRight.y - topLeft.y) / size[0];
    const double metresY = (topLeft.x - bottomRight.x) / size[1];
    // x is the northing, y the easting.
    EXPECT_LE(topLeft.y, tilesOf.minY + 1e-6);
    EXPECT_GT(topLeft.y, tilesOf.minY - tile[0] * metresX);
    EXPECT_GE(bottomRight.y, tilesOf.maxY - 1e-6);
    EXPECT_LT(bottomRight.y, tilesOf.maxY + tile[0] * metresX);
    EXPECT_GE(topLeft.x, tilesOf.maxX - 1e-6);
    EXPECT_LT(topLeft.x, tilesOf.maxX + tile[1] * metresY);
    EXPECT_LE(bottomRight.x, tilesOf.minX + 1e-6);
    EXPECT_GT(bottomRight.x, tilesOf.minX - tile[1] * metresY);
    VSK_Close(cut);

    // The cycling trails all shown and the drawn walk visible; the hiking page does not exist.
    TWegAni2Frame* cycling = ShowTrailPage(window, "Radwanderwege", &Modul::Radwanderweg::GetFrame);
    ASSERT_NE(cycling, nullptr);
    cycling->TopicFrame().Layer().SetShowMode(3);
    ASSERT_EQ(Modul::Wanderweg::GetFrame(), nullptr);
    Modul::ZeichnenV3::Class::Instance()->ShowPage(false);
    auto* drawing =
        dynamic_cast<TZeichnenV3Frame*>(Modul::ZeichnenV3::Class::Instance()->GetFrame());
    ASSERT_NE(drawing, nullptr);
    const auto walk = Singletons::Paths::Instance().File(
        Singletons::Paths::Instance().GetDataDir() + "Rundweg.qnt");
    ASSERT_TRUE(walk);
    ASSERT_NE(drawing->LoadDrawingFile(walk->string()), nullptr);

    // The answer No: nothing beside the map.
    ASSERT_NO_FATAL_FAILURE(FrameArea());
    prompts.messageAnswers.push_back(Platform::MsgResult::No);
    ASSERT_NO_FATAL_FAILURE(Save(dir.Path() / "nein.vsk"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption.toStdString(), "Export auf PDA");
    EXPECT_EQ(prompts.messages[0].text.toStdString(),
              "Sollen Wanderwege, Radwanderwege\nund gezeichnete Linien\nebenfalls exportiert "
              "werden?");
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "nein.vsk"));
    EXPECT_FALSE(fs::exists(dir.Path() / "nein.ovl"));

    // Yes: the cycling trails and the walk, each piece on the cut but for its end points.
    ASSERT_NO_FATAL_FAILURE(FrameArea());
    prompts.messageAnswers.push_back(Platform::MsgResult::Yes);
    ASSERT_NO_FATAL_FAILURE(Save(dir.Path() / "karte.vsk"));
    ASSERT_EQ(prompts.messages.size(), 2u);
    const PieceRecorder cyclingAndWalk = Load(dir.Path() / "karte.ovl");
    ASSERT_GE(cyclingAndWalk.pieces.size(), 2u);
    const VSK_MapHandle map = VSK_Open((dir.Path() / "karte.vsk").string().c_str());
    ASSERT_NE(map, 0u);
    ASSERT_TRUE(VSK_GetSize(map, size));
    for (const auto& piece : cyclingAndWalk.pieces) {
        ASSERT_GE(piece.size(), 2u);
        for (size_t i = 1; i + 1 < piece.size(); ++i) {
            Coord pixel{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP, map, 0,
                        0};
            ASSERT_GE(VSK_TransformCoordsEx(&piece[i], &pixel), 0);
            // Within the box widened by half the widest line (the walk: 5 pixels).
            EXPECT_GE(pixel.x, -3.01);
            EXPECT_GE(pixel.y, -3.01);
            EXPECT_LE(pixel.x, size[0] + 3.01);
            EXPECT_LE(pixel.y, size[1] + 3.01);
        }
    }
    VSK_Close(map);
    // Python's INI reader sees the same sections, and the count the file names.
    const auto sections = TestSupport::RunCommand(
        "/usr/bin/python3 -c \"import configparser,sys; c=configparser.ConfigParser(strict=False);"
        "c.read(sys.argv[1], encoding='latin-1'); print(sum(1 for s in c.sections() if "
        "s.startswith('Symbol ')), c['Overlay']['Symbols'])\" '" +
        (dir.Path() / "karte.ovl").string() + "'");
    ASSERT_TRUE(sections);
    const std::string count = std::to_string(cyclingAndWalk.pieces.size());
    EXPECT_EQ(*sections, count + " " + count + "\n");

    // Once the hiking page exists with all its trails shown, they join.
    TWegAni2Frame* hiking = ShowTrailPage(window, "Wanderwege", &Modul::Wanderweg::GetFrame);
    ASSERT_NE(hiking, nullptr);
    hiking->TopicFrame().Layer().SetShowMode(3);
    ASSERT_NO_FATAL_FAILURE(FrameArea());
    prompts.messageAnswers.push_back(Platform::MsgResult::Yes);
    ASSERT_NO_FATAL_FAILURE(Save(dir.Path() / "alle.vsk"));
    EXPECT_GT(Load(dir.Path() / "alle.ovl").pieces.size(), cyclingAndWalk.pieces.size());

    // A map named "x.ovl" stays, and the user is told.
    ASSERT_NO_FATAL_FAILURE(FrameArea());
    ASSERT_NO_FATAL_FAILURE(Save(dir.Path() / "x.ovl"));
    ASSERT_EQ(prompts.messages.size(), 4u);
    EXPECT_EQ(prompts.messages.back().buttons, Platform::MsgButtons::Ok);
    // (The engine opens map files by extension; the cutter's reader reads this one.)
    VaskCut_Reader* named = VaskCut_Open((dir.Path() / "x.ovl").string().c_str());
    EXPECT_NE(named, nullptr);
    VaskCut_Close(named);

    // A map without extension in a dotted folder: the overlay goes beside it, and the file the
    // folder's dot would name stays.
    fs::create_directories(dir.Path() / "my.maps");
    std::ofstream(dir.Path() / "my.ovl") << "alt";
    ASSERT_NO_FATAL_FAILURE(FrameArea());
    prompts.messageAnswers.push_back(Platform::MsgResult::Yes);
    ASSERT_NO_FATAL_FAILURE(Save(dir.Path() / "my.maps" / "karte"));
    ASSERT_EQ(prompts.messages.size(), 5u);
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "my.maps" / "karte.ovl"));
    std::ifstream old(dir.Path() / "my.ovl");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "alt");

    // A failed overlay write is reported; the map stays.
    fs::create_directories(dir.Path() / "fehler.ovl");
    ASSERT_NO_FATAL_FAILURE(FrameArea());
    prompts.messageAnswers.push_back(Platform::MsgResult::Yes);
    ASSERT_NO_FATAL_FAILURE(Save(dir.Path() / "fehler.vsk"));
    ASSERT_EQ(prompts.messages.size(), 7u);
    EXPECT_EQ(prompts.messages.back().caption.toStdString(), "Export auf PDA");
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / "fehler.vsk"));
    EXPECT_TRUE(fs::is_directory(dir.Path() / "fehler.ovl"));

    // Escape closes the dialog and makes the default map function current.
    QTest::keyClick(function->Dialog(), Qt::Key_Escape);
    EXPECT_FALSE(function->Dialog()->isVisible());
    EXPECT_EQ(MapFunction::Current(), MapFunction::Default());
}

TEST_F(ExportWindow, AFailedCutIsReported) {
    ASSERT_NO_FATAL_FAILURE(FrameArea());
    // With the size shown, every text of the dialog fits its control.
    const QStringList clipped = TestSupport::ClippedTexts(function->Dialog());
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
    // A folder that does not exist.
    prompts.fileAnswers.push_back(Platform::FileAnswer{
        QString::fromStdString((dir.Path() / "fehlt" / "k.vsk").string()), 1, {}});
    QTest::mouseClick(function->Frame()->DoCut, Qt::LeftButton);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption.toStdString(), "Ausschnitt speichern");
    EXPECT_EQ(prompts.messages[0].text.toStdString(), "Fehler beim Schreiben des Ausschnitts");
    // The area stays for another try.
    EXPECT_FALSE(function->Area().IsEmpty());
    EXPECT_FALSE(fs::exists(dir.Path() / "fehlt"));
}
