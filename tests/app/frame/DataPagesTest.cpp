/*
 * Checks how pages given as "folder|page" paths become sorted, nested tabs on the left and right
 * of a main window, and when their frames and callbacks run. Test pages write each callback into
 * one shared log string, so a test clears the log, acts by code or by a real mouse click, and
 * compares the whole text. Several tests show the form first, because clicks, geometry and tab
 * rows need a laid out window. The last test builds the manager on the program's own main window
 * instead of the fixture's form.
 */
#include "frame/DataPages.h"
#include "WindowChecks.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "frame/MultiRowTabBar.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <list>
#include <memory>

namespace {

// A page that counts its frames and writes its callbacks into a shared log.
struct Page {
    // The lambdas below capture this, so a Page must stay at the address where it was built;
    // copying or moving it would leave them pointing at the old object.
    Page(bool side, std::string path, std::string* log) : log(log) {
        info.side = side;
        info.path = std::move(path);
        // The new widget is a child of owner, which deletes it; the page keeps a plain pointer for
        // checks only.
        info.frameFactory = [this](QWidget* owner) {
            frames++;
            frame = new QWidget(owner);
            return frame;
        };
        // this->log is needed because the constructor parameter of the same name hides the member
        // and is not captured.
        info.onShow = [this](DataPageInfo&) { *this->log += "show " + info.path + "; "; };
        info.onHide = [this](DataPageInfo&) { *this->log += "hide " + info.path + "; "; };
    }
    DataPageInfo info;
    std::string* log;
    int frames = 0;
    QWidget* frame = nullptr;
};

// Lists captions in index order, so one comparison checks the order and the captions together;
// hidden tabs count too.
QStringList TabTexts(const QTabWidget* control) {
    QStringList texts;
    for (int i = 0; i < control->count(); ++i)
        texts << control->tabText(i);
    return texts;
}

class DataPagesTest : public ::testing::Test {
protected:
    DataPagesTest() {
        form.resize(800, 560);
        manager = std::make_unique<LeftRightDataPageManager>(&form, true);
        frame = manager->Frame();
    }

    // The returned reference stays valid while more pages are added, because a std::list does not
    // move its elements.
    Page& Add(bool side, const std::string& path) {
        pages.emplace_back(side, path, &log);
        manager->AddPage(pages.back().info);
        return pages.back();
    }

    // The user clicks a tab.
    static void Click(QTabWidget* control, int index) {
        // RowTabRect gives the place of the tab within the rows, so the click lands on the tab
        // wherever its row is at the moment. A failed ASSERT leaves only this function, not the
        // calling test.
        auto* bar = qobject_cast<TMultiRowTabBar*>(control->tabBar());
        ASSERT_NE(bar, nullptr);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->RowTabRect(index).center());
    }

    // Declared before the manager, so it is destroyed after it; the manager is built on a pointer
    // to this window.
    QMainWindow form;
    std::unique_ptr<LeftRightDataPageManager> manager;
    TLeftRightFrame* frame;
    std::list<Page> pages;
    std::string log;
};

} // namespace

// The key keeps ASCII letters and digits, spells umlauts and sharp s with two letters and drops
// everything else, the $ included. The caption is the text after the first $, or the whole piece
// without one: "a$b$c" gives key "abc" and caption "b$c".
TEST(TabSortKey, Pieces) {
    // Pieces are single-byte Latin-1 text. Some literals are split after a hex escape because a
    // following letter such as b or e would be read as another hex digit.
    struct Case {
        const char* piece;
        const char* key;
        const char* caption;
    } cases[] = {
        {"\xDC"
         "bersicht",
         "Uebersicht",
         "\xDC"
         "bersicht"},
        {"z$Legende", "zLegende", "Legende"},
        {"\xC4\xD6\xE4\xF6\xFC\xDF", "AeOeaeoeuess", "\xC4\xD6\xE4\xF6\xFC\xDF"},
        {"Stra\xDF"
         "e & Weg-7 (alt)",
         "StrasseWeg7alt",
         "Stra\xDF"
         "e & Weg-7 (alt)"},
        {"a$b$c", "abc", "b$c"},
        {"\xE9t\xE9", "t", "\xE9t\xE9"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TabSortKey(c.piece), c.key) << c.piece;
        EXPECT_EQ(TabCaption(c.piece), c.caption) << c.piece;
    }
}

