// The coordinate display and input in Talvora started on the sample data set (run under Xvfb):
// mouse moves over the map show the position in the status bar, and the page "nach Koordinaten"
// opens filled with the map's centre.

#include "SampleProgram.h"

#include "frame/DataPages.h"
#include "map/coordinput/KoordEingabe.h"
#include "map/window/MapWindowInterface.h"
#include "platform/Numbers.h"

#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// "%.2f" with a decimal comma.
QString Hundredths(double value) {
    return QString::fromStdString(Platform::FormatFixed(value, 2)).replace(u'.', u',');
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
    const QString text = program.window->sbStatusBar()->currentMessage();
    EXPECT_TRUE(text.startsWith(QStringLiteral("DHDN Gauß-Krüger Rechts:") + Hundredths(ground.y) +
                                QStringLiteral(" Hoch:") + Hundredths(ground.x) +
                                QStringLiteral("    Geographisch DHDN:")))
        << text.toStdString();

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
