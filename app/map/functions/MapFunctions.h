#pragma once
// The basic map functions: centre on a click, zoom by click or rectangle, identify an object
// under the mouse; the zoom helper they share, and the modules that create them with their
// actions.

#include "PointRectFunction.h"

#include "engine/vaskview32.h"

#include <QString>

#include <optional>

class QWidget;
class TMapFunctionAction;

// Relative: the current zoom divided by the factor; else the factor itself. The map page sets
// it about the centre, when given, and shows itself.
void ZoomByFactor(double factor, bool relative, const std::optional<Coord>& centre);

// Shows the text as the control's hint at the mouse position.
void ShowHintAtCursor(QWidget& control, const QString& text);

// A click zooms out around the clicked point, which becomes the centre; a rectangle is zoomed
// to fill the window in its longer direction.
class ZoomFunction : public PointRectFunction {
public:
    ZoomFunction();
    void OnPoint() override;
    void OnRect() override;
};

// A left click centres the map on the clicked point.
class CenterFunction : public MapFunction {
public:
    CenterFunction();
    void OnButtonDown(MapEventInfo& event) override;
};

// Asks the clickable layers, the last registered first: the first that has an object under
// the mouse shows its hint, the first that takes a click ends the click.
class ObjectClickFunction : public MapFunction {
public:
    void OnMouseMove(MapEventInfo& event) override;
    void OnButtonDown(MapEventInfo& event) override;
    bool Deactivate(MapFunction* next) override;
};

// The action of the object-click function, once its module is created.
TMapFunctionAction* GetObjectClickAction();
void ExecuteObjectClickAction();

namespace Modul {
namespace Function_Center {
void Create();
}
namespace Function_Zoom {
void Create();
}
namespace Function_ObjectClick {
void Create();
}
} // namespace Modul
