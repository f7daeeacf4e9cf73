// The map selector above a map control: caption formatting, the zoom buttons and their limits,
// the map-sequence list on the map page following the shown map; and the comparison page with
// its own list, the main map's frame and the even split of the side pages.

#include "OverviewFixture.h"
#include "WindowChecks.h"

#include "map/overview/ComparisonMap.h"
#include "map/overview/MapTopSelector.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapTabCard.h"

#include "frame/Paths.h"
#include "platform/Text.h"

#include <QAction>
#include <QComboBox>

using namespace OverviewFixture;

namespace {

namespace KF = Modul::Kartenfolge;

// A bar becomes a colon and a space, and a run of blanks or tabs becomes one space. White space at
// the end is shrunk but not trimmed, so "Au\t" ends as "Au ". Captions are single-byte text, where
// \xE4 passes through unchanged.
TEST(FormatMapCaption, JoinsPiecesAndShrinksWhiteSpace) {
    const struct {
        const char* caption;
        const char* formatted;
    } cases[] = {
        {"Luftbilder|Brix", "Luftbilder: Brix"},
        {"Brix   Nord", "Brix Nord"},
        {"Brix\t1 :      25.000", "Brix 1 : 25.000"},
        {"Stadtpl\xE4ne|Ober  Au\t", "Stadtpl\xE4ne: Ober Au "},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatMapCaption(c.caption), c.formatted) << c.caption;
}

// A selector acting on a bare map control.
class SelectorTest : public ::testing::Test {
protected:
    SelectorTest() {
        WriteGreyMap(dir.Path() / "karte.vsk", 200, 150, kNavLeft, kNavTop, kNavMetres, 2);
        window.resize(300, 200);
        window.SetMapFile(dir.Path() / "karte.vsk", 1.0, std::nullopt);
        selector.SetMapWindow(&window);
    }
    // Members are destroyed in reverse order: the selector goes first, while the window it acts on
    // still exists, and the directory last, after the window that shows a file from it.
    TestSupport::TempDir dir;
    TVaskWindow window{nullptr};
    TMapTopSelectorFrame selector{nullptr};
};

// Plus doubles and minus halves the factor within 0.125 to 8. At a limit the factor stays and the
// button for that direction is disabled; the 1:1 button is disabled when the factor is 1. All
// factors are powers of two, so they can be compared exactly.
TEST_F(SelectorTest, ZoomButtonsStayWithinTheLimits) {
    EXPECT_EQ(selector.height(), 33);
    EXPECT_EQ(selector.ZoomPlus->toolTip(), QStringLiteral("Hineinzoomen"));
    EXPECT_EQ(selector.ZoomOne->toolTip(), QStringLiteral("Zoom 1:1"));
    EXPECT_EQ(selector.ZoomMinus->toolTip(), QStringLiteral("Herauszoomen"));
    // The values index `actions` below, so both must keep the same order.
    enum Button { Plus, One, Minus };
    const struct {
        double from;
        Button button;
        double to;
        bool plus, one, minus; // enabled afterwards
    } cases[] = {
        {4, Plus, 8, false, true, true},         {8, Plus, 8, false, true, true},
        {0.25, Minus, 0.125, true, true, false}, {0.125, Minus, 0.125, true, true, false},
        {2, One, 1, true, false, true},          {1, Minus, 0.5, true, true, true},
    };
    QAction* const actions[] = {selector.ZoomPlus, selector.ZoomOne, selector.ZoomMinus};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " button " << c.button);
        // Sets the starting factor anew, so no case depends on the one before it.
        window.SetZoomFactor(c.from);
        actions[c.button]->trigger();
        EXPECT_EQ(window.GetZoomFactor(), c.to);
        EXPECT_EQ(selector.ZoomPlus->isEnabled(), c.plus);
        EXPECT_EQ(selector.ZoomOne->isEnabled(), c.one);
        EXPECT_EQ(selector.ZoomMinus->isEnabled(), c.minus);
    }
}

