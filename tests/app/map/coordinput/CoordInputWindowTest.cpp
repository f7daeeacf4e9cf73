// The coordinate display and input in Talvora started on the sample data set (run under Xvfb):
// mouse moves over the map show the position and the ground's height in the status bar, and the
// page "nach Koordinaten" opens filled with the map's centre.

#include "SampleProgram.h"
#include "Terrain.h"
#include "TrailTables.h"

#include "frame/DataPages.h"
#include "map/coordinput/KoordEingabe.h"
#include "map/window/MapWindowInterface.h"
#include "platform/Numbers.h"
#include "startup/editiondata/EditionData.h"

#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// "%.2f" with a decimal comma.
QString Hundredths(double value) {
    return QString::fromStdString(Platform::FormatFixed(value, 2)).replace(u'.', u',');
}

// What the status bar shows after the mouse moved onto a Gauss-Krueger point (northing,
// easting) of the map: the position and the height; none without a height.
struct StatusPoint {
    double easting, northing, height;
};

std::optional<StatusPoint> ShownAt(TMainWindow& window, QWidget* control, double northing,
                                   double easting) {
    Coord client{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (!Interface::GetMapWindow()->TransformCoords(Coord{VSK_KIND_GK, 0, northing, easting},
                                                    client))
        return std::nullopt;
    const QPoint at(int(std::lround(client.x)), int(std::lround(client.y)));
    window.sbStatusBar()->clearMessage();
    QTest::mouseMove(control, at + QPoint(1, 0));
    QTest::mouseMove(control, at);
    const QRegularExpression shown(QStringLiteral("^DHDN Gauß-Krüger Rechts:([0-9,]+) "
                                                  "Hoch:([0-9,]+) .*    Höhe: (-?[0-9,]+) m$"));
    // The test moves the mouse pointer on the X server, whose motion events come back later.
    if (!QTest::qWaitFor(
            [&] { return shown.match(window.sbStatusBar()->currentMessage()).hasMatch(); }, 5000))
        return std::nullopt;
    const auto match = shown.match(window.sbStatusBar()->currentMessage());
    const auto number = [&](int i) { return match.captured(i).replace(u',', u'.').toDouble(); };
    return StatusPoint{number(1), number(2), number(3)};
}

} // namespace

TEST(CoordInputWindow, MouseMovesShowThePositionAndThePageOpensOnTheMapCentre) {
    AppInit::CommandLine = {"Talvora"};
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    Interface::MapWindow* map = Interface::GetMapWindow();
    map->ShowMapPage();
    QWidget* control = map->GetMapControl();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(control));

    const QPoint middle(control->width() / 2, control->height() / 2);
    QTest::mouseMove(control, middle + QPoint(4, 0));
    QTest::mouseMove(control, middle);
    Coord ground{VSK_KIND_GK, 0, 0, 0};
    ASSERT_TRUE(map->TransformCoords(
        Coord{VSK_KIND_CLIENTPIXEL, 0, double(middle.x()), double(middle.y())}, ground));
    const QString expected = QStringLiteral("DHDN Gauß-Krüger Rechts:") + Hundredths(ground.y) +
                             QStringLiteral(" Hoch:") + Hundredths(ground.x) +
                             QStringLiteral("    Geographisch DHDN:");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return program.window->sbStatusBar()->currentMessage().startsWith(expected); }, 5000))
        << program.window->sbStatusBar()->currentMessage().toStdString();

    // Over the start centre and the river's trail the height is the ground's at the position
    // shown, as near as the tiny data set's coarse height grid tells it; the position is the
    // pixel's under the mouse (400 m wide on this map).
    const AppInit::EditionData& edition = *AppInit::FindEditionData(5);
    const SampleData::Terrain terrain(edition.StartY, edition.StartX, edition.Towns);
    const auto& river = SampleData::TrailSets(terrain, edition)[0].trails[0].points;
    for (const auto& [easting, northing] :
         {std::pair{edition.StartY, edition.StartX}, river[river.size() / 3]}) {
        SCOPED_TRACE(testing::Message() << easting << ", " << northing);
        const auto shown = ShownAt(*program.window, control, northing, easting);
        ASSERT_TRUE(shown) << program.window->sbStatusBar()->currentMessage().toStdString();
        EXPECT_LT(std::hypot(shown->easting - easting, shown->northing - northing), 1000);
        EXPECT_NEAR(shown->height, terrain.Height(shown->easting, shown->northing), 20);
    }

    Modul::KoordEingabe* input = Modul::KoordEingabe::Instance();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->Prefill());
    ASSERT_TRUE(DataPageManager()->ShowPage(input->Page()));
    auto* card = program.window->findChild<TKoordEingabeTabCard*>();
    ASSERT_NE(card, nullptr);
    Coord client{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    ASSERT_TRUE(map->GetPos(client, 5));
    Coord centre{VSK_KIND_GK, 0, 0, 0};
    ASSERT_TRUE(map->TransformCoords(client, centre));
    const auto east = card->FirstCoordFrame->ReadValue();
    const auto north = card->SecondCoordFrame->ReadValue();
    ASSERT_TRUE(east && north);
    EXPECT_NEAR(*east, centre.y, 0.01);
    EXPECT_NEAR(*north, centre.x, 0.01);
}
