// The tree of topic pages from a fixture table (offscreen, QTest), and the help actions: the
// help files' path texts, the compiled help reaching its library and the HTML help's URL.

#include "browser/pages/BrowserPages.h"
#include "BmpFiles.h"
#include "QdbTableWriter.h"
#include "RecordingControl.h"
#include "browser/core/BrowserModule.h"
#include "browser/pages/BrowserForwardBack.h"
#include "browser/pages/TreeInfo.h"
#include "chmhelp/Vask_CHM.h"
#include "frame/Basis.h"
#include "frame/ModularAction.h"
#include "frame/Paths.h"
#include "tables/DatabaseCodeword.h"

#include <QDesktopServices>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

// The tests drive the topic tree, the forward/back bar and the two help modules over a
// RecordingControl, so a page request ends as a URL in its list and nothing is loaded. SetUp puts
// the control's factory in place before it creates the browser's frame, which makes the control
// that control_ points to. A tree test writes DATEN\ATLAS.QDB first and then builds a
// TTreeTabCard, which reads the table while it is constructed. The server settings, the control
// factory and the help folder are globals, and TearDown puts them back for the next test.
class BrowserPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 has the system pick a free port, so that a port already in use does not fail the
        // test.
        Quarnet_Browser::ServerSettings.port = 0;
        // The factory must be set before CreateFrame below, or control_ stays null. Each new
        // control replaces the pointer, while the parent passed in owns the widget.
        Quarnet_Browser::NewControl = [this](QWidget* owner) {
            control_ = new RecordingControl(owner);
            return control_;
        };
        basis_.SetBaseFolder(dir_.Path());
        std::filesystem::create_directories(dir_.Path() / "DATEN");
        browser_.Page().CreateFrame(&owner_);
    }

    // The factory captures this fixture, so it has to be removed before the fixture is gone.
    void TearDown() override {
        Quarnet_Browser::DestroyServer();
        Quarnet_Browser::NewControl = {};
        Quarnet_Browser::ServerSettings = {};
        Singletons::HelpBaseDir.clear();
    }

    // DATEN\ATLAS.QDB with one record per level, captioned and paged by its number.
    void WriteTree(const std::vector<int>& levels) {
        // EBENE carries the nesting level, and a record's place in the tree follows from it and
        // from the records before it.
        QdbWriter::QdbTableWriter table({{"TEXT", QdbWriter::Text, 30},
                                         {"FILENAME", QdbWriter::Text, 40},
                                         {"EBENE", QdbWriter::Number, 2}});
        for (size_t i = 0; i < levels.size(); ++i)
            table.AddRecord({"Eintrag " + std::to_string(i + 1),
                             "Talvora/seite" + std::to_string(i + 1) + ".html",
                             std::to_string(levels[i])});
        QdbWriter::WriteOptions options{DatabaseCodeword()};
        // The order of the records decides which entry a deeper level belongs to, so they must
        // stay as listed in levels.
        options.sortByKey = false;
        ASSERT_TRUE(table.Write(dir_.Path() / "DATEN" / "ATLAS.QDB", options));
    }

    std::string LastPage() const {
        if (control_->navigated.empty())
            return {};
        const std::string& url = control_->navigated.back();
        return url.substr(url.find('/', std::string("http://").size()) + 1);
    }

    // Both help modules register the same menu path and hint, so a test creates just one of them
    // before it looks here. Null when no action matches.
    TModularFunctionAction* Action(const QString& menuPath, const QString& hint) {
        for (auto* action : basis_.findChildren<TModularFunctionAction*>())
            if (action->MenuPath == menuPath && action->toolTip() == hint)
                return action;
        return nullptr;
    }

    // Members are destroyed from the last to the first: the browser goes before the widget that
    // holds its frame, and the folder with the tables goes last.
    TestSupport::TempDir dir_;
    Modul::Basis basis_;
    QWidget owner_;
    Modul::Browser browser_{nullptr};
    RecordingControl* control_ = nullptr;
};

// Direct children only, so an entry nested too deep shows up as missing here.
QStringList Captions(QTreeWidgetItem* parent) {
    QStringList captions;
    for (int i = 0; i < parent->childCount(); ++i)
        captions << parent->child(i)->text(0);
    return captions;
}