TEST_F(DataPagesTest, TabsSortedByKey) {
    struct Case {
        const char* name;
        std::vector<const char*> paths; // added in this order on the left
        QStringList tabs;
    };
    // In the first case the keys are Ortssuche, Talvora, Uebersicht and zLegende, which is the
    // expected order. In the last one both paths have the key A1, so the one added later stands in
    // front.
    const std::vector<Case> cases = {
        {"umlauts folded, sort key in front of $",
         {"z$Legende",
          "\xDC"
          "bersicht",
          "Talvora", "Ortssuche"},
         {"Ortssuche", "Talvora", "\u00dcbersicht", "Legende"}},
        {"upper case before lower case, a prefix first",
         {"apfel", "Zebra", "Zeb"},
         {"Zeb", "Zebra", "apfel"}},
        {"a new tab goes before tabs with an equal key", {"A-1", "A 1"}, {"A 1", "A-1"}},
    };
    for (const Case& c : cases) {
        // A new window and manager for each case, hiding the fixture's form, so no tabs are left
        // over from the case before.
        QMainWindow form;
        LeftRightDataPageManager m(&form, true);
        std::list<Page> ps;
        for (const char* path : c.paths) {
            ps.emplace_back(DataPageInfo::kLeft, path, &log);
            m.AddPage(ps.back().info);
        }
        EXPECT_EQ(TabTexts(m.Frame()->pageLeft()), c.tabs) << c.name;
        EXPECT_EQ(m.Frame()->pageRight()->count(), 0) << c.name;
    }

    // Without sorting, tabs keep the order they were added in.
    QMainWindow form;
    // Only the order depends on this flag: the caption of "z$Legende" still loses its sort prefix.
    LeftRightDataPageManager unsorted(&form, false);
    std::list<Page> ps;
    for (const char* path : {"z$Legende", "Talvora", "Ortssuche"}) {
        ps.emplace_back(DataPageInfo::kRight, path, &log);
        unsorted.AddPage(ps.back().info);
    }
    EXPECT_EQ(TabTexts(unsorted.Frame()->pageRight()),
              QStringList({"Legende", "Talvora", "Ortssuche"}));
}

TEST_F(DataPagesTest, NestedFolderTabs) {
    Page& walk = Add(DataPageInfo::kLeft, "Freizeit|Wanderwege");
    // The & does not count when folders are matched, so this page joins the folder made by the
    // line above. Its key zRadwanderwege puts it behind Wanderwege.
    Page& cycle = Add(DataPageInfo::kLeft, "&Freizeit|z$Radwanderwege");
    Add(DataPageInfo::kLeft, "Freizeit"); // a page, not a folder
    Add(DataPageInfo::kLeft, "Freizeit|Tourist-Info");
    // Each side has its own folders: the same path on the right makes a second Freizeit there and
    // leaves the left one alone.
    Add(DataPageInfo::kRight, "Freizeit|Wanderwege");

    EXPECT_EQ(TabTexts(frame->pageLeft()), QStringList({"Freizeit", "Freizeit"}));
    auto* folder = frame->pageLeft()->widget(1); // the folder was added first, equal keys go before
    auto* nested = folder->findChild<QTabWidget*>();
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(TabTexts(nested), QStringList({"Tourist-Info", "Wanderwege", "Radwanderwege"}));
    EXPECT_EQ(frame->pageLeft()->widget(0)->findChild<QTabWidget*>(), nullptr);
    EXPECT_EQ(TabTexts(frame->pageRight()), QStringList({"Freizeit"}));

    // Showing a page inside a folder activates the page and its folder.
    EXPECT_TRUE(manager->ShowPage(cycle.info));
    EXPECT_EQ(frame->pageLeft()->currentWidget(), folder);
    EXPECT_EQ(nested->tabText(nested->currentIndex()), "Radwanderwege");
    EXPECT_TRUE(manager->IsPageVisible(cycle.info));
    EXPECT_FALSE(manager->IsPageVisible(walk.info));
    // The folder's inner tabs still have Radwanderwege selected; a page counts as visible only if
    // the tabs on every level above it are active as well.
    frame->pageLeft()->setCurrentIndex(0);
    EXPECT_FALSE(manager->IsPageVisible(cycle.info)) << "its folder is not the active tab";
}

