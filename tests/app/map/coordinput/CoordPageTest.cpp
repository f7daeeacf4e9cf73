// The coordinate-input page on a real map page, offscreen, driven with QTest keys and clicks:
// typed points of every system centre the map where PROJ puts them, the pre-fill shows the
// map's centre and positions on it again, bad input gives its message.

#include "map/coordinput/KoordEingabe.h"
#include "map/window/MapFunction.h"
#include "map/window/PointPainter.h"

#include "AnsweringPromptService.h"
#include "CoordReference.h"
#include "MapPageFixture.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kPagePath = "Ortssuche|nach Koordinaten";

class CoordPage : public MapPageTest {
protected:
    static void SetUpTestSuite() { Transid::Init(); }

    CoordPage() : input(kPagePath, &pages) {
        pages.ShowPage(input.Page());
        card = pages.Frame()->pageLeft()->findChild<TKoordEingabeTabCard*>();
    }

    void ChooseSystem(int tag) {
        QTest::mouseClick(card->SystemButtons->button(tag), Qt::LeftButton);
    }
    void ChooseMode(int mode) {
        QTest::mouseClick(card->GeoFormatButtons->button(mode), Qt::LeftButton);
    }
    void Position() { QTest::mouseClick(card->ButtonCenterPos, Qt::LeftButton); }

    // Types the value into the field in its mode, with enough digits for well below 1 cm.
    static void Type(TSingleCoordFrame* field, double value) {
        for (QLineEdit* edit : {field->EditDegrees, field->EditMin, field->EditSec})
            edit->clear();
        const auto typed = [](double v, int decimals) {
            std::string text = Platform::FormatFixed(v, decimals);
            std::replace(text.begin(), text.end(), '.', ',');
            return QString::fromStdString(text);
        };
        const double degrees = std::floor(value);
        const double minutes = (value - degrees) * 60;
        switch (field->GetMode()) {
        case TSingleCoordFrame::kPlane:
            QTest::keyClicks(field->EditDegrees, typed(value, 3));
            break;
        case TSingleCoordFrame::kDegrees:
            QTest::keyClicks(field->EditDegrees, typed(value, 9));
            break;
        case TSingleCoordFrame::kDegMin:
            QTest::keyClicks(field->EditDegrees, typed(degrees, 0));
            QTest::keyClicks(field->EditMin, typed(minutes, 7));
            break;
        default:
            QTest::keyClicks(field->EditDegrees, typed(degrees, 0));
            QTest::keyClicks(field->EditMin, typed(std::floor(minutes), 0));
            QTest::keyClicks(field->EditSec, typed((minutes - std::floor(minutes)) * 60, 5));
            break;
        }
    }

    // The centre the page gave the map, as Gauss-Krueger easting and northing.
    std::pair<double, double> GivenCentre() const { return {module.DefCoordY, module.DefCoordX}; }

    AnsweringPromptService prompts;
    Modul::KoordEingabe input;
    TKoordEingabeTabCard* card = nullptr;
};

