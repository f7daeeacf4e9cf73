// The status-bar display on a real map page, offscreen: texts for QTest mouse moves against PROJ
// for every choice of the dialog (also in a German locale), heights on 16-bit fixture grids, and
// a second module taking the first one's place on the map.

#include "map/coordinput/ShowCoordAndHeight.h"
#include "map/transid/Transid.h"
#include "map/window/MapFunction.h"
#include "map/window/MapWindowModule.h"

#include "AnsweringPromptService.h"
#include "CoordReference.h"
#include "ElevationTestSupport.h"
#include "MapPageFixture.h"
#include "frame/MainWindow.h"

#include "platform/Text.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>

#include <clocale>
#include <cmath>
#include <functional>
#include <optional>

namespace {

using ElevationTest::Grid;

// A test writes the height maps first, then creates the display or listener, queues an answer with
// AnswerDialog before it triggers the action, moves the mouse and reads StatusText. The maps live
// in the DATEN directory of the fixture's own temporary directory, so tests share no files.
class CoordStatus : public MapPageTest {
protected:
    static void SetUpTestSuite() { Transid::Init(); }

    CoordStatus() { std::filesystem::create_directories(dir.Path() / "DATEN"); }

    // Writes the data set's two height maps (a grid without values: no file).
    void WriteHeightMaps(const std::optional<Grid>& dgm2, const std::optional<Grid>& dgm3) {
        // The old file goes first in either case, so a grid of an earlier call cannot survive a
        // call with std::nullopt. Removing a file that does not exist is no error here.
        const auto write = [&](const std::optional<Grid>& grid, const char* name) {
            const auto path = dir.Path() / "DATEN" / name;
            std::filesystem::remove(path);
            if (grid) {
                EXPECT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(grid->Spec()).bytes));
            }
        };
        write(dgm2, "dgm2.vsk");
        write(dgm3, "dgm3.vsk");
    }

    // Returns an empty string while the bar shows no temporary message, which is what the tests
    // compare for "nothing shown".
    QString StatusText() const { return basis.MainWindow()->sbStatusBar()->currentMessage(); }

    // Answers the dialog: clicks the two choices (by caption; null: none) and then the button.
    void AnswerDialog(const char* plane, const char* geographic, const char* button) {
        // The answer is only queued here and runs when the next dialog is asked, so this call has
        // to come before the trigger. The lambda copies the pointers, not the texts: pass literals
        // or strings that live until then.
        prompts.dialogActions.push_back([=](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Koordinatenwahl"));
            for (QRadioButton* radio : dialog.findChildren<QRadioButton*>()) {
                // Both groups have a button "keine", so the caption alone does not identify a
                // choice. The cast relies on each radio button being a direct child of its group
                // box.
                const QString group = static_cast<QGroupBox*>(radio->parentWidget())->title();
                const char* wanted =
                    group == QStringLiteral("verebnete Koordinate") ? plane : geographic;
                // On the indicator: the button takes clicks on its indicator and text only.
                if (wanted && radio->text() == QString::fromUtf8(wanted))
                    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
            }
            // The choices must be clicked before this, because the button ends the dialog.
            for (QPushButton* push : dialog.findChildren<QPushButton*>())
                if (push->text() == QString::fromUtf8(button))
                    QTest::mouseClick(push, Qt::LeftButton);
        });
    }

    AnsweringPromptService prompts;
};

// A grid of 4 x 4 samples around the fixture map's middle, zone 3.
constexpr double kGridNorth = 5542400;
// Sample (x, y) lies at kGridEast + 40 x and kGridNorth - 40 y; sample (1, 1) is thus at east
// 3509240, north 5542360.
constexpr double kGridEast = 3509200;

// The callback gets column and row, rows counted southwards, and returns decimetres. 0 stands for
// "no data", while negative values are real heights.
Grid HeightGrid(std::function<int(int, int)> value) {
    Grid grid;
    grid.north = kGridNorth;
    grid.east = kGridEast;
    grid.width = 4;
    grid.height = 4;
    grid.value = std::move(value);
    return grid;
}

// The point a quarter cell east and half a cell south of sample (1, 1).
const Coord kInCell{VSK_KIND_GK, 3, kGridNorth - 40 - 20, kGridEast + 40 + 10};
// On the grid column of sample x = 1, half a cell south of row 1.
const Coord kOnColumn{VSK_KIND_GK, 3, kGridNorth - 40 - 20, kGridEast + 40};

