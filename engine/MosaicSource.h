#pragma once
// A mosaic: map sheets lying side by side on a regular grid, described by a small text file
// (.qmf) and shown as one map. Line 1 holds the sheet width and height in world units
// (Gauss-Krueger metres); every further line the easting and northing of a sheet's lower-left
// corner and, after one white-space character, the sheet's name (a Windows path text).
//
// The first sheet that opens, the reference sheet, stays open with the mosaic; its zoom,
// dimmer and layer mask are the mosaic's, and its zoomed size is the size of every grid cell.
// The other sheets are opened when they are drawn or read and kept in one process-wide list of
// at most ten. A sheet never opens as a mosaic.

#include "MapHandle.h"
#include "RegionDrawer.h"

#include "platform/DeviceContext.h"

#include <filesystem>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class LineReader;

class MosaicSource {
public:
    // Largest grid accepted, in cells.
    static constexpr int64_t kMaxCells = 1000000;
    // Sheets other than the reference sheet kept open across all mosaics.
    static constexpr size_t kMaxOpenSheets = 10;
    // Sheets drawn and since closed that a mosaic remembers (see ClosedSheet).
    static constexpr size_t kMaxClosedSheets = 1024;

    // Null when the file cannot be read, its first line lacks the sheet size or gives one that
    // is not a positive finite number, the grid is too large, or none of its sheets opens.
    static std::unique_ptr<MosaicSource> Open(const std::filesystem::path& path);
    ~MosaicSource();
    MosaicSource(const MosaicSource&) = delete;
    MosaicSource& operator=(const MosaicSource&) = delete;

    // A copy with its own duplicate of the reference sheet; null when that cannot be had.
    std::unique_ptr<MosaicSource> Copy() const;

    MapHandle& Reference() { return *reference_; }
    const MapHandle& Reference() const { return *reference_; }
    int Columns() const { return columns_; }
    int Rows() const { return rows_; }

    // Gives the mosaic's handle the reference sheet's zoom; its size is the whole grid.
    void TakeOverZoom(MapHandle& mosaicHandle) const;

    // Kind 1 (Gauss-Krueger) in the zone of the smallest easting.
    Coord WorldKind() const;
    // Between zoomed mosaic pixels and Gauss-Krueger coordinates, one way or the other as out's
    // kind says (a pixel kind, with any flags: to pixels).
    HRESULT Transform(const Coord& in, Coord& out) const;

    // Reads the pixel at zoomed mosaic position (x, y) from its sheet; false outside the grid,
    // on an empty cell, a sheet that does not open, or outside that sheet's image.
    bool ReadPixel(double x, double y, uint8_t* out, bool withColor);

    // Draws as DrawRegion does, sheet by sheet: zoomed mosaic pixel (x, y) at the top-left
    // corner of dest. An abort ends the sheet being drawn.
    void Draw(Platform::DeviceContext& dc, const RECT& dest, const RECT* clip, int64_t x, int64_t y,
              AbortQuery* abort);

private:
    class StandIn;
    // A sheet drawn before and since closed, as it was drawn: its file's cache id and a handle
    // on a stand-in source with the sheet's tile layout and colours. While the file and the
    // reference sheet's settings stay as they were, the sheet is drawn from its kept pictures
    // without opening the file; a tile that must be read opens the sheet.
    struct ClosedSheet {
        int64_t cell;
        std::filesystem::path file;
        uint64_t fileId;
        int dimmer;
        uint32_t layerMask;
        double zoom;
        std::unique_ptr<MapHandle> handle;
    };

    MosaicSource() = default;
    // Reads the file's lines; false when they cannot describe a mosaic.
    bool Read(LineReader& lines);
    std::unique_ptr<MapHandle> OpenSheet(const std::string& name) const;
    // The file a sheet name names, if any.
    std::optional<std::filesystem::path> SheetFile(const std::string& name) const;
    // The sheet of a cell: the reference sheet, or one from the open-sheet list; null for an
    // empty cell or a sheet that does not open.
    MapHandle* SheetAt(int64_t cell);
    // The cell's entry in the open-sheet list, made the most recently used; none when the list
    // has no entry for it (an entry of a sheet that did not open holds null).
    std::optional<MapHandle*> OpenedSheet(int64_t cell);
    // The remembered closed sheet of the cell when its file and the settings are as they were.
    MapHandle* ClosedSheetAt(int64_t cell);
    // Remembers a sheet just drawn from its file, unless the plug-in composes its tiles.
    void RememberSheet(int64_t cell, const MapHandle& sheet);
    // Gives a sheet the reference sheet's dimmer and layer mask, and its zoom when `zoom`.
    void TakeOverSettings(MapHandle& sheet, bool zoom) const;

    std::filesystem::path path_;
    double minX_ = 0;
    double minY_ = 0;
    double sheetWidth_ = 0; // world units
    double sheetHeight_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::string> names_; // column + row x columns, row 0 at the top; "" is empty
    std::unique_ptr<MapHandle> reference_;
    int64_t referenceCell_ = -1;
    std::list<ClosedSheet> closed_; // most recently drawn first
    std::unordered_map<int64_t, std::list<ClosedSheet>::iterator> closedIndex_;
};

// Draws a mosaic handle (see MosaicSource::Draw).
void DrawMosaic(MapHandle& map, Platform::DeviceContext& dc, const RECT& dest, const RECT* clip,
                int64_t x, int64_t y, AbortQuery* abort = nullptr);

} // namespace Engine
