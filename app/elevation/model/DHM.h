#pragma once
// The elevation model: two height maps opened through the engine, kept in ten slots indexed by
// Gauss-Krueger zone. A height map holds one signed 16-bit height in decimetres per pixel on a
// 40 m grid of its zone, 0 meaning no data; its pixel (x, y) is the height at the grid point
// the georeference puts on that pixel. No height is cached: every read goes to the engine.

#include "engine/vaskview32.h"

// Stores the map for slot 0..9 (0: empty the slot); other indexes are ignored.
void SetDHMMapSlot(int index, VSK_MapHandle map);

// The map holding heights for a Gauss-Krueger point (kind 1, its zone as context), and in `out`
// the point in that map's zone: the zone's own slot, else slot 0 (the point stays in its zone),
// else the nearest filled neighbour slot, west before east. 0 when no slot fits or the
// conversion fails.
VSK_MapHandle FindDHMMapSlot(const Coord& point, Coord& out);

// The height in decimetres at a Gauss-Krueger point, 0 for none: bilinear between the four grid
// samples around the point, leaving out samples without data.
int GetDHMHeight(const Coord& point);
// The height in decimetres of the one sample nearest to the point, 0 for none.
int GetDHMPixelHeight(const Coord& point);

// One signed sample in decimetres at a position the engine converts to a pixel of the map; 0 when
// the read fails.
int ReadDHMSample(VSK_MapHandle map, const Coord& at);
// Opens a height map of the data folder by its name ("dgm2.vsk"); 0 when it does not open.
VSK_MapHandle OpenDHMFile(const char* name);

namespace Modul::DHM {
// Opens "dgm2.vsk" and "dgm3.vsk" of the data folder: both go to slots 2 and 3, a single one to
// slot 0, and without them every height is 0. The maps stay open for the program's life.
void Create();
} // namespace Modul::DHM
