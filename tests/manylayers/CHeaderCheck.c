/* The plug-in's and the overlay blender's headers compile as C, as the engine's does. */
#include "manylayers/VaskManyLayers.h"
#include "overlay/VSK_Overlay.h"

int ManyLayerHeadersAreC(void) {
    VSK_ChunkHead head = {3, 0, 0};
    ManyLayerInfo info = {0, 0, 0};
    OverlayItem item = {0, 0, 0, {0}, 0.0, 0.0};
    return (int)head.group + info.active + (int)sizeof item;
}
