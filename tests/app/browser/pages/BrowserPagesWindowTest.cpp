// The pages around the browser with the real control, under Xvfb: a "map" link clicked in a page
// of the loopback server moves the map; the back and forward buttons follow the control's
// history; and on the sample data set, started like the program, the legend and about pages, the
// product-texts button with its tree, the help menu and the compiled help.

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "InfoPages.h"
#include "RecordingMapWindow.h"
#include "SampleDataSet.h"
#include "SampleProgram.h"
#include "WebViewScript.h"
#include "WindowChecks.h"
#include "browser/core/BrowserModule.h"
#include "browser/pages/BrowserForwardBack.h"
#include "browser/pages/MapLinks.h"
#include "browser/pages/TreeInfo.h"
#include "chmhelp/Vask_CHM.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"
#include "startup/appinit/AppInitModule.h"
#include "tables/DatabaseCodeword.h"

#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

using TestSupport::RunScript;

// The tests drive a real QWebEngineView in two settings: BrowserWindowPages puts a browser module
// into its own window over a small page table, and the sample data tests start the whole program
// through SampleProgram. In both, a navigation, link, button or menu entry makes the view load a
// page, WaitForPage waits for it, and the address or a script's answer tells what is shown. Loads
// and history reports arrive through the event loop, so their results are waited for. The server
// is global and is destroyed at the end of each test.
std::vector<uint8_t> Bytes(const std::string& text) {
    // String iterators do not convert to bytes, so the braces pick the range constructor, which
    // copies every character.
    return {text.begin(), text.end()};
}

// Waits until the view has loaded a page whose path ends with `path`.
bool WaitForPage(QWebEngineView* view, const QString& path) {
    // The address is compared first, so no script runs while the old page is still there; it can
    // change before the content is ready, hence the two further checks. Letter case is ignored.
    // Callers pass the folder as well where pages share a name, as /About/index.html and
    // /Hilfe/index.html do. False after 30 seconds.
    return QTest::qWaitFor(
        [&] {
            return view->url().path().endsWith(path, Qt::CaseInsensitive) &&
                   !view->page()->isLoading() &&
                   RunScript(view, "document.readyState").toString() == "complete";
        },
        30000);
}

// A browser module in a window of its own, on a page table of the test.
class BrowserWindowPages : public ::testing::Test {
protected:
    // The table is written before anything is navigated, and the window is shown before the tests
    // click in it. A failed assertion here keeps the test body from running.
    void SetUp() override {
        basis_.SetBaseFolder(dir_.Path());
        std::filesystem::create_directories(dir_.Path() / "DATEN");
        std::vector<QdbWriter::StoredFile> pages = SampleData::InfoPages();
        // Two pages give the history something to go back to. Their link is a block of 300 by 80
        // pixels, so a click at its middle hits it whatever the font.
        for (const char* name : {"EINS", "ZWEI"})
            pages.push_back({std::string(name) + ".HTML",
                             Bytes(std::string("<html><body><a id=\"link\" "
                                               "href=\"map:(2),(3512000.5),(5412000.25)\" "
                                               "style=\"display:block;width:300px;height:80px\">") +
                                   name + "</a></body></html>")});
        ASSERT_TRUE(
            QdbWriter::WriteFileStore(dir_.Path() / "DATEN", "INFO", pages, {DatabaseCodeword()}));
        // Port 0 takes any free port, so the tests compare paths and never the port.
        Quarnet_Browser::ServerSettings.port = 0;
        window_.resize(800, 600);
        auto* layout = new QVBoxLayout(&window_);
        layout->addWidget(browser_.Page().CreateFrame(&window_));
        window_.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
        // The web view is looked up below the control's own widget, which is not itself the view.
        view_ = browser_.GetControl()->Widget()->findChild<QWebEngineView*>();
        ASSERT_NE(view_, nullptr);
    }

    // The scheme handlers are global like the server, so one test's handlers must not answer the
    // links of the next.
    void TearDown() override {
        Quarnet_Browser::Schemes.clear();
        Quarnet_Browser::DestroyServer();
    }

    // The browser is destroyed before the window that holds its frame, and view_ is only borrowed
    // from that window.
    TestSupport::TempDir dir_;
    Modul::Basis basis_;
    AnsweringPromptService prompts_;
    QWidget window_;
    Modul::Browser browser_{nullptr};
    QWebEngineView* view_ = nullptr;
};