TEST_F(BrowserPagesTest, TreeNestsByLevelExpandsParentsAndShowsTheFirstPage) {
    // Entries 2 and 3 follow the first level 1 and hang below entry 1; entry 5 follows the second
    // level 1 and hangs below entry 4.
    WriteTree({1, 2, 2, 1, 2});
    TTreeTabCard card(nullptr, false);
    QTreeWidget* tree = card.Tree();
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* first = tree->topLevelItem(0);
    QTreeWidgetItem* second = tree->topLevelItem(1);
    EXPECT_EQ(first->text(0), "Eintrag 1");
    EXPECT_EQ(Captions(first), QStringList({"Eintrag 2", "Eintrag 3"}));
    EXPECT_EQ(second->text(0), "Eintrag 4");
    EXPECT_EQ(Captions(second), QStringList({"Eintrag 5"}));
    EXPECT_TRUE(first->isExpanded() && second->isExpanded());
    // Building the card is enough to select the first entry and ask for its page; nothing is
    // clicked here.
    EXPECT_EQ(tree->currentItem(), first);
    EXPECT_TRUE(first->isSelected());
    EXPECT_EQ(LastPage(), "Talvora/seite1.html");
}

TEST_F(BrowserPagesTest, LevelsOutsideOneToNineStayInTheSlots) {
    // 0 counts as a top-level entry, 12 as the deepest level, whose parent slot is empty here.
    WriteTree({0, 12, 1, 2, -3});
    TTreeTabCard card(nullptr, false);
    QTreeWidget* tree = card.Tree();
    // Entries 1, 2, 3 and 5 are top-level. Entry 4 has level 2 and goes below entry 3, the latest
    // level 1, and -3 is treated like 0.
    ASSERT_EQ(tree->topLevelItemCount(), 4);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), "Eintrag 1");
    EXPECT_EQ(tree->topLevelItem(1)->text(0), "Eintrag 2");
    EXPECT_EQ(Captions(tree->topLevelItem(2)), QStringList({"Eintrag 4"}));
    EXPECT_EQ(tree->topLevelItem(3)->text(0), "Eintrag 5");
}

TEST_F(BrowserPagesTest, OnlyTheExpandButtonCollapsesAndAClickShowsTheNodesPage) {
    WriteTree({1, 2, 2, 1, 2});
    TTreeTabCard card(nullptr, false);
    card.resize(300, 300);
    card.show();
    // The item rectangles used below need a tree that has been laid out on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    QTreeWidget* tree = card.Tree();
    // Entry 4, which has entry 5 below it and so has an expand button.
    QTreeWidgetItem* node = tree->topLevelItem(1);
    const QRect rect = tree->visualItemRect(node);
    const QPoint text = rect.center();
    // An item's rectangle begins after its indentation, so the button lies half an indentation to
    // its left: with 20 pixels, 10 left of the edge.
    const QPoint button(rect.left() - tree->indentation() / 2, rect.center().y());

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, text);
    EXPECT_EQ(LastPage(), "Talvora/seite4.html");
    // A plain QTreeWidget would collapse the node on a double click, on Left and on Minus; here
    // the node must stay open after each of them.
    QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, text);
    EXPECT_TRUE(node->isExpanded());
    // The keys act on the current item of the focused tree, so both are set before they are sent.
    tree->setFocus();
    tree->setCurrentItem(node);
    QTest::keyClick(tree, Qt::Key_Left);
    EXPECT_TRUE(node->isExpanded());
    QTest::keyClick(tree, Qt::Key_Minus);
    EXPECT_TRUE(node->isExpanded());

    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, button);
    EXPECT_FALSE(node->isExpanded());
    // The button expands it again, and collapses it again.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, button);
    EXPECT_TRUE(node->isExpanded());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, button);
    EXPECT_FALSE(node->isExpanded());
}

TEST_F(BrowserPagesTest, WithoutTheTableTheTreeIsEmptyAndNoPageIsShown) {
    TTreeTabCard card(nullptr, false);
    EXPECT_EQ(card.Tree()->topLevelItemCount(), 0);
    // With no first entry there is no page to ask for, so the control gets no URL at all.
    EXPECT_TRUE(control_->navigated.empty());
    // A table without the level field reads nothing either.
    QdbWriter::QdbTableWriter table(
        {{"TEXT", QdbWriter::Text, 30}, {"FILENAME", QdbWriter::Text, 40}});
    table.AddRecord({"Eintrag", "Talvora/seite.html"});
    ASSERT_TRUE(table.Write(dir_.Path() / "DATEN" / "ATLAS.QDB",
                            QdbWriter::WriteOptions{DatabaseCodeword()}));
    // The table is read at construction, so a second card is needed to see the new file.
    TTreeTabCard withoutLevels(nullptr, false);
    EXPECT_EQ(withoutLevels.Tree()->topLevelItemCount(), 0);
    EXPECT_TRUE(control_->navigated.empty());
}