// Samples without data drop out and the remaining weights are scaled up to 1. For "two of four"
// that is (416.25 + 152.5) / 0.5 = 1137.5, where all four samples give 1162.5.
TEST_F(CoordStatus, HeightsAreBilinearOverThePixelsWithDataOnTheBetterOfTheTwoMaps) {
    // Weights at kInCell: (1,1) 0.375, (2,1) 0.125, (2,2) 0.125, (1,2) 0.375.
    const auto only = [](std::vector<std::pair<int, int>> pixels, int height) {
        // The list is captured by value, since the closure outlives this call. only({{1, 1}, {2,
        // 2}}, 1000) gives 1110 and 1220 at those two samples and 0, no data, elsewhere.
        return [=](int x, int y) {
            for (const auto& [px, py] : pixels)
                if (px == x && py == y)
                    return height + 10 * x + 100 * y;
            return 0;
        };
    };
    const auto all = [](int x, int y) { return 1000 + 10 * x + 100 * y; };
    const struct {
        const char* name;
        // The maps compete by their number of usable samples around the point. Different base
        // heights reveal which one was used: with 500 in dgm2 and 1000 in dgm3, sample (1, 1) is
        // 610 or 1110.
        std::optional<Grid> dgm2, dgm3;
        Coord at;
        // Empty means that no height may be returned. That includes a point on a column whose only
        // data lies in the next column, as those samples have weight 0.
        std::optional<double> decimetres;
    } cases[] = {
        {"four pixels", HeightGrid(all), std::nullopt, kInCell,
         0.375 * 1110 + 0.125 * 1120 + 0.125 * 1220 + 0.375 * 1210},
        {"two of four", HeightGrid(only({{1, 1}, {2, 2}}, 1000)), std::nullopt, kInCell,
         (0.375 * 1110 + 0.125 * 1220) / 0.5},
        {"dgm3 has four, dgm2 three", HeightGrid(only({{1, 1}, {2, 1}, {2, 2}}, 500)),
         HeightGrid(all), kInCell, 0.375 * 1110 + 0.125 * 1120 + 0.125 * 1220 + 0.375 * 1210},
        {"dgm2 has four, dgm3 as many", HeightGrid(all), HeightGrid(only({{1, 1}}, 0)), kInCell,
         0.375 * 1110 + 0.125 * 1120 + 0.125 * 1220 + 0.375 * 1210},
        {"only dgm3", std::nullopt, HeightGrid(only({{1, 2}}, 2000)), kInCell, 2210},
        {"below sea level", HeightGrid([](int, int) { return -50; }), std::nullopt, kInCell, -50},
        {"no data", HeightGrid([](int, int) { return 0; }), HeightGrid([](int, int) { return 0; }),
         kInCell, std::nullopt},
        {"no maps", std::nullopt, std::nullopt, kInCell, std::nullopt},
        {"on a grid column, data only beside it",
         HeightGrid([](int x, int) { return x == 2 ? 700 : 0; }), std::nullopt, kOnColumn,
         std::nullopt},
        {"on a grid column", HeightGrid(all), std::nullopt, kOnColumn, (1110 + 1210) / 2.0},
        {"off the map", HeightGrid(all), std::nullopt,
         Coord{VSK_KIND_GK, 3, kGridNorth + 400, kGridEast}, std::nullopt},
    };
    Modul::CoordDisplaySettings settings;
    for (const auto& c : cases) {
        WriteHeightMaps(c.dgm2, c.dgm3);
        // Created after the files are written and anew for each case, so no case sees the maps of
        // the one before.
        const MapCoordListener listener(settings);
        const std::optional<double> height = listener.GetHeight(c.at);
        // Presence is compared first and fatally, so that both optionals hold a value when they
        // are dereferenced below.
        ASSERT_EQ(height.has_value(), c.decimetres.has_value()) << c.name;
        if (height) {
            EXPECT_NEAR(*height, *c.decimetres, 1e-6) << c.name;
        }
    }
}

// The numbers of a status text: plane values and the geographic ones in degrees.
struct ParsedStatus {
    QString planeName;
    // Easting first, then northing, in metres.
    std::optional<std::pair<double, double>> plane;
    QString geographicName;
    // Longitude first, then latitude; west and south are negative.
    std::optional<std::pair<double, double>> geographic;
    std::optional<double> height;
    bool complete = false; // every part matched, nothing left over
};

// Expects a number already matched by one of the patterns, as the parse result is dereferenced
// without a test. The copy is needed because replace changes the string in place: "123,4" becomes
// 123.4.
double German(const QString& number) {
    return *Platform::ParseDouble(QString(number).replace(u',', u'.').toStdString());
}

