#pragma once
// The map selector: a bar above a map control with a drop-down list of maps and three zoom
// buttons. On the map page it lists the maps of the map sequence and follows the shown map.

#include <QFrame>

#include <string>
#include <vector>

class QAction;
class QComboBox;
class QToolBar;
class TVaskWindow;

class TMapTopSelectorFrame : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 33;
    static constexpr double kMinZoom = 0.125;
    static constexpr double kMaxZoom = 8.0;

    explicit TMapTopSelectorFrame(QWidget* owner);

    QToolBar* ZoomBar;
    QAction* ZoomPlus;
    QAction* ZoomOne;
    QAction* ZoomMinus;
    QComboBox* MapSelection;

    // The control the buttons and the list act on; not owned.
    void SetMapWindow(TVaskWindow* window) { window_ = window; }
    TVaskWindow* MapWindow() const { return window_; }

    // Empties the list, or appends a map (caption as shown, path as the data set names it).
    void ClearMaps();
    void AddMap(const QString& caption, const std::string& path);
    int MapCount() const { return int(paths_.size()); }
    const std::string& MapPath(int index) const { return paths_.at(size_t(index)); }

    // Selects the first entry whose path is the control's map, also with the map folder taken
    // off its front; none when no entry has it.
    void SelectShownMap();
    // Sets the control's zoom, held within kMinZoom .. kMaxZoom, keeping its centre.
    void SetZoom(double zoom);
    // Zooming in while below kMaxZoom, out while above kMinZoom, to 1 while not at 1.
    void UpdateButtons();

signals:
    // A map chosen in the list was opened.
    void mapSelected();

private:
    void SelectionChanged(int index);

    TVaskWindow* window_ = nullptr;
    std::vector<std::string> paths_;
    // Selections made by code open no map.
    int selecting_ = 0;
};

// The caption with every run of white space replaced by one blank and every "|" by ": ".
std::string FormatMapCaption(const std::string& caption);

// Lists the map sequence in the selector, unless it holds as many entries as the sequence; then
// selects the shown map.
void FillTopSelector(TMapTopSelectorFrame& selector);

namespace Modul::MapWindow_AddTopSelector {
// Puts a selector above the main map once the map page's frame exists; it follows the shown map.
void Create();
} // namespace Modul::MapWindow_AddTopSelector