TEST_F(BrowserPagesTest, ADamagedTableClaimingRecordsItDoesNotHoldGivesNoPhantomNodes) {
    QdbWriter::QdbTableWriter table({{"TEXT", QdbWriter::Text, 30},
                                     {"FILENAME", QdbWriter::Text, 40},
                                     {"EBENE", QdbWriter::Number, 2}});
    table.AddRecord({"Eintrag", "Talvora/seite.html", "1"});
    // Ten such pages have room for 10 * 254 = 2540 records. A claim of 2000 is therefore plausible
    // by file size alone, and the missing records show only when the pages are read.
    const size_t pageSize = 2048 + 254 * size_t(table.RecordLength());
    // The root page is its own first child and claims records below itself: more than the
    // file can hold, or as many as ten pages hold, none of them in a page.
    struct Case {
        const char* what;
        uint32_t claimed;
        size_t fileSize;
    } cases[] = {{"beyond the file", 5000, 0}, {"within the file's room", 2000, 10 * pageSize}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes =
            QdbWriter::BuildSelfChildTable(table, DatabaseCodeword(), 0, c.claimed, c.fileSize);
        // The stream is a temporary: it is closed at the end of the statement, so the whole file
        // is on disk before the card opens it. Each case overwrites the last.
        std::ofstream(dir_.Path() / "DATEN" / "ATLAS.QDB", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        TTreeTabCard card(nullptr, false);
        EXPECT_EQ(card.Tree()->topLevelItemCount(), 0);
    }
}

TEST_F(BrowserPagesTest, BackForwardBarJoinsEachNewControlOnceAndFollowsItsReports) {
    // The module has to exist before onShow is called, since that call is what brings the bar.
    Modul::Browser_AddForwardBack::Create();
    const auto bars = [](QWidget& owner) {
        return owner.findChildren<TBrowserForwardBackFrame*>(Qt::FindDirectChildrenOnly);
    };
    browser_.Page().onShow(browser_.Page());
    // Showing the same control a second time must not add a second bar.
    browser_.Page().onShow(browser_.Page());
    ASSERT_EQ(bars(owner_).size(), 1);
    TBrowserForwardBackFrame* bar = bars(owner_).front();
    // Both buttons start enabled, before the control has reported anything.
    EXPECT_TRUE(bar->BrowseBack()->isEnabled() && bar->BrowseForward()->isEnabled());
    struct Report {
        int command;
        bool enabled;
        bool back;
        bool forward;
    };
    // The rows build on each other: a report changes its own button and leaves the other as it
    // was. Command 3 belongs to neither, so the state after it equals that of the row before.
    const Report reports[] = {
        {TWebBrowser::kCommandBack, false, false, true},
        {TWebBrowser::kCommandForward, false, false, false},
        {3, true, false, false},
        {TWebBrowser::kCommandBack, true, true, false},
    };
    for (const Report& r : reports) {
        control_->handlers.commandStateChange(r.command, r.enabled);
        EXPECT_EQ(bar->BrowseBack()->isEnabled(), r.back) << r.command;
        EXPECT_EQ(bar->BrowseForward()->isEnabled(), r.forward) << r.command;
    }

    // The page's frame made again: the new control gets its own bar.
    QWidget owner;
    // CreateFrame runs the factory again, so the page now has a control that has no bar yet.
    browser_.Page().CreateFrame(&owner);
    browser_.Page().onShow(browser_.Page());
    EXPECT_EQ(bars(owner).size(), 1);
}

TEST_F(BrowserPagesTest, HelpFilesLieInTheHelpFolderOrBesideTheProgram) {
    struct Case {
        std::string helpBaseDir;
        std::string program;
        std::string compiled;
        std::string index;
    };
    // Ends with a separator, as the file names are appended to it directly.
    const std::string programDir = Singletons::Paths::Instance().GetProgramDir();
    // The compiled help takes the program's name with .chm in place of .exe, in either case, or
    // appended when there is no extension. Without a help folder it lies beside the program; with
    // one, the folder replaces the program's, and a missing final backslash is added.
    const Case cases[] = {
        {"", "C:\\Talvora\\BIN\\Talvora.exe", "C:\\Talvora\\BIN\\Talvora.chm",
         programDir + "Hilfe\\index.html"},
        {"", "\\opt\\talvora\\bin\\Talvora", "\\opt\\talvora\\bin\\Talvora.chm",
         programDir + "Hilfe\\index.html"},
        {"", "C:\\BIN\\TALVORA.EXE", "C:\\BIN\\TALVORA.chm", programDir + "Hilfe\\index.html"},
        {"E:\\PROGRAMM", "C:\\Talvora\\BIN\\Talvora.exe", "E:\\PROGRAMM\\Talvora.chm",
         "E:\\PROGRAMM\\Hilfe\\index.html"},
        {"E:\\PROGRAMM\\", "\\opt\\talvora\\bin\\Talvora", "E:\\PROGRAMM\\Talvora.chm",
         "E:\\PROGRAMM\\Hilfe\\index.html"},
        // A name without folder keeps its place.
        {"E:\\PROGRAMM\\", "Talvora.exe", "Talvora.chm", "E:\\PROGRAMM\\Hilfe\\index.html"},
    };
    for (const Case& c : cases) {
        Singletons::HelpBaseDir = c.helpBaseDir;
        EXPECT_EQ(Modul::Help_HelpCHM::HelpFileText(c.program), c.compiled)
            << c.helpBaseDir << " " << c.program;
        EXPECT_EQ(Modul::Help_HelpHTML::HelpIndexText(), c.index) << c.helpBaseDir;
    }
}

TEST_F(BrowserPagesTest, HtmlHelpOpensItsIndexAsALocalFileUrl) {
    std::vector<QUrl> opened;
    Modul::Help_HelpHTML::OpenUrl = [&](const QUrl& url) {
        opened.push_back(url);
        return true;
    };
    Modul::Help_HelpHTML::Create();
    TModularFunctionAction* help = Action("&Hilfe|&Inhalt", "Hilfe aufrufen");
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->ToolbarCategory, "CAT_HELP");
    help->trigger();
    Modul::Help_HelpHTML::OpenUrl = &QDesktopServices::openUrl;
    ASSERT_EQ(opened.size(), 1u);
    // No help folder is set, so the index is expected below the program's own folder, as a native
    // path.
    const std::filesystem::path index =
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) / "Hilfe" /
        "index.html";
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(QString::fromStdString(index.string())));
}

