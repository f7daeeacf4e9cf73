#pragma once
// The height-profile window: a white stay-on-top dialog of the main window that shows the chart
// of its path, with the options menu behind ">>" (and the right mouse button) for interpolation,
// slope labels, statistics, guide lines, the line's colour and width, saving and printing.

#include "ProfileChart.h"

#include "elevation/model/DHMPath.h"

#include <QDialog>

class QAction;
class QMenu;
class QPushButton;

namespace UD2Element {
class LineArea;
}

class TDHMDialog : public QDialog {
    Q_OBJECT
public:
    // With `endsMapFunction`, closing the dialog only hides it and makes the default map
    // function current.
    TDHMDialog(QWidget* owner, bool endsMapFunction);

    void ClearProfile();
    // Adds the point (any kind that converts to geographic Bessel) to the path.
    void AddProfilePoint(const Coord& point);
    // The path becomes the points of the line.
    void SetLineArea(const UD2Element::LineArea& line);

    DHM_Path& Path() { return path_; }
    bool EndsMapFunction() const { return endsMapFunction_; }
    // What the last paint drew.
    const DHM_DrawnProfileData& DrawnData() const { return drawn_; }

    // Escape closes as the close button does, through FormClose.
    void reject() override;

    QPushButton* PopupMenuButton;
    QMenu* OptionMenu;
    QMenu* mnuInterpolation;
    QAction* mnuNone;
    QAction* mnuPointsOnly;
    QAction* mnuGridOnly;
    QAction* mnuBoth;
    QAction* mnuSlopes;
    QAction* mnuStatistics;
    QAction* mnuGuideLines;
    QAction* mnuColour;
    QMenu* mnuWidth;
    QAction* mnuThin;
    QAction* mnuMedium;
    QAction* mnuThick;
    QAction* mnuSavePicture;
    QAction* mnuPrint;
    // Offered by pages that show the profile of a trail.
    QMenu* GraphClickMenu;
    QAction* mnuJumpToPosition;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void PopupMenuButtonClick();
    // Checks the items that match the flags.
    void OptionMenuPopup();
    void SetInterpolation(DWORD tag);
    void SetPercentage();
    void ToggleFlag(DWORD tag);
    void PenWidthClick(int tag);
    void SelectColorClick();
    void SetFlags(DWORD flags);

    DHM_Path path_;
    DHM_DrawnProfileData drawn_;
    bool endsMapFunction_;
};

// Creates the dialog owned by the main window with the caption and shows it without waiting.
TDHMDialog* ShowDHMDialog(const QString& caption, bool endsMapFunction);