// Takes the parts off the front in their fixed order: plane, geographic, height. A part that is
// absent or malformed stays empty, and malformed text remains in rest, which makes the result
// incomplete.
ParsedStatus Parse(const QString& text) {
    // The decimal comma is required, so a text written with a point fails in either locale. The
    // four blanks at the end belong to the part and leave the next one at the start of rest.
    static const QRegularExpression planePattern(
        QStringLiteral("^(DHDN Gauß-Krüger Rechts:|ED50 UTM  E:|ETRS89 UTM  E:)(\\d+,\\d\\d) "
                       "(?:Hoch|N):(\\d+,\\d\\d)    "));
    // Captures 2 to 5 are degrees, minutes, seconds and letter of the longitude, 6 to 9 those of
    // the latitude.
    static const QRegularExpression geoPattern(
        QStringLiteral("^Geographisch (DHDN|ED50|ETRS89):(\\d+)° (\\d\\d)' (\\d\\d,\\d)\" ([OW]) "
                       "(\\d+)° (\\d\\d)' (\\d\\d,\\d)\" ([NS])    "));
    static const QRegularExpression heightPattern(QStringLiteral("^Höhe: (-?\\d+,\\d) m$"));
    ParsedStatus parsed;
    QString rest = text;
    if (const auto m = planePattern.match(rest); m.hasMatch()) {
        parsed.planeName = m.captured(1);
        parsed.plane = {German(m.captured(2)), German(m.captured(3))};
        rest = rest.mid(m.capturedLength());
    }
    if (const auto m = geoPattern.match(rest); m.hasMatch()) {
        // Takes the index of the degrees; the next three captures follow from it. 9° 07' 30,0" O
        // becomes 9 + 7 / 60 + 30 / 3600 = 9.125, and with W it is -9.125.
        const auto angle = [&](int first) {
            const double value = m.captured(first).toInt() + m.captured(first + 1).toInt() / 60.0 +
                                 German(m.captured(first + 2)) / 3600;
            const QString letter = m.captured(first + 3);
            return letter == u"W" || letter == u"S" ? -value : value;
        };
        parsed.geographicName = m.captured(1);
        parsed.geographic = {angle(2), angle(6)};
        rest = rest.mid(m.capturedLength());
    }
    if (const auto m = heightPattern.match(rest); m.hasMatch()) {
        parsed.height = German(m.captured(1));
        rest.clear();
    }
    // An empty text counts as complete too, so callers must also check which parts are present.
    parsed.complete = rest.isEmpty();
    return parsed;
}

TEST_F(CoordStatus, MouseMovesShowPositionAndHeightAsPROJForEveryChoiceInAnyLocale) {
    WriteHeightMaps(HeightGrid([](int x, int y) { return 4000 + 10 * x + 100 * y; }), std::nullopt);
    Modul::ShowCoordAndHeight display;
    const QPoint at(Client().width() / 2 + 3, Client().height() / 2 - 7);
    const Coord gk = WorldAt(at.x(), at.y());
    // The order is swapped on purpose: x of a Gauss-Krueger Coord is the northing and y the
    // easting, while the reference takes easting first.
    const auto reference = CoordTest::Reference({{gk.y, gk.x}});
    ASSERT_EQ(reference.size(), 1u);
    const CoordTest::SixSystems& expected = reference[0];

    const struct {
        const char* caption;
        const char* name;
        // Systems 0, 2 and 4 are plane, 1, 3 and 5 geographic. For "keine" the null name skips the
        // comparison, so its 0 is not used.
        size_t system; // index in the reference
    } planes[] = {{"keine", nullptr, 0},
                  {"Gauß-Krüger", "DHDN Gauß-Krüger Rechts:", 0},
                  {"UTM-ED50", "ED50 UTM  E:", 4},
                  {"UTM-ETRS89", "ETRS89 UTM  E:", 2}},
      geographics[] = {
          {"keine", nullptr, 0}, {"DHDN", "DHDN", 1}, {"ED50", "ED50", 5}, {"ETRS89", "ETRS89", 3}};
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        // Both the C library and Qt are switched, as either could bring its own decimal separator
        // into the text. setlocale returns null if the system lacks the locale.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << locale;
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& plane : planes) {
            for (const auto& geographic : geographics) {
                AnswerDialog(plane.caption, geographic.caption, "OK");
                display.Action()->trigger();
                // The detour of one pixel makes the second step a real move even though the
                // pointer already stood at this point after the round before.
                Move(at + QPoint(1, 0));
                Move(at);
                const QString text = StatusText();
                const ParsedStatus parsed = Parse(text);
                SCOPED_TRACE(text.toStdString());
                EXPECT_TRUE(parsed.complete);
                ASSERT_EQ(parsed.plane.has_value(), plane.name != nullptr);
                if (parsed.plane) {
                    EXPECT_TRUE(QString::fromUtf8(plane.name).startsWith(parsed.planeName));
                    // The text has two decimals, so rounding alone may cost 0.005 m of this
                    // tolerance.
                    EXPECT_NEAR(parsed.plane->first, expected[plane.system].first, 0.01);
                    EXPECT_NEAR(parsed.plane->second, expected[plane.system].second, 0.01);
                }
                ASSERT_EQ(parsed.geographic.has_value(), geographic.name != nullptr);
                if (parsed.geographic) {
                    EXPECT_EQ(parsed.geographicName, QString::fromLatin1(geographic.name));
                    // One tenth of a second, the last digit shown, expressed in degrees.
                    EXPECT_NEAR(parsed.geographic->first, expected[geographic.system].first,
                                0.1 / 3600);
                    EXPECT_NEAR(parsed.geographic->second, expected[geographic.system].second,
                                0.1 / 3600);
                }
                ASSERT_TRUE(parsed.height);
                // GetHeight returns decimetres and the text metres with one decimal, hence 0.05
                // for rounding plus a small margin. As the expected value comes from the display's
                // own listener, this checks the text, not the interpolation.
                EXPECT_NEAR(*parsed.height, *display.Listener()->GetHeight(gk) * 0.1, 0.0501);
            }
        }
    }
    // Both settings hold for the whole process and would reach the tests that run later.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
    // 2 locales by 4 plane by 4 geographic choices, one question each.
    EXPECT_EQ(prompts.dialogQuestions, 32);
}

