#pragma once
// The one application object: the program's identity texts, the base folder of the data set,
// the single-instance rule, the close vote and the main window.
//
// A start that finds the program running already ends: SetAppTitle sets Terminated, and main
// then returns 0 without entering the event loop (asking a loop that never ran to quit does
// nothing).

#include "SingleInstance.h"

#include <QObject>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class TMainWindow;
class TModularAction;

namespace Modul {

// Has a say when the main window is closed.
class AppEventListener {
public:
    static constexpr int kRefuse = 7;
    static constexpr int kCloseWithoutAsking = 6;

    virtual ~AppEventListener() = default;
    // kRefuse, kCloseWithoutAsking, or anything else for no opinion.
    virtual int CloseVote() = 0;
};

class Basis : public QObject {
    Q_OBJECT
public:
    // Creates the main window; the base path starts as "..".
    Basis();
    ~Basis() override;

    // The application object, or null before it is created.
    static Basis* Instance();

    bool IsSingleInstanceApp() const { return singleInstance_; }
    void SetSingleInstanceApp(bool value) { singleInstance_ = value; }

    // Set when the start-up is to end: another instance runs, or the data set was not found.
    bool Terminated() const { return terminated_; }

    // The data set's folder as a path text, always ending in a backslash. ".." stands for the
    // folder above the program's folder.
    const std::string& BasePath() const { return basePath_; }
    void SetBasePath(const std::string& value);
    // The same folder on the file system.
    const std::filesystem::path& BaseFolder() const { return baseFolder_; }
    void SetBaseFolder(const std::filesystem::path& folder);

    const std::string& AppName() const { return appName_; }
    void SetAppName(const std::string& value) { appName_ = value; }

    // The main window's caption. Setting it first claims the title for this process when the
    // program is a single-instance one: when another process holds it, that one is asked to
    // raise its window and this start is terminated.
    std::string GetAppTitle() const;
    void SetAppTitle(const std::string& value);

    const std::string& AppVersionText() const { return versionText_; }
    void SetAppVersionText(const std::string& value) { versionText_ = value; }
    const std::string& CopyrightText() const { return copyrightText_; }
    void SetCopyrightText(const std::string& value) { copyrightText_ = value; }

    bool ShowCloseDialog() const { return showCloseDialog_; }
    void SetShowCloseDialog(bool value) { showCloseDialog_ = value; }

    // Non-zero: menu items show their action's menu bitmap.
    int UseMenuBitmaps() const { return useMenuBitmaps_; }
    void SetUseMenuBitmaps(int value) { useMenuBitmaps_ = value; }

    void Terminate();

    // Listeners are not owned and asked in the order they were added.
    void AddAppEventListener(AppEventListener* listener);
    // kRefuse as soon as one listener refuses, else kCloseWithoutAsking when one answered so,
    // else 0.
    int AskAppEventListeners();

    // The last step of the start-up: registers the quit action (menu "&Karte", group
    // "(CAT_QUIT)", no tool button) and attaches the main menu to the main window.
    void AddExitAction();
    TModularAction* ExitAction() const { return exitAction_; }

    TMainWindow* MainWindow() const { return mainWindow_.get(); }

private:
    void BringToFront();

    bool singleInstance_ = true;
    bool terminated_ = false;
    std::string basePath_;
    std::filesystem::path baseFolder_;
    std::string appName_;
    std::string versionText_;
    std::string copyrightText_;
    bool showCloseDialog_ = true;
    int useMenuBitmaps_ = 0;
    std::vector<AppEventListener*> listeners_;
    SingleInstance::Guard guard_;
    std::unique_ptr<TMainWindow> mainWindow_;
    TModularAction* exitAction_ = nullptr; // owned as a child
};

} // namespace Modul