TEST_F(DataPagesTest, FramesCreatedOnFirstShow) {
    Page& first = Add(DataPageInfo::kRight, "Karte");
    EXPECT_EQ(first.frames, 1) << "the first page of an empty control is shown at once";
    EXPECT_EQ(log, "show Karte; ");
    // "Browser" is inserted in front of "Karte", but Karte stays the current tab, so the new page
    // gets no frame yet.
    Page& later = Add(DataPageInfo::kRight, "Browser");
    Page& folderPage = Add(DataPageInfo::kLeft, "Talvora|Info");
    EXPECT_EQ(folderPage.frames, 1) << "the first page of a new folder in an empty control";
    Page& inFolder = Add(DataPageInfo::kLeft, "Talvora|Abc");
    EXPECT_EQ(later.frames, 0);
    EXPECT_EQ(inFolder.frames, 0);

    log.clear();
    EXPECT_TRUE(manager->ShowPage(later.info));
    // Showing a page that is already active runs onShow again but reuses the frame.
    EXPECT_TRUE(manager->ShowPage(later.info));
    EXPECT_EQ(later.frames, 1) << "a frame is created once";
    EXPECT_EQ(log, "show Browser; show Browser; ") << "no hide for a change made by code";
    ASSERT_NE(later.frame, nullptr);
    EXPECT_EQ(later.frame->parentWidget(), frame->pageRight()->currentWidget());
    // The form has to be on the screen before the next checks: the layout sets the frame's size
    // then, and isVisible is false while a parent is hidden.
    form.show();
    EXPECT_EQ(later.frame->geometry(), later.frame->parentWidget()->rect()) << "fills its tab";
    EXPECT_TRUE(later.frame->isVisible());

    // A page that was never added.
    Page stranger(DataPageInfo::kLeft, "X", &log);
    EXPECT_FALSE(manager->ShowPage(stranger.info));
    EXPECT_FALSE(manager->IsPageVisible(stranger.info));
    // Hiding the tab of an unknown page must simply do nothing; the check after it sees that no
    // frame was made.
    manager->SetPageTabVisible(stranger.info, false);
    EXPECT_EQ(stranger.frames, 0);
}

TEST_F(DataPagesTest, CallbacksOnlyForTheUsersTabChanges) {
    Page& map = Add(DataPageInfo::kRight, "Karte");
    Page& browser = Add(DataPageInfo::kRight, "Browser");
    Page& walk = Add(DataPageInfo::kLeft, "Freizeit|Wanderwege");
    Page& cycle = Add(DataPageInfo::kLeft, "Freizeit|z$Radwanderwege");
    Page& search = Add(DataPageInfo::kLeft, "Ortssuche");
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    // Drops the show entries written while the first pages were added.
    log.clear();
    manager->ShowPage(browser.info); // by code: no hide for the map page
    manager->ShowPage(map.info);
    EXPECT_EQ(log, "show Browser; show Karte; ");

    log.clear();
    Click(frame->pageRight(), 0); // "Browser" sorts first
    EXPECT_EQ(log, "hide Karte; show Browser; ");
    EXPECT_TRUE(manager->IsPageVisible(browser.info));

    // Leaving a folder tells the page active inside it, not the folder.
    manager->ShowPage(cycle.info);
    log.clear();
    Click(frame->pageLeft(), 1); // "Ortssuche" after "Freizeit"
    EXPECT_EQ(log, "hide Freizeit|z$Radwanderwege; show Ortssuche; ");
    // The click made the frame, since the page was added behind the active folder and had not been
    // shown before.
    EXPECT_EQ(search.frames, 1);

    // Coming back to the folder shows the page active inside it; a change inside the folder
    // tells the two pages.
    log.clear();
    Click(frame->pageLeft(), 0);
    EXPECT_EQ(log, "hide Ortssuche; show Freizeit|z$Radwanderwege; ");
    log.clear();
    auto* nested = frame->pageLeft()->currentWidget()->findChild<QTabWidget*>();
    // Index 0 is Wanderwege. Its frame dates from when it was added as the first page of the
    // folder, so the count below stays at 1.
    Click(nested, 0);
    EXPECT_EQ(log, "hide Freizeit|z$Radwanderwege; show Freizeit|Wanderwege; ");
    EXPECT_EQ(walk.frames, 1);

    // Hiding the active tab by code moves Qt to another tab: that page gets its frame but no
    // callback of the user's changes runs.
    log.clear();
    // Browser is the current tab since the click above. The log gets the show of Karte but no hide
    // of Browser, just as with ShowPage. Hidden tabs keep their index, so Karte is still at 1.
    manager->SetPageTabVisible(browser.info, false);
    EXPECT_FALSE(frame->pageRight()->isTabVisible(0));
    EXPECT_EQ(frame->pageRight()->currentIndex(), 1);
    EXPECT_EQ(log, "show Karte; ");
    manager->SetPageTabVisible(browser.info, true);
    EXPECT_TRUE(frame->pageRight()->isTabVisible(0));
}

