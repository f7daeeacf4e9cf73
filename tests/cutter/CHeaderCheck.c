/* The cutter's header compiles as C: hosts written in C include it as well. */
#include "cutter/VaskCut.h"

long long CutterHeaderIsC(void) {
    RECT tiles = {0, 0, 1, 1};
    return VaskCut_EstimateFinalSize((VaskCut_Reader*)0, &tiles);
}
