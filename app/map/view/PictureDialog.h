#pragma once
// A stay-on-top window with one map control that shows one map or picture file, sized to the
// picture but at most two thirds of its owner. Closing it only hides it.

#include <QDialog>

#include <filesystem>

class TVaskWindow;

class TPictureDialog : public QDialog {
    Q_OBJECT
public:
    // Starts at the owner's bottom-left corner, 100 x 100.
    explicit TPictureDialog(QWidget* owner);

    // Shows the file at zoom 1, filling the window.
    TVaskWindow* Picture;

    // Opens the file. A file that does not open leaves the dialog as it was and answers false.
    // Otherwise the client area takes the picture's size, each side at most two thirds of the
    // owner's, and the dialog keeps its place relative to the owner.
    bool ShowFile(const std::filesystem::path& path);
};
