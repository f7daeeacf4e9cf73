/* The engine's header compiles as C: hosts written in C include it as well. */
#include "engine/vaskview32.h"

int EngineHeaderIsC(void) {
    Coord at = {VSK_KIND_MAPPIXEL, 0, 0.0, 0.0};
    VSK_LBCompInput input = {0, 0};
    return (int)sizeof at + (int)input.length;
}
