#pragma once
// Drawing any rectangle of a zoomed map onto a device context, tile by tile: tiles the tile
// cache holds first, so that a repaint shows at once what is at hand, then the tiles that must
// be loaded. The blocks of each zoomed tile that can show (or groups of small tiles) become
// true-colour pictures through the map's colours and are kept as such in the prepared-tile cache,
// so a view shown before is redrawn by copying pictures.

#include "MapHandle.h"

#include "platform/DeviceContext.h"

#include <cstdint>

namespace Engine {

// Asked after every drawn tile; true stops the drawing at once.
class AbortQuery {
public:
    virtual ~AbortQuery() = default;
    virtual bool ShouldStop() = 0;
};

// The ways drawing saves work beside the picture cache. Each can be switched off, to compare
// drawings and speed with the plain way; the pixels drawn are the same either way.
struct DrawingShortcuts {
    // Pictures of zoomed tiles are kept for later drawings (else each drawing makes its own).
    bool keepPictures = true;
    // A tile whose pictures are all kept is drawn without loading it in the second pass.
    bool picturesBeforeLoading = true;
    // The tiles the second pass loads are read and decoded ahead on worker threads, half as many
    // as the machine has logical processors, which also make their pictures; the tiles are
    // drawn in the same order.
    bool decodeAhead = true;
};
// The process-wide switches; drawing reads them on the thread that draws.
DrawingShortcuts& Shortcuts();

// Draws the map so that zoomed map pixel (x, y) lies at the top-left corner of dest, within
// dest, clip (when given) and the device context's own clip, which is left as it was. Map
// pixels left of or above the map leave their part of dest untouched. Maps of 16-bit values
// (heights) are read, not shown: they draw nothing, unless the many-layer plug-in composes them.
// Tiles of a map whose many-layer table the plug-in holds are drawn as it composes them.
void DrawRegion(MapHandle& map, Platform::DeviceContext& dc, const RECT& dest, const RECT* clip,
                int64_t x, int64_t y, AbortQuery* abort = nullptr);

} // namespace Engine
