#include "Basis.h"

#include "MainWindow.h"
#include "ModularAction.h"
#include "Paths.h"

#include "platform/DataPathResolver.h"
#include "platform/Text.h"

#include <QAction>
#include <QApplication>

namespace Modul {

namespace {
Basis* instance = nullptr;
} // namespace

Basis::Basis() : mainWindow_(std::make_unique<TMainWindow>(*this)) {
    instance = this;
    SetBasePath("..");
    connect(&guard_, &SingleInstance::Guard::RaiseRequested, this, &Basis::BringToFront);
}

Basis::~Basis() {
    if (instance == this) {
        instance = nullptr;
        Platform::SetDataSetBase({});
    }
}

Basis* Basis::Instance() {
    return instance;
}

void Basis::SetBasePath(const std::string& value) {
    if (value == "..") {
        basePath_ = Singletons::ParentOfProgramFolder(Singletons::ProgramFileText());
        baseFolder_ = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString())
                          .parent_path();
        Platform::SetDataSetBase(baseFolder_);
        return;
    }
    basePath_ = value;
    if (basePath_.empty() || basePath_.back() != '\\')
        basePath_ += '\\';
    baseFolder_ = Singletons::FileSystemPath(basePath_);
    Platform::SetDataSetBase(baseFolder_);
}

void Basis::SetBaseFolder(const std::filesystem::path& folder) {
    baseFolder_ = folder;
    Platform::SetDataSetBase(baseFolder_);
    basePath_ = Singletons::WindowsPathText(folder);
    if (basePath_.empty() || basePath_.back() != '\\')
        basePath_ += '\\';
}

std::string Basis::GetAppTitle() const {
    return Platform::ToAnsi(mainWindow_->windowTitle());
}

void Basis::SetAppTitle(const std::string& value) {
    if (singleInstance_) {
        if (guard_.ClaimTitle(value) == SingleInstance::Guard::Claim::OtherRaised)
            Terminate();
    } else {
        guard_.Release();
    }
    // The title is the main window's alone. Qt appends an application display name to the title
    // of every window that does not end in it, so none is set: other windows keep their own
    // titles, and a window without one shows the application name.
    mainWindow_->setWindowTitle(Platform::FromAnsi(value));
}

void Basis::Terminate() {
    terminated_ = true;
    QCoreApplication::quit();
}

void Basis::AddAppEventListener(AppEventListener* listener) {
    listeners_.push_back(listener);
}

int Basis::AskAppEventListeners() {
    int answer = 0;
    for (AppEventListener* listener : listeners_) {
        const int vote = listener->CloseVote();
        if (vote == AppEventListener::kRefuse)
            return vote;
        if (vote == AppEventListener::kCloseWithoutAsking)
            answer = vote;
    }
    return answer;
}

void Basis::AddExitAction() {
    // The quit action closes the main window, which asks the close question.
    auto* quit = new QAction("&Beenden");
    connect(quit, &QAction::triggered, mainWindow_.get(), &QWidget::close);
    exitAction_ = new TModularAction(quit);
    exitAction_->MenuPath = "&Karte|(CAT_QUIT)|&Beenden";
    RegisterModularAction(*exitAction_);
    mainWindow_->AttachMainMenu();
}

void Basis::BringToFront() {
    QWidget* window = mainWindow_.get();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace Modul