TEST_F(CoordPage, TypedPointsOfEverySystemCentreTheMapWherePROJPutsThem) {
    ASSERT_NE(card, nullptr);
    const std::vector<std::pair<double, double>> points = {
        {3510000, 5540000}, {3505432.1, 5546789.2}, {3516000.5, 5537000.25}};
    const auto reference = CoordTest::Reference(points);
    ASSERT_EQ(reference.size(), points.size());
    for (size_t p = 0; p < points.size(); ++p) {
        for (int tag = 0; tag < 6; ++tag) {
            const bool geographic = tag % 2 == 1;
            for (const int mode : geographic ? std::vector<int>{3, 2, 1} : std::vector<int>{0}) {
                ChooseSystem(tag);
                if (geographic)
                    ChooseMode(mode);
                Type(card->FirstCoordFrame, reference[p][size_t(tag)].first);
                Type(card->SecondCoordFrame, reference[p][size_t(tag)].second);
                module.DefCoordX = module.DefCoordY = 0;
                Position();
                const auto [east, north] = GivenCentre();
                EXPECT_NEAR(east, points[p].first, 0.01) << "system " << tag << " mode " << mode;
                EXPECT_NEAR(north, points[p].second, 0.01) << "system " << tag << " mode " << mode;
                EXPECT_TRUE(input.Marker().Visible());
            }
        }
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(CoordPage, PrefillShowsTheMapsCentreAndPositioningOnItKeepsTheMapInPlace) {
    input.SetPrefill(true);
    for (int tag = 0; tag < 6; ++tag) {
        for (const int mode : {3, 2, 1}) {
            ChooseSystem(tag);
            ChooseMode(mode);
            const Coord before = Centre();
            Position();
            const Coord after = Centre();
            EXPECT_NEAR(after.x, before.x, kMetres) << "system " << tag << " mode " << mode;
            EXPECT_NEAR(after.y, before.y, kMetres) << "system " << tag << " mode " << mode;
        }
    }
    ChooseSystem(0);
    const Coord centre = Centre();
    EXPECT_NEAR(*card->FirstCoordFrame->ReadValue(), centre.y, kMetres);
    EXPECT_NEAR(*card->SecondCoordFrame->ReadValue(), centre.x, kMetres);
    EXPECT_EQ(card->Record().zone, 3);
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(CoordPage, AnEastingOfANeighbouringZoneIsConvertedInItsOwnZone) {
    input.SetPrefill(true);
    ChooseSystem(0);
    ASSERT_EQ(card->Record().zone, 3);
    for (const auto& [east, north] :
         std::vector<std::pair<double, double>>{{4512345.67, 5540000}, {2587654.32, 5612345.5}}) {
        Type(card->FirstCoordFrame, east);
        Type(card->SecondCoordFrame, north);
        Position();
        const auto [givenEast, givenNorth] = GivenCentre();
        EXPECT_NEAR(givenEast, east, 0.01);
        EXPECT_NEAR(givenNorth, north, 0.01);
    }
}

TEST_F(CoordPage, BadInputShowsItsMessageCaptionedWithThePagePathAndLeavesTheMap) {
    const struct {
        int tag;
        const char* first;
        const char* second;
        const char* message;
    } cases[] = {
        {0, "", "5540000", "Ungültige erste Koordinate"},
        {0, "3510000", "", "Ungültige zweite Koordinate"},
        {1, "", "", "Ungültige erste Koordinate"},
        // A UTM easting without its zone names no zone.
        {2, "512345", "5540000", "Koordinatenumrechnung fehlgeschlagen"},
        {4, "99512345", "5540000", "Koordinatenumrechnung fehlgeschlagen"},
    };
    for (const auto& c : cases) {
        ChooseSystem(c.tag);
        for (TSingleCoordFrame* field : {card->FirstCoordFrame, card->SecondCoordFrame})
            for (QLineEdit* edit : {field->EditDegrees, field->EditMin, field->EditSec})
                edit->clear();
        QTest::keyClicks(card->FirstCoordFrame->EditDegrees, QString::fromLatin1(c.first));
        QTest::keyClicks(card->SecondCoordFrame->EditDegrees, QString::fromLatin1(c.second));
        const Coord before = Centre();
        prompts.messages.clear();
        Position();
        ASSERT_EQ(prompts.messages.size(), 1u) << c.message;
        EXPECT_EQ(prompts.messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(prompts.messages[0].caption, QString::fromLatin1(kPagePath));
        EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Error);
        EXPECT_EQ(Centre().x, before.x);
        EXPECT_EQ(Centre().y, before.y);
    }
    EXPECT_FALSE(input.Marker().Visible());
}

TEST_F(CoordPage, GeographicInputFormsAreEnabledOnlyForGeographicSystems) {
    for (int tag = 0; tag < 6; ++tag) {
        ChooseSystem(tag);
        const bool geographic = tag % 2 == 1;
        EXPECT_EQ(card->GroupGeoFormat->isEnabled(), geographic) << tag;
        EXPECT_EQ(card->FirstCoordFrame->GetMode(), geographic ? 3 : 0) << tag;
        EXPECT_EQ(card->FirstCoordFrame->LabelTitle->text(), geographic ? "O"
                                                             : tag == 0 ? "RW"
                                                                        : "E");
        EXPECT_EQ(card->SecondCoordFrame->LabelTitle->text(), geographic ? "N"
                                                              : tag == 0 ? "HW"
                                                                         : "N");
    }
}

} // namespace
