#pragma once
// The layer list of one map: a many-layer map's records through the engine's many-layer
// functions, or else the engine's palette layers with their 32-bit mask.
//
// The engine library "vaskview32" is loaded by name beside the program and its three many-layer
// functions looked up, all three or none. Once the library is loaded the look-up is not repeated
// (a missing function stays missing for the process); a library that failed to load is tried
// again at the next use.

#include "engine/vaskview32.h"

class ManyLayersInfo {
public:
    // The map is borrowed.
    explicit ManyLayersInfo(VSK_MapHandle map);

    // Binds the three many-layer functions when that is still possible; true when they are bound.
    static bool BindManyLayerFunctions();
    // For tests only: load the engine from this file (a stand-in, or none) and forget the
    // binding; null restores the library beside the program.
    static void OverrideLibraryForTesting(const char* file);

    VSK_MapHandle Map() const { return map_; }
    // The many-layer count when the map has one; else the number of palette layers when there
    // are several; else 0.
    int GetCount() const;
    // With many layers the engine's record; otherwise the palette layer's name (null for none), no
    // members, and the layer's bit of the mask (index modulo 32) as the active flag.
    bool GetInfo(int index, ManyLayerInfo& out) const;
    // With many layers the engine's switch; otherwise the layer's bit of the mask is set or
    // cleared and written back.
    bool SetActive(int index, bool active);

private:
    VSK_MapHandle map_;
    int manyLayerCount_ = 0;
};