TEST_F(BrowserPagesTest, CompiledHelpHandsItsFileToTheHelpLibrary) {
    // The desktop's program for .chm files writes its arguments into a file.
    static std::string viewer;
    const std::filesystem::path out = dir_.Path() / "arguments";
    // The hook below is a plain function pointer and cannot capture, which is why the path is
    // static. The space in the name shows that the path is not split into words.
    viewer = (dir_.Path() / "chm viewer").string();
    // The script writes one line per argument into a .part file and renames it at the end, so the
    // result file appears only when it is complete.
    std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out.string()
                          << ".part'\nmv '" << out.string() << ".part' '" << out.string() << "'\n";
    chmod(viewer.c_str(), 0755);
    VSK_CHM_SetTestHooks(
        [](char* program, size_t size) {
            // The buffer needs one byte more than the name for the closing zero, so a name exactly
            // as long as the buffer is refused too.
            if (viewer.size() >= size)
                return 0;
            viewer.copy(program, viewer.size());
            program[viewer.size()] = '\0';
            return 1;
        },
        nullptr);
    Modul::Help_HelpCHM::Create();
    TModularFunctionAction* help = Action("&Hilfe|&Inhalt", "Hilfe aufrufen");
    ASSERT_NE(help, nullptr);
    help->trigger();
    // The viewer runs as a process of its own, so its file is polled for, 500 times 10 ms or about
    // 5 seconds at most.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    VSK_CHM_SetTestHooks(nullptr, nullptr);
    std::stringstream arguments;
    arguments << std::ifstream(out).rdbuf();
    // One line means exactly one argument. The test program's name has no .exe, so .chm is
    // appended to it.
    EXPECT_EQ(arguments.str(), QCoreApplication::applicationFilePath().toStdString() + ".chm\n");
}

} // namespace