TEST_F(BrowserWindowPages, AMapLinkClickedInAServedPageMovesTheMap) {
    // Two entries, so that the link's 2 can be told from a default to the first map.
    Modul::Kartenfolge::Info info;
    info.Caption = "Karte";
    info.MapFile = "\\KARTE1.VSK";
    Modul::Kartenfolge::AddMapSequenceEntry(info);
    info.MapFile = "\\KARTE2.VSK";
    Modul::Kartenfolge::AddMapSequenceEntry(info);
    RecordingMapWindow map;
    // Has to come before the click, which needs a handler for "map" links.
    Modul::MapLinks::Create();
    browser_.Navigate("Eins.html", false, false);
    ASSERT_TRUE(WaitForPage(view_, "/Eins.html"));
    // The middle of the link in page coordinates, which equal the view's widget coordinates as
    // long as the page is neither zoomed nor offset.
    const QVariantList box =
        RunScript(view_,
                  "(() => { const r = document.getElementById('link')"
                  ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
            .toList();
    ASSERT_EQ(box.size(), 2);
    // The web engine takes mouse input in an inner widget that is the view's focus proxy; clicks
    // sent to the view itself would not reach the page.
    QWidget* input = view_->focusProxy() ? view_->focusProxy() : view_;
    QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(box[0].toInt(), box[1].toInt()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !map.calls.empty(); }, 10000));
    // The link reads map:(2),(3512000.5),(5412000.25). The 2 counts from one and picks the second
    // entry; the second number becomes y and the third x. The zoom is not in the link.
    EXPECT_EQ(map.calls[0].map, "\\KARTE2.VSK");
    EXPECT_EQ(map.calls[0].zoom, 3.5);
    ASSERT_TRUE(map.calls[0].centre);
    EXPECT_EQ(map.calls[0].centre->x, 5412000.25);
    EXPECT_EQ(map.calls[0].centre->y, 3512000.5);
    // A wrong navigation would start late, so it gets 300 ms to show before the page is checked.
    QTest::qWait(300);
    EXPECT_EQ(view_->url().path(), QStringLiteral("/Eins.html"));
}

TEST_F(BrowserWindowPages, BackAndForwardFollowTheHistory) {
    // The bar places itself in the control's window, whose child it becomes, so it is not deleted
    // here.
    auto* bar = new TBrowserForwardBackFrame(*browser_.GetControl());
    EXPECT_EQ(bar->parentWidget(), &window_);
    EXPECT_EQ(bar->height(), 33);
    // Bar and view have different parents, so both edges are turned into screen coordinates before
    // they are compared.
    EXPECT_LT(bar->mapToGlobal(QPoint(0, bar->height() - 1)).y(), view_->mapToGlobal(QPoint()).y());
    QToolButton* back = bar->BrowseBack();
    QToolButton* forward = bar->BrowseForward();
    EXPECT_EQ(back->toolTip(), QStringLiteral("Zur vorherigen Seite"));
    EXPECT_EQ(forward->toolTip(), QStringLiteral("Zur n\u00E4chsten Seite"));
    // Nothing has been loaded yet, so no report has changed the buttons from their enabled start.
    EXPECT_TRUE(back->isEnabled());
    EXPECT_TRUE(forward->isEnabled());

    browser_.Navigate("Eins.html", false, false);
    ASSERT_TRUE(WaitForPage(view_, "/Eins.html"));
    browser_.Navigate("Zwei.html", false, false);
    ASSERT_TRUE(WaitForPage(view_, "/Zwei.html"));
    // On the second page there is a way back and none forward. The reports may come after the page
    // is complete, so the state is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return back->isEnabled() && !forward->isEnabled(); }, 5000))
        << back->isEnabled() << forward->isEnabled();

    QTest::mouseClick(back, Qt::LeftButton);
    ASSERT_TRUE(WaitForPage(view_, "/Eins.html"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return forward->isEnabled(); }, 5000));
    // The first page is also the start of the history; an empty page before it would leave this
    // button enabled.
    EXPECT_FALSE(back->isEnabled());
    QTest::mouseClick(forward, Qt::LeftButton);
    EXPECT_TRUE(WaitForPage(view_, "/Zwei.html"));
}