// The map page's selector lists the map sequence and follows the shown map.
class MapPageSelectorTest : public OverviewPage {
protected:
    MapPageSelectorTest() {
        // The two entries name their files differently: a bare name is looked up in the map
        // folder, while a path with a leading backslash is kept as written.
        KF::AddMapSequenceEntry({"Haupt\t1 :  25.000", "HAUPT.VSK", "NAV.VSK", 0, 25000, 0});
        KF::AddMapSequenceEntry(
            {"Navigation|Gro\xDF", "\\KARTEN\\nav.vsk", "NAV.VSK", 0, 250000, 1});
        Modul::MapWindow_AddTopSelector::Create();
        selector = form.findChild<TMapTopSelectorFrame*>();
    }
    TMapTopSelectorFrame* selector = nullptr;
};

TEST_F(MapPageSelectorTest, ListsTheSequenceAndSelectsTheShownMap) {
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->MapWindow(), main);
    EXPECT_EQ(selector->geometry().top(), 0);
    QComboBox* combo = selector->MapSelection;
    ASSERT_EQ(combo->count(), 2);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Haupt 1 : 25.000"));
    EXPECT_EQ(combo->itemText(1), Platform::FromAnsi("Navigation: Gro\xDF"));

    // File names are appended directly, so the folder has to end with its separator.
    const std::string folder = Singletons::Paths::Instance().GetMapDir();
    const struct {
        const char* name;
        std::string path;
        // Expected list index; -1 means that no entry is selected.
        int selected;
    } cases[] = {
        {"the entry's path", "\\KARTEN\\nav.vsk", 1},
        {"in the map folder", folder + "HAUPT.VSK", 0},
        {"in another letter case", folder + "haupt.vsk", -1},
        {"outside the sequence", "\\KARTEN\\NAV2.VSK", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        module.SetMap(c.path, 0, std::nullopt, false);
        // Without this check a map that failed to open could pass as one outside the sequence.
        ASSERT_EQ(main->PathName(), c.path);
        EXPECT_EQ(combo->currentIndex(), c.selected);
    }

    // Choosing an entry opens it through the data set's map folder, keeping the centre.
    const Coord centre = MainCentre();
    // The last case left the list at -1. That matters because a combo box reports a new index only
    // when it changes; starting from 0, this call would open nothing.
    combo->setCurrentIndex(0);
    EXPECT_EQ(main->PathName(), folder + "HAUPT.VSK");
    // List entry 0 reads back as 1 here, so the two indexes are not interchangeable.
    EXPECT_EQ(KF::CurrentMapSequenceIndex(), 1);
    EXPECT_LE(PixelDistance(*main, MainCentre(), centre), kOnePixel);

    // A list as long as the sequence is left as it is.
    combo->setItemText(0, QStringLiteral("unchanged"));
    FillTopSelector(*selector);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("unchanged"));
    // A third entry makes the lengths differ, 3 against 2, so the next fill rebuilds the list: the
    // marker text disappears and the shown map is selected again.
    KF::AddMapSequenceEntry({"Dritte", "nav2.vsk", "NAV.VSK", 0, 5000, 0});
    FillTopSelector(*selector);
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Haupt 1 : 25.000"));
    EXPECT_EQ(combo->currentIndex(), 0);
}

