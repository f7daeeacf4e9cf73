#pragma once
// Printing the print area: the print copy's rectangle is drawn onto the form print area of each
// page, the map listeners paint over it through a print event, and the footer (scale and rights
// notice) goes below it.

#include "engine/vaskview32.h"

class MapEventInfo;

namespace MapPrint {

// Prints the print rectangle of a fresh print copy on the program's printer (document "Karte"),
// once per copy unless the printer makes the copies itself. False when there is nothing to print
// (no copy or no rectangle) and when the print failed: a document that does not start, a page
// that cannot be added or an error on the way abort the job and show "Interner Fehler".
bool PrintMapArea(bool scaleBar, int copies);

// Draws the map through the overlay plug-in while the main map control holds an overlay list
// (the plug-in is looked for beside the program on every such print until found), else through
// VSK_Draw.
void DrawPrintMap(VSK_MapHandle map, HDC dc, const RECT* dest, const RECT* clip, int x, int y);

// The paint operation of every listener of the map window, first to last; the map function does
// not paint, so the selection frame is not printed.
void PaintMapListeners(MapEventInfo& event);

} // namespace MapPrint
