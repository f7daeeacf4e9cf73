// Talvora started on a tiny sample data set in a real window (run under Xvfb): main window with
// menu, tool bar and status bar, a drawn map in the map control, the map sequence's menu entries
// and step buttons switching maps, and the information page with its web browser control.

#include "SampleDataSet.h"

#include "startup/appinit/AppInitModule.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "PrivateRuntimeFolder.h"
#include "SampleProgram.h"
#include "WebViewScript.h"
#include "WindowChecks.h"
#include "WindowManager.h"
#include "browser/core/BrowserInterface.h"
#include "browser/core/Quarnet_Browser.h"
#include "draw/page/AttributeEditors.h"
#include "forms/SingleLineInput.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "frame/Paths.h"
#include "gps/ComPortSetupDialog.h"
#include "map/coordinput/ShowCoordAndHeight.h"
#include "map/overview/ComparisonMap.h"
#include "map/overview/MapTopSelector.h"
#include "map/overview/Overview.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"
#include "search/places/PlaceSearch.h"
#include "search/places/WoPlaOnline.h"
#include "topics/landscape/TopInfoBerge.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include <algorithm>
#include <fstream>
#include <functional>

namespace {

using TestSupport::RunScript;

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
    EXPECT_NE(browser->Widget()->findChild<QWebEngineView*>(), nullptr);
    EXPECT_TRUE(browser->Widget()->isVisible());
    EXPECT_TRUE(TheBrowser->PageExists("NoInfo.html"));
    EXPECT_TRUE(TheBrowser->PageExists("About/index.html"));

    Interface::GetMapWindow()->ShowMapPage();
    EXPECT_FALSE(TheBrowser->IsPageVisible());
    TheBrowser->ShowPage();
    EXPECT_TRUE(TheBrowser->IsPageVisible());
}

// The page's view draws through OpenGL in a window of its own: the main window, which holds it,
// keeps its plain painting also once the view has shown a page, and the page shows on the screen
// where the information page is.
TEST_F(TalvoraWindow, TheInformationPageShowsItsPageWhileTheMainWindowStaysPlainlyPainted) {
    TWebBrowser* browser = TheBrowser->GetControl();
    ASSERT_NE(browser, nullptr);
    auto* view = browser->Widget()->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    // The page is made red (again, should the start page's load still end after the script).
    const QPoint centre = browser->Widget()->mapToGlobal(browser->Widget()->rect().center());
    const auto shownRed = [&] {
        RunScript(view, "document.documentElement.style.background = 'rgb(255, 0, 0)';"
                        "document.body.style.visibility = 'hidden'; 1");
        QTest::qWait(100);
        const QImage shot = window->screen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage();
        return shot.pixel(0, 0) == qRgb(255, 0, 0);
    };
    EXPECT_TRUE(QTest::qWaitFor(shownRed, 10000));
    EXPECT_EQ(window->windowHandle()->surfaceType(), QSurface::RasterSurface);

    Interface::GetMapWindow()->ShowMapPage();
    QTest::qWait(100);
    EXPECT_EQ(window->windowHandle()->surfaceType(), QSurface::RasterSurface);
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

TEST_F(TalvoraWindow, EveryLeftPagesTabIsInViewAndChosenByAClick) {
    auto* left = window->findChild<QTabWidget*>(QStringLiteral("pageLeft"));
    ASSERT_NE(left, nullptr);
    EXPECT_GE(left->count(), 6);
    int checked = 0;
    const auto check = [&](QTabWidget* pages) {
        const std::map<int, QRect> reached = TestSupport::TabsUnderClicks(pages);
        for (int i = 0; i < pages->count(); ++i) {
            const QString caption = pages->tabText(i).remove(QLatin1Char('&'));
            SCOPED_TRACE(caption.toStdString());
            const auto it = reached.find(i);
            ASSERT_NE(it, reached.end());
            // Points three pixels apart: the tab's caption at least is in view.
            EXPECT_GE(it->second.width() + 3,
                      pages->tabBar()->fontMetrics().horizontalAdvance(caption));
            ++checked;
        }
    };
    check(left);
    // The folder tabs' own controls, each shown through its folder.
    for (int i = 0; i < left->count(); ++i)
        if (auto* nested =
                left->widget(i)->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            left->setCurrentIndex(i);
            ASSERT_TRUE(QTest::qWaitFor([nested] { return nested->isVisible(); }, 2000));
            QApplication::processEvents();
            check(nested);
        }
    EXPECT_GT(checked, left->count());
}

TEST_F(TalvoraWindow, EveryPagesTextsFitTheirControlsInTheMaximisedWindow) {
    window->resize(window->screen()->availableGeometry().size());
    QApplication::processEvents();
    QStringList clipped;
    // Every page of both sides, shown as the user shows it; folder tabs lead to their pages.
    std::function<void(QTabWidget*)> visit = [&](QTabWidget* pages) {
        for (int i = 0; i < pages->count(); ++i) {
            if (!pages->isTabVisible(i))
                continue;
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            QWidget* sheet = pages->widget(i);
            if (auto* nested =
                    sheet->findChild<QTabWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
                visit(nested);
                continue;
            }
            for (const QString& text : TestSupport::ClippedTexts(sheet))
                clipped << pages->tabText(i) + QStringLiteral(": ") + text;
        }
    };
    for (const char* side : {"pageLeft", "pageRight"}) {
        auto* pages = window->findChild<QTabWidget*>(QString::fromLatin1(side));
        ASSERT_NE(pages, nullptr);
        visit(pages);
    }
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

namespace {

// The visible labels' texts in the dialog.
QStringList LabelTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty())
            texts << label->text();
    return texts;
}

// Shows the dialog and checks what the user meets: every text fits, the window manager offers
// no maximising, and a disabled "OK" comes with a line that says why.
void CheckSmallDialog(QDialog& dialog, const QString& name) {
    SCOPED_TRACE(name.toStdString());
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !TestSupport::WindowManager::AllowedActions(dialog).empty(); }, 5000));
    const std::vector<std::string> actions = TestSupport::WindowManager::AllowedActions(dialog);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MAXIMIZE_HORZ"), 0);
    EXPECT_EQ(std::count(actions.begin(), actions.end(), "_NET_WM_ACTION_MAXIMIZE_VERT"), 0);
    const QStringList clipped = TestSupport::ClippedTexts(&dialog);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char('\n')).toStdString();
}

} // namespace