TEST(BrowserPagesOnSampleData, LegendAboutProductTextsAndHelp) {
    SampleProgram program;
    // An assertion that fails inside Start leaves only Start, so the macro is needed to stop the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    TMainWindow* window = program.window;
    ASSERT_NE(TheBrowser, nullptr);
    ASSERT_NE(TheBrowser->GetControl(), nullptr);
    auto* information = TheBrowser->GetControl()->Widget()->findChild<QWebEngineView*>();
    ASSERT_NE(information, nullptr);

    // The product-texts button comes first on the tool bar and shows the tree with its first page.
    QToolBar* toolbar = window->tbToolbar();
    ASSERT_FALSE(toolbar->actions().isEmpty());
    // The button sits on the tool bar as a widget, so its real action is the button's default
    // action and not the one in the tool bar's list.
    auto* first = qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions().front()));
    ASSERT_TRUE(first && first->defaultAction());
    QAction* texts = first->defaultAction();
    EXPECT_EQ(texts->toolTip(), QStringLiteral("Texte zur Talvora anzeigen"));
    texts->trigger();
    // Asked for after the trigger, which is what shows the card.
    TTreeTabCard* card = Modul::TreeInfo::Card();
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isVisible());
    ASSERT_GT(card->Tree()->topLevelItemCount(), 0);
    EXPECT_EQ(card->Tree()->currentItem(), card->Tree()->topLevelItem(0));
    EXPECT_TRUE(TheBrowser->IsPageVisible());
    // The tree's first entry leads here without a click in the tree.
    ASSERT_TRUE(WaitForPage(information, "/Talvora/willkommen.html"));
    EXPECT_EQ(RunScript(information, "document.title").toString(), QStringLiteral("Willkommen"));

    // The about page.
    QAction* about = TestSupport::MenuAction(window->menuMain(), "&Hilfe", "&Info");
    ASSERT_NE(about, nullptr);
    EXPECT_NE(TestSupport::MenuAction(window->menuMain(), "&Hilfe", "&Inhalt"), nullptr);
    about->trigger();
    // The folder is part of the check, because the help has an index.html too.
    ASSERT_TRUE(WaitForPage(information, "/About/index.html"));
    EXPECT_EQ(RunScript(information, "document.title").toString(),
              QStringLiteral("\u00DCber Talvora"));

    // The legend page with its own control.
    auto* left = window->findChild<QTabWidget*>(QStringLiteral("pageLeft"));
    ASSERT_NE(left, nullptr);
    QWebEngineView* legend = nullptr;
    // The search goes through all tab widgets nested below the left page, so the test does not
    // depend on where the legend sits.
    for (QTabWidget* tabs : left->findChildren<QTabWidget*>())
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->tabText(i) == QStringLiteral("Legende")) {
                // The tab is brought to the front before its view is looked up.
                tabs->setCurrentIndex(i);
                legend = tabs->widget(i)->findChild<QWebEngineView*>();
            }
    ASSERT_NE(legend, nullptr);
    // The legend has a view of its own, so loading it does not replace the page in the information
    // browser.
    EXPECT_NE(legend, information);
    ASSERT_TRUE(WaitForPage(legend, "/Legende/legende_oben.html"));
    EXPECT_EQ(RunScript(legend, "document.title").toString(), QStringLiteral("Legende"));

    // The compiled help beside the program lists its pages.
    QProcess chmls;
    // chmls has to be on the search path; if it cannot be started, the wait below returns false
    // and the test fails there.
    chmls.start(QStringLiteral("chmls"),
                {QStringLiteral("list"), QStringLiteral(TALVORA_BINARY_DIR "/bin/Talvora.chm")});
    ASSERT_TRUE(chmls.waitForFinished(10000));
    const QString listing = QString::fromUtf8(chmls.readAllStandardOutput());
    EXPECT_TRUE(listing.contains(QStringLiteral("/index.html"))) << listing.toStdString();
    EXPECT_TRUE(listing.contains(QStringLiteral("/bedienung.html")));
    Quarnet_Browser::DestroyServer();
}

