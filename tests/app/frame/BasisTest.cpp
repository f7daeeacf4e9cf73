/*
 * Checks the application core: base path and data folders, the main window, the close question and
 * the exit action. A Modul::Basis on the stack serves as the current instance for its test, and
 * the Paths singleton derives its folders from that instance's base path. Paths exist in two
 * forms, Windows text with backslashes and real folders on disk, and the tests cover the step
 * between them. Closing goes through the listeners' votes first and, if those leave it open,
 * through a message that AnsweringPromptService answers from a prepared list.
 */
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "frame/ModularAction.h"
#include "frame/Paths.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

namespace fs = std::filesystem;

using Platform::MsgResult;

TEST(Basis, BasePath) {
    Modul::Basis basis;
    EXPECT_EQ(Modul::Basis::Instance(), &basis);
    struct Case {
        const char* value;
        const char* stored;
    } cases[] = {
        {"D:\\Daten", "D:\\Daten\\"},
        {"D:\\Daten\\", "D:\\Daten\\"},
        {"", "\\"},
    };
    for (const Case& c : cases) {
        // One backslash is added only if the text does not end in one, so even an empty path
        // becomes "\\".
        basis.SetBasePath(c.value);
        EXPECT_EQ(basis.BasePath(), c.stored) << c.value;
    }

    // ".." is the folder above the program's folder, as text and on disk.
    EXPECT_EQ(Singletons::ParentOfProgramFolder("C:\\Prog\\Bin\\Talvora.exe"), "C:\\Prog\\");
    EXPECT_EQ(Singletons::ParentOfProgramFolder("Talvora"), "\\");
    basis.SetBasePath("..");
    const fs::path programDir = QCoreApplication::applicationDirPath().toStdString();
    EXPECT_EQ(basis.BaseFolder(), programDir.parent_path());
    EXPECT_EQ(basis.BasePath(), Singletons::WindowsPathText(programDir.parent_path()) + "\\");
    EXPECT_EQ(Singletons::Paths::Instance().GetProgramDir(),
              Singletons::WindowsPathText(programDir) + "\\");
}

