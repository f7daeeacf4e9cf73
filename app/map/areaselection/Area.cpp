#include "Area.h"

namespace AreaSelection {

void Area::SetVisible(bool visible) {
    if (visible == visible_)
        return;
    visible_ = visible;
    visibilityDispatcher.Dispatch(this);
}

void Area::Clear() {
    if (IsEmpty())
        return;
    corners_ = Quadrangle();
    changeDispatcher.Dispatch(this);
}

bool Area::SetCorners(const Quadrangle& corners) {
    // Kind 0, context 0 in an empty quadrangle: each corner goes into its own world system.
    Quadrangle world;
    if (!world.Assign(corners))
        return false;
    corners_ = world;
    SetVisible(true);
    changeDispatcher.Dispatch(this);
    return true;
}

} // namespace AreaSelection