TEST_F(CoordStatus, NoneTwiceLeavesTheHeightAndCancelChangesNothing) {
    WriteHeightMaps(HeightGrid([](int, int) { return 1234; }), std::nullopt);
    Modul::ShowCoordAndHeight display;
    AnswerDialog("keine", "keine", "Abbrechen");
    display.Action()->trigger();
    // 1 is the initial choice in both groups and 0 is "keine". The cancelled dialog had "keine"
    // clicked twice, so a 0 here would mean that clicks take effect without OK.
    EXPECT_EQ(display.Settings().plane, 1);
    EXPECT_EQ(display.Settings().geographic, 1);
    AnswerDialog("keine", "keine", "OK");
    display.Action()->trigger();
    EXPECT_EQ(display.Settings().plane, 0);
    EXPECT_EQ(display.Settings().geographic, 0);
    // Any point over the grid.
    Coord client{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    ASSERT_TRUE(window->TransformCoords(kInCell, client));
    // Cutting to whole pixels may shift the point a little, which does not matter because each
    // sample of the grid has the same height.
    Move(QPoint(int(client.x), int(client.y)));
    EXPECT_EQ(StatusText(), QStringLiteral("Höhe: 123,4 m"));
    // No height there: the status bar is empty, not "nan".
    WriteHeightMaps(std::nullopt, std::nullopt);
    // A new display is created after the maps are gone. It starts with its own default choices, so
    // the settings are copied to keep the coordinate parts out of the text.
    Modul::ShowCoordAndHeight without;
    without.Settings() = display.Settings();
    Move(QPoint(int(client.x) + 1, int(client.y)));
    EXPECT_EQ(StatusText(), QString());
}

// The NaN northing makes the plane and the geographic conversion fail together, so only the height
// remains: 1000 decimetres are 100,0 m.
TEST_F(CoordStatus, AFailedConversionLeavesItsPartOut) {
    Modul::CoordDisplaySettings settings;
    settings.plane = Modul::CoordDisplaySettings::kUtmETRS89;
    for (const int geographic : {1, 2, 3}) {
        settings.geographic = geographic;
        // The result is compared as bytes, with F6 for the umlaut. The escape ends by itself
        // before the h, which is no hexadecimal digit.
        EXPECT_EQ(CoordStatusText(settings, Coord{VSK_KIND_GK, 3, std::nan(""), 3500000}, 1000),
                  "H\xF6he: 100,0 m");
    }
}

TEST_F(CoordStatus, ASecondModuleTakesTheFirstListenersPlaceOnTheMap) {
    const size_t before = module.Listeners().Count();
    // Held by pointer so that the first module can be destroyed while the second lives; locals
    // would go in the opposite order.
    auto first = std::make_unique<Modul::ShowCoordAndHeight>();
    EXPECT_EQ(module.Listeners().Count(), before + 1);
    Modul::ShowCoordAndHeight second;
    EXPECT_EQ(module.Listeners().Count(), before + 1);
    first.reset();
    // The first module's destructor must leave the listener that replaced its own. The move below
    // shows that this one still works.
    EXPECT_EQ(module.Listeners().Count(), before + 1);
    Move(QPoint(20, 30));
    EXPECT_TRUE(StatusText().startsWith(QStringLiteral("DHDN Gauß-Krüger Rechts:")));
}

} // namespace