TEST_F(DataPagesTest, StartPages) {
    Page& walk = Add(DataPageInfo::kRight, "Wanderwege");
    Page& legend = Add(DataPageInfo::kRight, "z$Legende");
    Page& info = Add(DataPageInfo::kRight, "Freizeit|Info");
    Page& left = Add(DataPageInfo::kLeft, "Ortssuche");
    Add(DataPageInfo::kLeft, "Adressen");
    EXPECT_EQ(TabTexts(frame->pageRight()), QStringList({"Freizeit", "Wanderwege", "Legende"}));
    // Wanderwege was added first and became current at index 0; the Freizeit folder sorted in
    // front of it and moved it to 1.
    EXPECT_EQ(frame->pageRight()->currentIndex(), 1);

    log.clear();
    // The first argument is the left tab index, the second the right one. Index 0 on the right is
    // the folder, so the page active inside it is shown, and Wanderwege gets no hide because the
    // change comes from code.
    frame->ActivateStartPages(-1, 0);
    EXPECT_EQ(frame->pageLeft()->currentIndex(), 1) << "-1 keeps the left page";
    EXPECT_TRUE(manager->IsPageVisible(left.info));
    EXPECT_TRUE(manager->IsPageVisible(info.info));
    EXPECT_EQ(info.frames, 1) << "the selected start page comes with its frame";
    EXPECT_EQ(walk.frames, 1);
    EXPECT_EQ(legend.frames, 0);
    EXPECT_EQ(log, "show Freizeit|Info; ");
}

TEST_F(DataPagesTest, PlaceOverPages) {
    Add(DataPageInfo::kLeft, "Ortssuche");
    Add(DataPageInfo::kRight, "Karte");
    // Away from the screen's corner, window and screen coordinates differ, so a mix-up of the two
    // would shift the results.
    form.move(20, 30);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QWidget* page = frame->pageLeft()->currentWidget();
    const QRect pageArea(page->mapToGlobal(QPoint(0, 0)), page->size());
    const QRect leftArea(frame->pageLeft()->mapToGlobal(QPoint(0, 0)), frame->pageLeft()->size());
    // The page must be smaller than its tab control, or the "larger" cases could not tell which of
    // the two areas decides.
    ASSERT_LT(pageArea.right(), leftArea.right());
    ASSERT_LT(pageArea.bottom(), leftArea.bottom());

    struct Case {
        const char* name;
        QPoint start;
        QSize size;
        QPoint expected;
    };
    const QSize larger = pageArea.size() + QSize(1, 1); // still inside the left control
    // QRect's right and bottom are the last pixels inside, so a window of 50 by 40 that ends there
    // starts 49 and 39 before them. Each axis is placed by itself: the 2000 wide window moves to
    // the desktop's left edge while its y of 100 stays.
    const Case cases[] = {
        {"larger than the page: top-left corners meet", {600, 500}, larger, pageArea.topLeft()},
        {"larger, coming from the top left", {0, 0}, larger, pageArea.topLeft()},
        {"already inside: stays",
         pageArea.topLeft() + QPoint(5, 7),
         {50, 40},
         pageArea.topLeft() + QPoint(5, 7)},
        {"past the bottom right: pulled in",
         {700, 550},
         {50, 40},
         pageArea.bottomRight() - QPoint(49, 39)},
        {"wider than the main window: the desktop's left edge wins",
         {300, 100},
         {2000, 40},
         QPoint(form.screen()->availableGeometry().left(), 100)},
    };
    for (const Case& c : cases) {
        QWidget window(nullptr, Qt::Tool);
        window.resize(c.size);
        window.move(c.start);
        manager->PlaceOverPages(&window);
        EXPECT_EQ(window.pos(), c.expected) << c.name;
        EXPECT_EQ(window.size(), c.size) << c.name;
    }
}

