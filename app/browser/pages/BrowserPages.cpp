/*
 * Registers the menu and tool bar actions that open the information pages, and the legend's data
 * page with a browser of its own. The Create functions only set things up; the work happens later
 * in the callbacks, which therefore look up TheBrowser when they run and cope with its absence.
 * Both help modules first try a way outside the information browser and fall back to
 * ShowHelpInBrowser when that reports failure.
 */
#include "BrowserPages.h"

#include "TreeInfo.h"
#include "browser/core/BrowserInterface.h"

#include "chmhelp/Vask_CHM.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "frame/ModularAction.h"
#include "frame/ModuleResources.h"
#include "frame/Paths.h"
#include "platform/Text.h"

#include <QDesktopServices>
#include <QKeySequence>
#include <QUrl>

#include <filesystem>
#include <memory>

namespace {

// Registers a function action; every one of them answers its execution by `run`.
TModularFunctionAction& AddAction(const char* menuPath, const char* hint, const char* category,
                                  const char* pictureKey, std::function<void()> run) {
    auto* action = new TModularFunctionAction([run = std::move(run)](auto&) { run(); });
    action->MenuPath = QString::fromUtf8(menuPath);
    // A null hint or picture key skips its setter, whereas an empty category is still assigned.
    if (hint)
        action->SetHint(QString::fromUtf8(hint));
    action->ToolbarCategory = QString::fromLatin1(category);
    if (pictureKey)
        SetActionToolbarBitmap(*action, QString::fromLatin1(pictureKey));
    RegisterModularAction(*action);
    return *action;
}

// "C:\Talvora" becomes "C:\Talvora\", a folder that already ends in a backslash stays the same,
// and an empty one becomes a lone backslash.
std::string WithBackslash(std::string folder) {
    if (folder.empty() || folder.back() != '\\')
        folder += '\\';
    return folder;
}

// Compares the last four characters without regard to ASCII case, so "TALVORA.EXE" matches. The
// length check comes first because size() - 4 would wrap around for a shorter name.
bool EndsWithExe(const std::string& name) {
    if (name.size() < 4)
        return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return end == ".exe";
}

// The help's index in the information browser: the way left when the desktop has no program for
// the help. The help folder comes first, then the one the build puts beside the program.
void ShowHelpInBrowser() {
    if (!TheBrowser)
        return;
    std::filesystem::path index = Singletons::FileSystemPath(Modul::Help_HelpHTML::HelpIndexText());
    // With an error code the check does not throw: a folder that cannot be read counts as a
    // missing file and leads to the second place, which is used without a check.
    std::error_code error;
    if (!std::filesystem::is_regular_file(index, error))
        index = Singletons::FileSystemPath(
            WithBackslash(Singletons::Paths::Instance().GetProgramDir()) + "Hilfe\\index.html");
    const QUrl url = QUrl::fromLocalFile(QString::fromStdString(index.string()));
    // The fully encoded form is plain ASCII (a blank becomes %20), so it reads the same as UTF-8
    // and as Windows-1252.
    TheBrowser->Navigate(url.toString(QUrl::FullyEncoded).toStdString(), true, true);
}

// The help's menu item, also on the tool bar and under F1.
void AddHelpAction(const char* pictureKey, std::function<void()> run) {
    TModularFunctionAction& action =
        AddAction("&Hilfe|&Inhalt", "Hilfe aufrufen", "CAT_HELP", pictureKey, std::move(run));
    action.setShortcut(QKeySequence(Qt::Key_F1));
}

} // namespace

