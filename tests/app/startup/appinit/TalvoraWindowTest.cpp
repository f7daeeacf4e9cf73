// Talvora started on a tiny sample data set in a real window (run under Xvfb): main window with
// menu, tool bar and status bar, a drawn map in the map control, the map sequence's menu entries
// and step buttons switching maps, and the information page with its web browser control.

#include "SampleDataSet.h"

#include "startup/appinit/AppInitModule.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "PrivateRuntimeFolder.h"
#include "SampleProgram.h"
#include "WindowChecks.h"
#include "browser/core/BrowserInterface.h"
#include "browser/core/Quarnet_Browser.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "frame/Paths.h"
#include "map/overview/ComparisonMap.h"
#include "map/overview/MapTopSelector.h"
#include "map/overview/Overview.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

namespace {

// The number of colours in the control's picture; a blank control has one or two.
int Colours(QWidget* control) {
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

// The number of pixels of the control's picture in that colour.
int PixelsOf(QWidget* control, QRgb colour) {
    const QImage image = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == colour;
    return count;
}

QAction* FindAction(const QList<QAction*>& actions, const QString& start) {
    for (QAction* action : actions) {
        if (action->text().startsWith(start))
            return action;
        if (action->menu())
            if (QAction* inner = FindAction(action->menu()->actions(), start))
                return inner;
    }
    return nullptr;
}

// The action of the main tool bar's button with that hint.
QAction* ToolButtonAction(QToolBar* toolbar, const QString& start) {
    for (const QToolButton* button : toolbar->findChildren<QToolButton*>())
        if (button->defaultAction() && button->defaultAction()->toolTip().startsWith(start))
            return button->defaultAction();
    return nullptr;
}

// Talvora started on a tiny data set above its program folder, in a window of a fixed size.
class TalvoraWindow : public ::testing::Test, protected SampleProgram {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Start(5));
        control = Interface::GetMapWindow()->GetMapControl();
        ASSERT_NE(control, nullptr);
    }

    QWidget* control = nullptr;
};

} // namespace

TEST_F(TalvoraWindow, ShowsMenuToolbarStatusBarAndMapControl) {
    EXPECT_TRUE(prompts.messages.empty());
    // The right side starts on its first tab, "Information"; the map is a click away.
    Interface::GetMapWindow()->ShowMapPage();
    ASSERT_FALSE(window->menuMain()->actions().isEmpty());
    EXPECT_EQ(window->menuMain()->actions().front()->text(), QStringLiteral("&Karte"));
    EXPECT_NE(FindAction(window->menuMain()->actions(), QStringLiteral("Reliefkarte")), nullptr);
    EXPECT_NE(ToolButtonAction(window->tbToolbar(), QStringLiteral("Karte vorw")), nullptr);
    EXPECT_TRUE(window->tbToolbar()->isVisible());
    EXPECT_TRUE(window->sbStatusBar()->isVisible());
    EXPECT_TRUE(control->isVisible());
    EXPECT_GT(control->width(), 300);
}

TEST_F(TalvoraWindow, DrawsTheMapAndSwitchesMaps) {
    EXPECT_EQ(Modul::Kartenfolge::CurrentMapSequenceIndex(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Colours(control) > 20; }, 5000));

    QAction* relief = FindAction(window->menuMain()->actions(), QStringLiteral("Reliefkarte"));
    ASSERT_NE(relief, nullptr);
    relief->trigger();
    EXPECT_EQ(Modul::Kartenfolge::CurrentMapSequenceIndex(), 1);

    UpdateModularActions();
    QAction* forward = ToolButtonAction(window->tbToolbar(), QStringLiteral("Karte vorw"));
    QAction* back = ToolButtonAction(window->tbToolbar(), QStringLiteral("Karte zur"));
    ASSERT_TRUE(forward && back);
    EXPECT_FALSE(back->isEnabled());
    forward->trigger();
    forward->trigger();
    EXPECT_EQ(Modul::Kartenfolge::CurrentMapSequenceIndex(), 3);
    // The main map composes few colours from its layers: terrain, woods, water, lines, labels.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Colours(control) > 8; }, 5000));
    UpdateModularActions();
    EXPECT_TRUE(back->isEnabled());
    back->trigger();
    EXPECT_EQ(Modul::Kartenfolge::CurrentMapSequenceIndex(), 2);
}

TEST_F(TalvoraWindow, StartsOnTheInformationPageWithItsControlAndStoredPages) {
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pageRight"));
    ASSERT_NE(pages, nullptr);
    EXPECT_EQ(pages->tabText(pages->currentIndex()), QStringLiteral("Information"));
    ASSERT_NE(TheBrowser, nullptr);
    EXPECT_TRUE(TheBrowser->IsPageVisible());
    TWebBrowser* browser = TheBrowser->GetControl();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(pages->currentWidget()->isAncestorOf(browser->Widget()));
    EXPECT_NE(qobject_cast<QWebEngineView*>(browser->Widget()), nullptr);
    EXPECT_TRUE(browser->Widget()->isVisible());
    EXPECT_TRUE(TheBrowser->PageExists("NoInfo.html"));
    EXPECT_TRUE(TheBrowser->PageExists("About/index.html"));

    Interface::GetMapWindow()->ShowMapPage();
    EXPECT_FALSE(TheBrowser->IsPageVisible());
    TheBrowser->ShowPage();
    EXPECT_TRUE(TheBrowser->IsPageVisible());
}

TEST_F(TalvoraWindow, ShowsOverviewWithTheMainMapsFrameAndTheComparisonMaps) {
    // The overview page: the navigation map of the shown map with the main map's frame (cyan).
    auto* overview = dynamic_cast<Modul::Overview*>(Interface::GetOverview());
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(DataPageManager()->ShowPage(overview->GetPageInfo()));
    ASSERT_NE(overview->Card(), nullptr);
    QWidget* navigation = overview->Card()->wndOverview->viewport();
    EXPECT_TRUE(navigation->isVisible());
    EXPECT_EQ(overview->Card()->wndOverview->PathName(),
              Singletons::Paths::Instance().GetMapDir() + "Nav_250.VSK");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Colours(navigation) > 20; }, 5000));
    EXPECT_GT(PixelsOf(navigation, qRgb(0, 255, 255)), 40);
    auto* selector = window->findChild<TMapTopSelectorFrame*>();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->MapSelection->count(), Modul::Kartenfolge::MapSequenceCount());
    EXPECT_EQ(selector->MapSelection->currentText(),
              QStringLiteral("\u00dcbersichtskarte 1 : 250.000"));

    // The comparison page, chosen by its tab: its three maps, the first one drawn.
    ASSERT_TRUE(TestSupport::SelectTab(window, QStringLiteral("Kartenvergleich")));
    auto* comparison = window->findChild<TComparisonMapFrame*>();
    ASSERT_NE(comparison, nullptr);
    EXPECT_TRUE(comparison->isVisible());
    QComboBox* maps = comparison->SelectorFrame->MapSelection;
    ASSERT_EQ(maps->count(), 3);
    EXPECT_EQ(maps->itemText(0), QStringLiteral("Reliefkarte 1 : 1.000.000"));
    EXPECT_EQ(maps->itemText(2), QStringLiteral("Brix  1 : 25.000"));
    EXPECT_EQ(maps->currentIndex(), 0);
    QWidget* compared = comparison->Overview->wndOverview->viewport();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Colours(compared) > 20; }, 5000));
}