TEST_F(DataPagesTest, EveryTabInViewInRowsWithTheCurrentRowNextToThePages) {
    // The eight paths make six tabs, as Ortssuche and Landschaft each hold two pages.
    for (const char* path : {"Ortssuche|Adressen", "Ortssuche|Gemeinden", "Freizeit|Wanderwege",
                             "Landschaft|Berge", "Landschaft|Rittersteine", "Talvora|Legende",
                             "\xDC"
                             "bersicht",
                             "Zeichnen"})
        Add(DataPageInfo::kLeft, path);
    Add(DataPageInfo::kRight, "Karte");
    form.show();
    frame->splitPages()->setSizes({289, 500});
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QTabWidget* left = frame->pageLeft();
    // The rows depend on this width, so the test stops if the splitter did not give it.
    ASSERT_EQ(left->width(), 289);
    const std::map<int, QRect> reached = TestSupport::TabsUnderClicks(left);
    for (int i = 0; i < left->count(); ++i) {
        SCOPED_TRACE(left->tabText(i).toStdString());
        const auto it = reached.find(i);
        ASSERT_NE(it, reached.end());
        // The part of the tab that clicks reach must be as wide as its caption, give or take 3
        // pixels.
        EXPECT_GE(it->second.width() + 3,
                  left->tabBar()->fontMetrics().horizontalAdvance(left->tabText(i)));
    }
    // Rows: the bar is higher than a tab, and the pages begin below it.
    auto* bar = qobject_cast<TMultiRowTabBar*>(left->tabBar());
    ASSERT_NE(bar, nullptr);
    const int tabHeight = bar->RowTabRect(0).height();
    EXPECT_GE(bar->height(), 2 * tabHeight);
    EXPECT_GE(left->currentWidget()->mapTo(left, QPoint(0, 0)).y(), bar->geometry().bottom());
    // The chosen tab's row moves next to the pages, and a click there chooses it.
    for (int i = 0; i < left->count(); ++i) {
        // Each choice can move the rows, so Click asks for the tab's place anew every time.
        Click(left, i);
        EXPECT_EQ(left->currentIndex(), i);
        EXPECT_EQ(bar->RowTabRect(i).bottom(), bar->rect().bottom()) << i;
    }
    // A wide pane takes all tabs in one row.
    frame->splitPages()->setSizes({780, 10});
    // Lets the new widths reach the tab bar before its height is read.
    QApplication::processEvents();
    EXPECT_EQ(bar->height(), tabHeight);
}

TEST(DataPageManager, CreatedOnTheMainWindow) {
    Modul::Basis basis;
    CreateDataPageManager(true);
    ASSERT_NE(DataPageManager(), nullptr);
    auto* frame = qobject_cast<TLeftRightFrame*>(basis.MainWindow()->centralWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->splitPages()->handleWidth(), 4);
    // Has neither a frame factory nor callbacks, so adding and activating it must work without
    // them.
    DataPageInfo page;
    page.path = "Karte";
    DataPageManager()->AddPage(page);
    ActivateStartPages(-1, 0);
    // The main window is not shown yet: visible here means that the page's tab is active, not that
    // it is on the screen.
    EXPECT_TRUE(DataPageManager()->IsPageVisible(page));
    basis.MainWindow()->resize(800, 600);
    basis.MainWindow()->show();
    // No sizes were set on the splitter here, so 289 is the width the left side gets by itself in
    // a window 800 wide.
    EXPECT_EQ(frame->pageLeft()->width(), 289);
}