// The comparison page beside the overview page, with the settings of the shipped editions.
class ComparisonTest : public OverviewPage {
protected:
    ComparisonTest() {
        namespace CM = Modul::ComparisonMap;
        // The settings are shared by the whole program, so each test starts from defaults and
        // fills them in before the page object is created.
        CM::State() = CM::Settings();
        CM::AddComparisonMap({"Navigation  1 : 200.000", "nav.vsk"});
        CM::AddComparisonMap({"Zweite|Karte", "\\KARTEN\\NAV2.VSK"});
        // The literal is split because a hex escape takes in all hex digits that follow it;
        // unsplit, the "be" of the next word would become part of the character code.
        CM::State().PagePath = "\xDC"
                               "bersicht|Kartenvergleich";
        CM::State().EvenSplit = true;
        CM::State().ShowMapPage = true;
        CM::State().SizeAllCursor = true;
        comparison = std::make_unique<CM::Class>(&pages);
    }
    // Puts the shared settings back so that they don't leak into the next test.
    ~ComparisonTest() override { Modul::ComparisonMap::State() = Modul::ComparisonMap::Settings(); }

    std::unique_ptr<Modul::ComparisonMap::Class> comparison;
};

TEST_F(ComparisonTest, FollowsTheMainMapAndChangesMaps) {
    ASSERT_TRUE(pages.ShowPage(comparison->Page()));
    auto* frame = form.findChild<TComparisonMapFrame*>();
    ASSERT_NE(frame, nullptr);
    TVaskWindow* window = frame->Overview->wndOverview;
    QComboBox* combo = frame->SelectorFrame->MapSelection;
    EXPECT_EQ(frame->SelectorFrame->MapWindow(), window);
    ASSERT_EQ(combo->count(), 2);
    // Unlike the map page's list, this one shows captions as entered: the double space and the bar
    // remain.
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Navigation  1 : 200.000"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Zweite|Karte"));
    EXPECT_EQ(combo->currentIndex(), 0);
    const std::string folder = Singletons::Paths::Instance().GetMapDir();
    EXPECT_EQ(window->PathName(), folder + "nav.vsk");
    EXPECT_EQ(window->viewport()->cursor().shape(), Qt::SizeAllCursor);
    // Distance in pixels between the point at the middle of the comparison map and the main map's
    // centre.
    auto centred = [&] {
        return PixelDistance(*window, WorldAt(*window, window->viewport()->rect().center()),
                             MainCentre());
    };
    EXPECT_LE(centred(), kOnePixel);

    const Coord start = MainCentre();
    // Moves 6000 m north and 9000 m west. At 200 m per map pixel that is 30 and 45 pixels at zoom
    // 1, far more than the tolerance, so a page that failed to follow would be noticed.
    module.SetCenter(GK(start.x + 6000, start.y - 9000), false);
    EXPECT_LE(centred(), kOnePixel);

    combo->setCurrentIndex(1);
    EXPECT_EQ(window->PathName(), "\\KARTEN\\NAV2.VSK");
    EXPECT_LE(centred(), kOnePixel);
    QCoreApplication::processEvents();
    // The main map's frame in the card's default colour, black, which no grey map pixel has.
    const QImage image = window->viewport()->grab().toImage();
    // Probes the pixel six to the right of the centre. The map's greys start at 64, so black here
    // can only come from the frame.
    EXPECT_EQ(image.pixel((PixelOf(*window, MainCentre()) + QPointF(6, 0)).toPoint()),
              qRgb(0, 0, 0));
}

TEST_F(ComparisonTest, SplitsThePagesEvenlyWhileShown) {
    QSplitter* split = pages.Frame()->splitPages();
    const int left = split->sizes()[0];
    const int sum = split->sizes()[0] + split->sizes()[1];
    // The even split can only be seen if the left side starts out narrower than half.
    ASSERT_LT(left, sum / 2);
    ASSERT_TRUE(pages.ShowPage(comparison->Page()));
    // The left side gets one pixel more than the whole-number half: for a sum of 990 that is 496.
    EXPECT_EQ(split->sizes()[0], sum / 2 + 1);
    EXPECT_TRUE(pages.IsPageVisible(module.Page()));

    // The user goes back to the overview page: the left page gets its old width.
    ASSERT_TRUE(TestSupport::SelectTab(&form, QStringLiteral("Kartennavigation")));
    EXPECT_EQ(split->sizes()[0], left);
}

} // namespace