TEST(BrowserPagesOnSampleData, HelpWithoutADesktopProgramShowsTheHtmlHelpUnderF1) {
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    // The help the build puts beside the program (here the test program); the desktop has no
    // program for compiled help.
    const std::filesystem::path beside =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "Hilfe";
    // The HTML help is looked for beside the running program, which is the test program here.
    // Overwriting lets the test run again over an earlier copy.
    std::filesystem::copy(TALVORA_BINARY_DIR "/bin/Hilfe", beside,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    // The 0 says that no viewer was found, so the help call has to turn to the HTML pages.
    VSK_CHM_SetTestHooks([](char*, size_t) { return 0; }, nullptr);
    auto* information = TheBrowser->GetControl()->Widget()->findChild<QWebEngineView*>();
    ASSERT_NE(information, nullptr);

    // From the map page, F1 in the main window.
    Interface::GetMapWindow()->ShowMapPage();
    // A key sent to a window that is not active may miss its shortcuts, so activation is waited
    // for.
    program.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.window));
    QTest::keyClick(program.window, Qt::Key_F1);
    EXPECT_TRUE(TheBrowser->IsPageVisible());
    ASSERT_TRUE(WaitForPage(information, "/Hilfe/index.html"))
        << information->url().toString().toStdString();
    // The path's end would also fit a page of the server; the whole address shows that the local
    // file was opened.
    EXPECT_EQ(information->url(),
              QUrl::fromLocalFile(QString::fromStdString((beside / "index.html").string())));
    EXPECT_EQ(RunScript(information, "document.title").toString(),
              QString::fromUtf8("Talvora – Hilfe"));
    // Falling back to the HTML help must not bother the user with a message.
    EXPECT_TRUE(program.prompts.messages.empty());
    VSK_CHM_SetTestHooks(nullptr, nullptr);
    Quarnet_Browser::DestroyServer();
}

TEST(BrowserPagesOnSampleData, ProductTextsButtonShowsTheSelectedEntrysPage) {
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    auto* information = TheBrowser->GetControl()->Widget()->findChild<QWebEngineView*>();
    ASSERT_NE(information, nullptr);
    QToolBar* toolbar = program.window->tbToolbar();
    auto* first = qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions().front()));
    ASSERT_TRUE(first && first->defaultAction());
    QAction* texts = first->defaultAction();
    texts->trigger();
    TTreeTabCard* card = Modul::TreeInfo::Card();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(WaitForPage(information, "/Talvora/willkommen.html"));

    // Another entry chosen and its page shown; then another page in the browser.
    QTreeWidgetItemIterator entries(card->Tree());
    // The iterator goes depth first, so the second entry is the first one's child if it has any.
    // It yields null at the end, which fails the check when there is just one entry.
    ASSERT_TRUE(*entries && *++entries);
    QTreeWidgetItem* second = *entries;
    card->Tree()->setCurrentItem(second);
    // The page is asked for explicitly after the selection has been set.
    ASSERT_TRUE(card->ShowSelectedPage());
    // The test does not know the second entry's address, so it waits until the first page is left,
    // then for whatever page has come, and keeps that path for the comparison at the end.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return !information->url().path().endsWith("/Talvora/willkommen.html"); }, 30000));
    ASSERT_TRUE(WaitForPage(information, information->url().path()));
    const QString secondPage = information->url().path();
    // The browser now shows a page that is not the selected entry's, so the button has something
    // to bring back.
    TestSupport::MenuAction(program.window->menuMain(), "&Hilfe", "&Info")->trigger();
    ASSERT_TRUE(WaitForPage(information, "/About/index.html"));

    // The button brings the chosen entry's page back, from the map page too.
    Interface::GetMapWindow()->ShowMapPage();
    texts->trigger();
    EXPECT_TRUE(TheBrowser->IsPageVisible());
    // Neither the about page nor the first entry's page may appear: the selection in the tree has
    // outlived both changes.
    EXPECT_TRUE(WaitForPage(information, secondPage))
        << information->url().toString().toStdString();
    Quarnet_Browser::DestroyServer();
}

TEST(BrowserPagesOnSampleData, EditionsAfterFiveShowTheBackAndForwardBarAboveTheBrowser) {
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(2));
    TheBrowser->ShowPage();
    QWidget* control = TheBrowser->GetControl()->Widget();
    // The bar is looked up below the control's parent, where it has to sit for the positions to be
    // comparable.
    auto* bar = control->parentWidget()->findChild<TBrowserForwardBackFrame*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible() && control->isVisible());
    EXPECT_EQ(bar->height(), 33);
    // A rectangle's bottom is its last row, so a bar of 33 rows from 0 ends at 32 and the control
    // may begin at 33.
    EXPECT_LE(bar->geometry().bottom(), control->geometry().top());
    // The bar takes its strip from the page, and the control must still keep most of the height.
    EXPECT_GT(control->height(), 300);
    Quarnet_Browser::DestroyServer();
}

} // namespace
