#pragma once
// Views of the one shared picture window: each view names a map or picture file and may be
// active. The window shows the active view with a file that was activated last; it is made on
// first use with the main window as owner and only hidden afterwards.

#include <string>

class TPictureDialog;

class PictureWindowView {
public:
    PictureWindowView() = default;
    // Leaves the list of views.
    ~PictureWindowView();
    PictureWindowView(const PictureWindowView&) = delete;
    PictureWindowView& operator=(const PictureWindowView&) = delete;

    // The file (Windows-1252 path text; `relative`: below the data set's picture folder) and the
    // window's caption. An active view updates the window.
    void SetSource(bool relative, const std::string& path, const std::string& caption);
    // An active view goes to the front of the list. The window is updated when the view was or
    // now is the one shown.
    void SetActive(bool active);
    // Brings an active view to the front and updates the window when the view is shown.
    void Refresh();

    // Active, with a file, and no active view with a file activated after it.
    bool IsShown() const;

    // The shared window; null before its first use.
    static TPictureDialog* Window();

private:
    // Shows the view's file, or hides the window when the view is inactive or has no file or the
    // file does not open. A name ending in ".tif" opens the map file of the same name.
    void UpdateWindow() const;

    bool active_ = false;
    bool relative_ = false;
    std::string path_;
    std::string caption_;
};
