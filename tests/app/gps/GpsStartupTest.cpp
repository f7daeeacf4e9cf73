// The GPS link in the program started on the sample data set (run under Xvfb): "&Abspielen..." of
// the sample walk moves the marker over the map and recentres the map when the marker leaves the
// centre.

#include "SampleProgram.h"

#include "forms/FrameDialog.h"
#include "gps/DynaGPSPainter.h"
#include "gps/GPSModule.h"
#include "gps/GPSSingleFrame.h"
#include "gps/NmeaLink.h"
#include "map/window/MapWindowInterface.h"
#include "platform/LibraryLoader.h"
#include "startup/editiondata/EditionData.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

bool WaitUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

Coord Centre() {
    Coord centre{VSK_KIND_GK, 0, 0, 0};
    Interface::GetMapWindow()->GetPos(centre, 5);
    return centre;
}

} // namespace

TEST(GpsStartup, PlayingTheSampleWalkMovesTheMarkerAndTheMap) {
    // The library is looked up beside this test program: a link to the one in bin/.
    std::error_code error;
    std::filesystem::create_symlink(
        std::filesystem::path(TALVORA_BINARY_DIR) / "bin" /
            Platform::LibraryLoader::FileName("NMEA32"),
        Platform::LibraryLoader::ModuleFolder(reinterpret_cast<const void*>(&Centre)) /
            Platform::LibraryLoader::FileName("NMEA32"),
        error);
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    const std::filesystem::path walk = program.dir.Path() / "DATEN" / "Spaziergang.nme";

    // The main map at its largest zoom: 5 m a pixel in the small data set.
    const AppInit::EditionData* edition = AppInit::FindEditionData(5);
    ASSERT_NE(edition, nullptr);
    std::string path = Interface::GetMapWindow()->GetMapPath();
    path = path.substr(0, path.rfind('\\') + 1) + edition->MainMapFile;
    Interface::GetMapWindow()->SetMap(path, 8.0, std::nullopt, true);
    ASSERT_EQ(Interface::GetMapWindow()->GetMapPath(), path);
    QTest::qWait(100);

    Modul::GPS_AsSingleDialog::Execute();
    TGPSSingleFrame* frame = Modul::GPS_AsSingleDialog::Frame();
    ASSERT_NE(frame, nullptr);
    frame->trackCenterPos->setValue(0);
    frame->mnuSpeed[3]->trigger();
    const Coord before = Centre();
    program.prompts.fileAnswers = {
        Platform::FileAnswer{QString::fromStdString(walk.string()), 1, {}}};
    emit frame->popOptions->aboutToShow();
    frame->mnuPlay->trigger();

    // The first position lies south-west of the start centre: the map follows it.
    ASSERT_TRUE(WaitUntil([&] { return !frame->sleEasting->text().isEmpty(); }, 5000));
    ASSERT_TRUE(WaitUntil([&] { return Centre().x != before.x || Centre().y != before.y; }, 5000));
    const Coord first = Centre();
    EXPECT_LT(first.x, before.x);
    EXPECT_LT(first.y, before.y);
    // The walk goes on to the north-east, and the map with it.
    const QString shown = frame->sleNorthing->text();
    EXPECT_TRUE(WaitUntil([&] { return frame->sleNorthing->text() != shown; }, 5000));
    EXPECT_TRUE(WaitUntil([&] { return Centre().x > first.x && Centre().y > first.y; }, 20000));
    EXPECT_TRUE(frame->Painter().Visible());

    Modul::GPS_AsSingleDialog::Dialog()->close();
    NmeaPlayState state{};
    ASSERT_NE(Modul::GPS::NmeaDynamic::GetState(&state), 0);
    EXPECT_EQ(state.playing, 0);
    program.module.reset();
}