TEST(Paths, FoldersAndMapNames) {
    Modul::Basis basis;
    basis.SetBasePath("C:\\Daten\\");
    const Singletons::Paths& paths = Singletons::Paths::Instance();
    EXPECT_EQ(paths.GetDataDir(), "C:\\Daten\\DATEN\\");
    EXPECT_EQ(paths.GetMapDir(), "C:\\Daten\\KARTEN\\");
    EXPECT_EQ(paths.GetPictureDir(), "C:\\Daten\\BILDER\\");
    EXPECT_EQ(paths.GetSymbolDir(), "C:\\Daten\\SYMBOLE\\");
    struct Case {
        const char* name;
        const char* resolved;
    } cases[] = {
        {"Orthobild\\x.VSK", "C:\\Daten\\KARTEN\\Orthobild\\x.VSK"},
        {"\\Karten\\x.VSK", "C:\\Karten\\x.VSK"},
        {"E:\\x.VSK", "E:\\x.VSK"},
        {"\\\\host\\share\\x.VSK", "\\\\host\\share\\x.VSK"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths.ResolveMapPath(c.name), c.resolved) << c.name;

    // The folders follow the base path.
    basis.SetBasePath("X:\\");
    // The reference was taken before the change, so the folders are worked out from the current
    // base path on each call.
    EXPECT_EQ(paths.GetMapDir(), "X:\\KARTEN\\");
}

TEST(Paths, FilesOfTheDataSet) {
    TestSupport::TempDir dir;
    const fs::path base = dir.Path() / "Talvora Daten";
    fs::create_directories(base / "KARTEN" / "Orthobild");
    std::ofstream(base / "KARTEN" / "Orthobild" / "Speyer.vsk") << "x";
    std::ofstream(base / "KARTEN" / "QZ_UEK_B.VSK") << "x";

    Modul::Basis basis;
    basis.SetBaseFolder(base);
    EXPECT_EQ(basis.BasePath().back(), '\\');
    const Singletons::Paths& paths = Singletons::Paths::Instance();
    // Built after SetBaseFolder because the texts depend on it. File() ignores upper and lower
    // case and answers with the spelling found on disk; a drive letter does not matter, so
    // E:\KARTEN still leads into the base folder. Host names give no file, nor does the last row,
    // whose three steps up from KARTEN leave the base folder.
    struct Case {
        std::string text;
        std::optional<fs::path> file;
    } cases[] = {
        {paths.ResolveMapPath("ORTHOBILD\\speyer.VSK"), base / "KARTEN/Orthobild/Speyer.vsk"},
        {paths.ResolveMapPath("\\Karten\\qz_uek_b.vsk"), base / "KARTEN/QZ_UEK_B.VSK"},
        {paths.ResolveMapPath("E:\\KARTEN\\QZ_UEK_B.VSK"), base / "KARTEN/QZ_UEK_B.VSK"},
        {paths.GetDataDir() + "orte.qdb", base / "DATEN/orte.qdb"}, // missing: spelling kept
        {paths.ResolveMapPath("\\\\host\\share\\x.VSK"), std::nullopt},
        {paths.ResolveMapPath("..\\..\\..\\etc\\passwd"), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(paths.File(c.text), c.file) << c.text;
}

TEST(MainWindow, Frame) {
    Modul::Basis basis;
    TMainWindow* window = basis.MainWindow();
    EXPECT_TRUE(window->windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window->tbToolbar()->height(), 40);
    EXPECT_EQ(window->tbToolbar()->iconSize(), QSize(24, 24));
    EXPECT_EQ(window->statusBar(), window->sbStatusBar());
    // QMainWindow::menuBar() creates an empty bar when none is set, so the two differ until
    // AddExitAction attaches the real one.
    EXPECT_NE(window->menuBar(), window->menuMain()) << "the menu is attached at the end";

    basis.SetSingleInstanceApp(false);
    basis.SetAppTitle("Talvora V1.07 - Titel");
    EXPECT_EQ(basis.GetAppTitle(), "Talvora V1.07 - Titel");
    EXPECT_EQ(window->windowTitle(), "Talvora V1.07 - Titel");
    EXPECT_FALSE(basis.Terminated());
    basis.Terminate();
    EXPECT_TRUE(basis.Terminated());
}

namespace {
class Voter : public Modul::AppEventListener {
public:
    explicit Voter(int vote) : vote_(vote) {}
    int CloseVote() override { return vote_; }

private:
    int vote_;
};
} // namespace

TEST(MainWindow, CloseQuery) {
    struct Case {
        const char* name;
        // As the rows show, 7 refuses and wins over any 6, 6 closes without the question, and
        // other numbers count as no opinion.
        std::vector<int> votes;
        bool showDialog;
        std::optional<MsgResult> answer; // none: no question expected
        bool closes;
    } cases[] = {
        {"no listener: asked, yes", {}, true, MsgResult::Yes, true},
        {"no listener: asked, no", {}, true, MsgResult::No, false},
        {"no dialog", {}, false, std::nullopt, true},
        {"no opinions", {0, 1, 42}, true, MsgResult::No, false},
        {"a refusal wins", {6, 7, 6}, true, std::nullopt, false},
        {"close without asking", {0, 6}, true, std::nullopt, true},
    };
    for (const Case& c : cases) {
        // A new Basis for each row, so the listeners of the previous row cannot vote again.
        Modul::Basis basis;
        basis.SetAppName("Talvora");
        basis.SetShowCloseDialog(c.showDialog);
        // Basis is given plain pointers, so the voters have to stay alive until close() has asked
        // them.
        std::vector<std::unique_ptr<Voter>> voters;
        for (int vote : c.votes) {
            voters.push_back(std::make_unique<Voter>(vote));
            basis.AddAppEventListener(voters.back().get());
        }
        AnsweringPromptService prompts;
        // An answer is queued only where a question is expected; the count of messages below
        // catches a question too many or too few.
        if (c.answer)
            prompts.messageAnswers.push_back(*c.answer);
        basis.MainWindow()->show();
        EXPECT_EQ(basis.MainWindow()->close(), c.closes) << c.name;
        EXPECT_EQ(basis.MainWindow()->isVisible(), !c.closes) << c.name;
        // Has to stop the test on a mismatch, as messages[0] is read next.
        ASSERT_EQ(prompts.messages.size(), c.answer ? 1u : 0u) << c.name;
        if (c.answer) {
            const Platform::MessageRequest& m = prompts.messages[0];
            EXPECT_EQ(m.text, "Wollen Sie das Programm wirklich beenden?");
            EXPECT_EQ(m.caption, "Talvora");
            EXPECT_EQ(m.buttons, Platform::MsgButtons::YesNo);
            EXPECT_EQ(m.icon, Platform::MsgIcon::Question);
        }
    }
}

TEST(Basis, ExitAction) {
    Modul::Basis basis;
    QMenuBar* menu = basis.MainWindow()->menuMain();
    TModularAction load;
    // This entry creates the map menu beforehand, which lets the test see that the exit action
    // joins it instead of opening a second one.
    load.MenuPath = "&karte|(CAT_LOAD)|Overlay &laden...";
    RegisterModularAction(load);
    basis.AddExitAction();
    EXPECT_EQ(basis.MainWindow()->menuBar(), menu);
    ASSERT_EQ(menu->actions().size(), 2) << "the existing map menu is used, then its separator";
    QMenu* map = menu->actions()[0]->menu();
    ASSERT_NE(map, nullptr);
    // In order: the loading entry, a separator, the exit entry and a closing separator.
    ASSERT_EQ(map->actions().size(), 4);
    EXPECT_EQ(map->actions()[0], &load);
    EXPECT_TRUE(map->actions()[1]->isSeparator());
    EXPECT_EQ(map->actions()[2], basis.ExitAction());
    EXPECT_TRUE(map->actions()[3]->isSeparator());
    EXPECT_EQ(basis.ExitAction()->text(), "&Beenden");
    // Without a bitmap the action gets no toolbar button, so the toolbar stays empty.
    EXPECT_TRUE(basis.ExitAction()->ToolbarBitmap.isNull());
    EXPECT_TRUE(basis.MainWindow()->tbToolbar()->actions().isEmpty());

    // Quitting asks the close question.
    AnsweringPromptService prompts;
    // Answers are used up in order: the first trigger is refused and leaves the window open, the
    // second is confirmed and hides it. Two messages show that the refusal was not remembered.
    prompts.messageAnswers = {MsgResult::No, MsgResult::Yes};
    basis.MainWindow()->show();
    basis.ExitAction()->trigger();
    EXPECT_TRUE(basis.MainWindow()->isVisible());
    basis.ExitAction()->trigger();
    EXPECT_FALSE(basis.MainWindow()->isVisible());
    EXPECT_EQ(prompts.messages.size(), 2u);
}