namespace Modul::LegendeHTML {

void Create(const std::string& pagePath) {
    struct Module {
        DataPageInfo page;
        std::unique_ptr<Quarnet_Browser> browser;
    };
    // Static because the factory runs after Create has returned and still needs the browser slot;
    // a second call would reuse the same page.
    static Module module;
    module.page.side = DataPageInfo::kLeft;
    module.page.path = pagePath;
    module.page.frameFactory = [](QWidget* owner) {
        // The old browser is destroyed before the new one is built. With the assignment alone,
        // both would exist for a moment, as make_unique runs first.
        module.browser.reset();
        module.browser = std::make_unique<Quarnet_Browser>(owner);
        module.browser->Navigate("Legende/legende_oben.html", false, false);
        return module.browser->GetControl()->Widget();
    };
    // Without a page manager at this moment the page is not added, so the manager has to exist
    // before Create is called.
    if (BaseDataPageManager* pages = DataPageManager())
        pages->AddPage(module.page);
}

} // namespace Modul::LegendeHTML

namespace Modul::Help_AboutHTML {

void Create() {
    AddAction("&Hilfe|&Info", nullptr, "", nullptr, [] {
        if (TheBrowser)
            TheBrowser->Navigate("About/index.html", true, true);
    });
}

} // namespace Modul::Help_AboutHTML

namespace Modul::Help_HelpHTML {

// Replaceable: the help action reads this variable at every run, so a function put here later also
// takes effect for an action already registered. Its answer false brings up the help in the
// browser.
std::function<bool(const QUrl&)> OpenUrl = &QDesktopServices::openUrl;

// With the help folder "D:\Doku" this gives "D:\Doku\Hilfe\index.html"; an empty help folder means
// the program's folder. The text keeps backslashes, and callers pass it through FileSystemPath
// before opening it.
std::string HelpIndexText() {
    std::string folder = Singletons::HelpBaseDir;
    if (folder.empty())
        folder = Singletons::Paths::Instance().GetProgramDir();
    return WithBackslash(folder) + "Hilfe\\index.html";
}

void Create() {
    AddHelpAction("Modul_Help_HelpHTML", [] {
        if (!OpenUrl(QUrl::fromLocalFile(
                QString::fromStdString(Singletons::FileSystemPath(HelpIndexText()).string()))))
            ShowHelpInBrowser();
    });
}

} // namespace Modul::Help_HelpHTML

namespace Modul::Help_HelpCHM {

// "C:\Talvora\Talvora.EXE" gives "C:\Talvora\Talvora.chm", or "D:\Doku\Talvora.chm" when the help
// folder is "D:\Doku". A program file without a backslash keeps its name and ignores the help
// folder; a name without the .exe ending just gets ".chm" appended.
std::string HelpFileText(const std::string& programFile) {
    std::string name = programFile;
    const size_t slash = name.rfind('\\');
    if (!Singletons::HelpBaseDir.empty() && slash != std::string::npos)
        name = WithBackslash(Singletons::HelpBaseDir) + name.substr(slash + 1);
    if (EndsWithExe(name))
        name.resize(name.size() - 4);
    return name + ".chm";
}

void Create() {
    AddHelpAction("Modul_Help_HelpCHM", [] {
        // Stays 0 when there is no main window yet, and the help is then called without an owner
        // window.
        DWORD caller = 0;
        if (const Modul::Basis* basis = Modul::Basis::Instance(); basis && basis->MainWindow())
            caller = DWORD(basis->MainWindow()->winId());
        // The library takes the file-system path in Windows-1252.
        const std::string file = Platform::ToAnsi(QString::fromStdString(
            Singletons::FileSystemPath(HelpFileText(Singletons::ProgramFileText())).string()));
        if (VSK_HtmlHelpA(caller, file.c_str(), VSK_HH_DISPLAY_TOPIC, 0) == 0)
            ShowHelpInBrowser();
    });
}

} // namespace Modul::Help_HelpCHM

namespace Modul::Button_Talvora {

void Create() {
    AddAction("", "Texte zur Talvora anzeigen", "", "Modul_Button_Talvora", [] {
        Modul::TreeInfo::ShowPage();
        // The browser shows the selected entry's page, not the one it showed last.
        TTreeTabCard* card = Modul::TreeInfo::Card();
        // The browser's own ShowPage is the fallback for a missing card or one that answers false.
        if (!(card && card->ShowSelectedPage()) && TheBrowser)
            TheBrowser->ShowPage();
    });
}

} // namespace Modul::Button_Talvora
