#pragma once
// Shows the folder set of symbol icons in a grid of cells, one icon per cell in index order, row
// by row, and adds picture files to the set through an open dialog.

#include <QObject>

class QTableWidget;
namespace Platform {
struct FileRequest;
}

namespace SymbolIcon {

class AbstractSI;

namespace VCL {

class GridPeer : public QObject {
public:
    // Installs the cell painter and the mouse-move hint on the grid, which, like the open
    // dialog, stays the caller's and outlives the peer; then lays the grid out.
    void Bind(QTableWidget* grid, Platform::FileRequest* openDialog);
    // Fits the columns into the grid's width and as many rows as the icons need, keeping the
    // current icon index; the cells grow to the largest icon plus 10 pixels.
    void Layout();
    // Null for a cell without an icon.
    AbstractSI* GetIconAt(int column, int row) const;
    // Moves the current cell to the icon; to the first cell when the folder set lacks it.
    void SelectIcon(const AbstractSI* icon);
    // Asks for picture files and adds each to the folder set; the files that fail are reported
    // in one message. The new icons appear at the end.
    void AddPictures();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateCellSize();

    QTableWidget* grid_ = nullptr;
    Platform::FileRequest* openDialog_ = nullptr;
};

} // namespace VCL
} // namespace SymbolIcon
