#pragma once
// The frame of the dialog "PDA-Export": the centre box of the export area, the estimated size of
// the cut-out, "&Ausschnitt speichern", "Ausschnitt anzeigen" and "&Ausschnitt löschen". The map
// cutter's reader of the shown map stays open until another map is shown.

#include "cutter/VaskCut.h"
#include "frame/NotifyEvent.h"
#include "map/coords/Coords.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class TAreaSel_CenterFrame;

namespace AreaSelection {
class Area;
namespace Strategy {
class Base;
}
} // namespace AreaSelection

namespace ExportPDA {

// Dispatched with the path text (std::string) of every map file the export has written.
NotifyEvent::Dispatcher& MapWrittenDispatcher();

// The estimate in tenths of a megabyte with a decimal comma ("12,3 MB"); a size below a tenth of
// a megabyte but above 0 shows "0,1 MB".
QString EstimateText(long long bytes);

// The tiles (left and top inclusive, right and bottom exclusive) that hold a box of map pixels;
// none when the box is empty of tiles.
std::optional<RECT> TileRectOf(const CoordRect& mapPixels, int tileWidth, int tileHeight);

} // namespace ExportPDA

class TExportPDAFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kSaveFilter = "VSK-Datei (*.vsk)|*.vsk";

    // The area and the strategy of the centre box are borrowed.
    TExportPDAFrame(QWidget* owner, AreaSelection::Area& area,
                    AreaSelection::Strategy::Base* strategy);
    ~TExportPDAFrame() override;

    TAreaSel_CenterFrame* CenterFrame;
    QLabel* titleSize;
    QLabel* textSize;
    QPushButton* DoCut;
    QCheckBox* chkShowArea;
    QPushButton* pshDeleteArea;

    // Reopens the cutter's reader when the shown map changed, then computes the tile rectangle
    // of the area and the size of its cut.
    void UpdateEstimate();
    long long EstimatedSize() const { return size_; }
    const std::optional<RECT>& Tiles() const { return tiles_; }

    void chkShowAreaClick();
    void pshDeleteAreaClick();
    // Asks for the file, cuts the tiles into it and announces the written map.
    void DoCutClick();

private:
    void AreaChanged(void*);
    void VisibilityChanged(void*);
    // The tiles of the area in the shown map; none without reader, map window or area.
    std::optional<RECT> ComputeTiles() const;
    void CloseReader();

    AreaSelection::Area& area_;
    std::string mapPath_;
    VaskCut_Reader* reader_ = nullptr;
    std::optional<RECT> tiles_;
    long long size_ = 0;
    // The last name chosen, offered again.
    QString saveName_;
};
