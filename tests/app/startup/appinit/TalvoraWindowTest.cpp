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
#include "search/places/PlaceSearch.h"
#include "search/places/WoPlaOnline.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include <fstream>
#include <functional>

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

TEST_F(TalvoraWindow, ChoosingAMapFunctionBringsTheMapToTheFront) {
    auto* pages = window->findChild<QTabWidget*>(QStringLiteral("pageRight"));
    ASSERT_NE(pages, nullptr);
    for (const char* caption : {"&Zeichnen", "&Objekt identifizieren", "Z&oomen", "&Zentrieren"}) {
        SCOPED_TRACE(caption);
        TheBrowser->ShowPage();
        ASSERT_TRUE(TheBrowser->IsPageVisible());
        QAction* action = FindAction(window->menuMain()->actions(), QString::fromUtf8(caption));
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_FALSE(TheBrowser->IsPageVisible());
        EXPECT_TRUE(pages->currentWidget()->isAncestorOf(control));
        EXPECT_TRUE(control->isVisible());
    }
}

namespace {

std::vector<std::string> refused;

// Keeps the browser off the network and notes what it was sent to.
bool RefuseOnline(const std::string& url) {
    if (url.rfind("http://127.0.0.1", 0) == 0 || url.rfind("about:", 0) == 0)
        return false;
    refused.push_back(url);
    return true;
}

} // namespace

TEST(TalvoraSettings, OnlineLinksTakeTheirHostFromTheSettingsFile) {
    TestSupport::TempDir config;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString((config.Path() / "user").string()));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       QString::fromStdString((config.Path() / "system").string()));
    std::filesystem::create_directories(config.Path() / "user" / "Talvora");
    std::ofstream(config.Path() / "user" / "Talvora" / "Talvora.ini")
        << "[Online]\nMeinDorfHost=https://dorf.test/\n";
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    refused.clear();
    Quarnet_Browser::Vetoes.push_back(&RefuseOnline);

    Modul::OrtOrtsteil* places = Modul::OrtOrtsteil::Instance();
    ASSERT_TRUE(DataPageManager()->ShowPage(places->Page()));
    TOrteTabCard* card = places->Card();
    ASSERT_NE(card, nullptr);
    auto* online = card->findChild<TWoPlaOnlineFrame*>();
    ASSERT_NE(online, nullptr);
    card->SearchSubFrame1->sleSearch->setText(QStringLiteral("felsb"));
    card->pshCenter->click();
    ASSERT_EQ(online->lstWoPlaOnline->itemText(1), QStringLiteral("Mein Dorf, meine Stadt"));
    online->lstWoPlaOnline->setCurrentIndex(1);
    emit online->lstWoPlaOnline->activated(1);
    // The control asks before it loads, after the event loop has run.
    (void)QTest::qWaitFor([] { return !refused.empty(); }, 10000);
    Quarnet_Browser::Vetoes.pop_back();
    ASSERT_FALSE(refused.empty());
    EXPECT_EQ(refused.back().rfind("https://dorf.test/lis/MeineRegion/getMeineHeimat.aspx?key=", 0),
              0u)
        << refused.back();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString());
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, QString());
}

TEST(TalvoraFileDialogs, OpenInTheDataFolderFirstAndThenInTheLastUsedFolder) {
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    const std::filesystem::path other = program.dir.Path() / "Ausfl\u00fcge";
    std::filesystem::create_directories(other);
    std::ofstream(other / "tour.qnt") << "<x/>";

    // Qt's own dialog, as the program shows it: the folder it opens in, then a choice.
    QString openedIn;
    std::function<void(QFileDialog&)> choose;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            reader.stop();
            openedIn = dialog->directory().absolutePath();
            choose(*dialog);
        }
    });
    const auto ask = [&] {
        reader.start(20);
        Platform::FileRequest request;
        request.title = QStringLiteral("Zeichnung laden");
        request.filter = QStringLiteral("Alle Dateien|*.*");
        return Platform::QtPromptService().File(request);
    };

    choose = [&](QFileDialog& dialog) {
        dialog.selectFile(QString::fromStdString((other / "tour.qnt").string()));
        QMetaObject::invokeMethod(&dialog, "accept");
    };
    ASSERT_TRUE(ask().has_value());
    const auto data =
        Singletons::Paths::Instance().File(Singletons::Paths::Instance().GetDataDir());
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(openedIn, QDir(QString::fromStdString(data->string())).absolutePath());

    choose = [](QFileDialog& dialog) { dialog.reject(); };
    EXPECT_FALSE(ask().has_value());
    EXPECT_EQ(openedIn, QString::fromStdString(other.string()));
}
