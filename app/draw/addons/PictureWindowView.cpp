/*
 * Lets several views share one picture window by keeping the active ones in a list, the latest
 * activation first. SetActive and Refresh move a view to the front, IsShown works out from the
 * list whether the window is the view's, and UpdateWindow loads the file. List and window are
 * shared by all views without locking, so they belong to the GUI thread.
 */
#include "PictureWindowView.h"

#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "frame/Paths.h"
#include "map/view/PictureDialog.h"
#include "platform/Text.h"

#include <QPointer>

#include <filesystem>
#include <list>
#include <optional>

namespace {

// Every view, the one activated last first.
std::list<PictureWindowView*>& Views() {
    // The pointers are bare, so a view has to leave the list before it dies; the destructor sees
    // to that.
    static std::list<PictureWindowView*> views;
    return views;
}

QPointer<TPictureDialog>& SharedWindow() {
    static QPointer<TPictureDialog> window;
    return window;
}

} // namespace

PictureWindowView::~PictureWindowView() {
    Views().remove(this);
}

TPictureDialog* PictureWindowView::Window() {
    return SharedWindow();
}

void PictureWindowView::SetSource(bool relative, const std::string& path,
                                  const std::string& caption) {
    relative_ = relative;
    path_ = path;
    caption_ = caption;
    if (active_)
        UpdateWindow();
}

void PictureWindowView::SetActive(bool active) {
    // Taken before the change: a view that is being switched off must still update the window, and
    // IsShown is false for it afterwards.
    const bool wasShown = IsShown();
    active_ = active;
    // Removed first, so that a view activated twice is listed once and moves to the front.
    Views().remove(this);
    if (active_)
        Views().push_front(this);
    if (wasShown || IsShown())
        UpdateWindow();
}

void PictureWindowView::Refresh() {
    if (active_) {
        Views().remove(this);
        Views().push_front(this);
    }
    if (IsShown())
        UpdateWindow();
}

bool PictureWindowView::IsShown() const {
    if (!active_ || path_.empty())
        return false;
    for (const PictureWindowView* view : Views()) {
        // The first view with a file wins. An active view without one does not end the search, so
        // the view behind it can be the shown one.
        if (view == this)
            return true;
        if (view->active_ && !view->path_.empty())
            return false;
    }
    return false;
}

void PictureWindowView::UpdateWindow() const {
    QPointer<TPictureDialog>& window = SharedWindow();
    if (!active_ || path_.empty()) {
        if (window)
            window->hide();
        return;
    }
    if (!window) {
        Modul::Basis* basis = Modul::Basis::Instance();
        window = new TPictureDialog(basis ? basis->MainWindow() : nullptr);
    }
    std::string source = relative_ ? Singletons::Paths::Instance().GetPictureDir() + path_ : path_;
    // "Karte.TIF" becomes "Karte.vsk". The matched ending also guarantees that there are four
    // characters to replace.
    if (QLatin1String(source.data(), static_cast<qsizetype>(source.size()))
            .endsWith(QLatin1String(".tif"), Qt::CaseInsensitive))
        source.replace(source.size() - 4, 4, ".vsk");
    const std::optional<std::filesystem::path> file =
        relative_ ? Singletons::Paths::Instance().File(source)
                  : std::optional(Singletons::FileSystemPath(source));
    // The error code keeps a file that cannot be examined from throwing; it then counts as not
    // regular and the window is hidden.
    std::error_code error;
    // Only a regular file is opened: reading a pipe would never end.
    if (file && std::filesystem::is_regular_file(*file, error) && window->ShowFile(*file)) {
        window->setWindowTitle(Platform::FromAnsi(caption_));
        window->show();
    } else {
        window->hide();
    }
}