// Run under a window manager, which decides which buttons a dialog's title bar gets.
TEST(TalvoraDialogs, SmallDialogsFitTheirTextsSayWhyOkIsOffAndOfferNoMaximising) {
    TestSupport::WindowManager manager;
    ASSERT_TRUE(manager.Start());
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    QWidget* owner = program.window;

    // The boundary stone's number, asked for by its page's button; no stone has number 999.
    ASSERT_TRUE(TestSupport::SelectTab(owner, QStringLiteral("Landschaft")));
    ASSERT_TRUE(TestSupport::SelectTab(owner, QStringLiteral("Rittersteine")));
    QPushButton* byNumber = nullptr;
    for (QPushButton* button : owner->findChildren<QPushButton*>())
        if (button->text().remove(QLatin1Char('&')) == QStringLiteral("nach Nummer suchen"))
            byNumber = button;
    ASSERT_NE(byNumber, nullptr);
    int asked = 0;
    const auto previousRun = RunSingleLineInputForm;
    RunSingleLineInputForm = [&](TSingleLineInputForm& form) {
        ++asked;
        form.ValueEdit->setText(QStringLiteral("999"));
        EXPECT_FALSE(form.btnOK->isEnabled());
        CheckSmallDialog(form, QStringLiteral("Rittersteinnummer"));
        const QStringList labels = LabelTexts(form);
        EXPECT_TRUE(labels.contains(QStringLiteral("Nummer des Rittersteins:")))
            << labels.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(labels.size(), 2) << "the caption and why OK is off";
        form.reject();
        return false;
    };
    QTest::mouseClick(byNumber, Qt::LeftButton);
    RunSingleLineInputForm = previousRun;
    EXPECT_EQ(asked, 1);

    // The drawing attributes' editors: a custom attribute without a name, a refused value.
    UD4::Attribute::DialogEditors editors;
    program.prompts.dialogActions.push_back([](QDialog& dialog) {
        auto* frame = dialog.findChild<TUD4_Attribute_CustomEditorFrame*>();
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->btnOK->isEnabled());
        CheckSmallDialog(dialog, QStringLiteral("Benutzerdefinierte Eigenschaft"));
        const QStringList labels = LabelTexts(dialog);
        EXPECT_TRUE(labels.contains(QStringLiteral("&Name:")));
        EXPECT_TRUE(labels.contains(QStringLiteral("&Wert:")));
        EXPECT_EQ(labels.size(), 3) << "name, value and why OK is off";
        dialog.reject();
    });
    std::string name;
    std::string value = "Wert";
    bool onlyExisting = false;
    EXPECT_FALSE(editors.EditCustom(name, value, onlyExisting));
    program.prompts.dialogActions.push_back([](QDialog& dialog) {
        auto* frame = dialog.findChild<TUD4_Attribute_StringEditorFrame*>();
        ASSERT_NE(frame, nullptr);
        EXPECT_FALSE(frame->btnOK->isEnabled());
        CheckSmallDialog(dialog, QStringLiteral("Zeichenkette"));
        EXPECT_EQ(LabelTexts(dialog).size(), 2) << "the caption and why OK is off";
        dialog.reject();
    });
    std::string width = "breit";
    EXPECT_FALSE(
        editors.EditString("Linienbreite", width, [](const std::string&) { return false; }));

    // The other small dialogs.
    Modul::CoordDisplaySettings settings;
    TCoordSelectDialog coordinates(owner, settings);
    CheckSmallDialog(coordinates, QStringLiteral("Koordinaten"));
    TComPortSetupDialog port(owner);
    CheckSmallDialog(port, QStringLiteral("Schnittstelle"));
    TBergFilterForm mountains(owner);
    CheckSmallDialog(mountains, QStringLiteral("Berge"));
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

TEST(TalvoraWindowManager, OpensTheMainWindowMaximisedWithItsTitleBarOnTheScreen) {
    TestSupport::WindowManager manager;
    ASSERT_TRUE(manager.Start());
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5, true));
    TMainWindow* window = program.window;
    EXPECT_TRUE(
        QTest::qWaitFor([window] { return TestSupport::WindowManager::Maximised(*window); }, 5000));
    // Some time for late moves of the start-up; then frame and title bar take the whole screen.
    QTest::qWait(500);
    EXPECT_TRUE(TestSupport::WindowManager::Maximised(*window));
    const QRect frame = TestSupport::WindowManager::FrameOnScreen(*window);
    EXPECT_EQ(frame, window->screen()->availableGeometry())
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height();

    // Out of the maximised state the title bar stays on the screen.
    window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(QTest::qWaitFor(
        [window] { return !TestSupport::WindowManager::Maximised(*window); }, 5000));
    QTest::qWait(500);
    const QRect normal = TestSupport::WindowManager::FrameOnScreen(*window);
    EXPECT_EQ(normal.topLeft(), window->screen()->availableGeometry().topLeft())
        << normal.x() << "," << normal.y() << " " << normal.width() << "x" << normal.height();
}
