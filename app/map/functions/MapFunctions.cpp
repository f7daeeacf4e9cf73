/*
 * Implements the map's mouse functions and registers the actions that start them. Zooming by
 * click, rectangle or menu ends in ZoomByFactor, where a relative factor is a divisor. Object
 * identification walks the map's clickable layers for both hints and clicks and stops at the first
 * that answers true. The Create functions build the actions; the one for object clicks is also
 * remembered, so that other code can fetch or trigger it.
 */
#include "MapFunctions.h"

#include "ClickableLayer.h"
#include "MapFunctionActions.h"
#include "map/window/MapWindowModule.h"

#include "frame/ModuleResources.h"

#include <QCursor>
#include <QPointer>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// Null before Function_ObjectClick::Create and again once the action is deleted, so both functions
// that use it must cope with null.
QPointer<TMapFunctionAction> objectClickAction;

QWidget* MapControl() {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    return mapWindow ? mapWindow->GetMapControl() : nullptr;
}

// Calls the function for every clickable layer among the map's listeners, the last registered
// first, until it answers true; true when one did.
template <typename Function> bool AskClickableLayers(Function function) {
    Modul::MapWindow* module = Modul::MapWindow::Instance();
    if (!module)
        return false;
    const auto walk = module->Listeners().Backward();
    while (MapEventListener* listener = walk->Next())
        if (auto* layer = dynamic_cast<ClickableLayer*>(listener); layer && function(*layer))
            return true;
    return false;
}

} // namespace

void ZoomByFactor(double factor, bool relative, const std::optional<Coord>& centre) {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    if (!mapWindow)
        return;
    // From a zoom of 8, a relative factor of 2.0 gives 4 and one of 0.5 gives 16; an absolute
    // factor ignores the current zoom. A relative factor must not be 0.
    const double zoom = relative ? mapWindow->GetZoomFactor() / factor : factor;
    mapWindow->SetZoomFactor(zoom, centre);
}

void ShowHintAtCursor(QWidget& control, const QString& text) {
    control.setToolTip(text);
    QToolTip::showText(QCursor::pos(), text, &control);
}

ZoomFunction::ZoomFunction() {
    cursor = ModuleResources::Cursor("Modul_Function_Zoom_Rect");
}

void ZoomFunction::OnPoint() {
    ZoomByFactor(2.0, true,
                 Coord{VSK_KIND_CLIENTPIXEL, 0, double(Start().x()), double(Start().y())});
}

void ZoomFunction::OnRect() {
    QWidget* control = MapControl();
    if (!control || control->width() <= 0 || control->height() <= 0)
        return;
    const QPoint a = Start();
    const QPoint b = End();
    // The larger share wins, so that the whole rectangle fits: 200 by 60 pixels in a window of 800
    // by 600 gives 0.25 and 0.1, and dividing by 0.25 enlarges the zoom four times. The factor
    // cannot be 0, because a rectangle gets here only with sides of at least 3 pixels.
    const double factor = std::max(std::abs(b.x() - a.x()) / double(control->width()),
                                   std::abs(b.y() - a.y()) / double(control->height()));
    ZoomByFactor(factor, true,
                 Coord{VSK_KIND_CLIENTPIXEL, 0, (a.x() + b.x()) * 0.5, (a.y() + b.y()) * 0.5});
}

CenterFunction::CenterFunction() {
    cursor = ModuleResources::Cursor("Modul_Function_Center_1");
}

// If there is no map window or the position cannot be obtained, the map stays where it is.
void CenterFunction::OnButtonDown(MapEventInfo& event) {
    if (event.button != 0)
        return;
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    Coord position{VSK_KIND_KEEP, 0, 0, 0};
    if (mapWindow && event.GetPos(position))
        mapWindow->SetCenter(position, true);
}

void ObjectClickFunction::OnMouseMove(MapEventInfo& event) {
    QWidget* control = MapControl();
    if (!control)
        return;
    // The old tip is taken down first, because Qt does not move a tip whose text stays the same.
    QToolTip::hideText();
    QString hint;
    // A layer may report a hit with an empty hint, as the default GetHint does; then no tip
    // appears and only the hand cursor marks the object.
    if (AskClickableLayers([&](ClickableLayer& layer) { return layer.HintAtEvent(event, hint); })) {
        ShowHintAtCursor(*control, hint);
        control->setCursor(Qt::PointingHandCursor);
    } else {
        // Over empty ground the hint of the object left behind must not show again.
        control->setToolTip(QString());
        control->unsetCursor();
    }
}

void ObjectClickFunction::OnButtonDown(MapEventInfo& event) {
    if (event.button != 0 && event.button != 2)
        return;
    // The default ClickAtEvent passes on the position alone, so a layer that has to tell the two
    // buttons apart must override it and read the event.
    AskClickableLayers([&](ClickableLayer& layer) { return layer.ClickAtEvent(event); });
}

// The control keeps its tool tip text by itself, so without this the last object's hint could
// still appear under the next function.
bool ObjectClickFunction::Deactivate(MapFunction* next) {
    if (QWidget* control = MapControl())
        control->setToolTip(QString());
    QToolTip::hideText();
    return MapFunction::Deactivate(next);
}

TMapFunctionAction* GetObjectClickAction() {
    return objectClickAction;
}

void ExecuteObjectClickAction() {
    if (objectClickAction)
        objectClickAction->trigger();
}

namespace Modul {

void Function_Center::Create() {
    RegisterMapFunction("&Zentrieren", std::make_unique<CenterFunction>(),
                        "Modul_Function_Center_1", "Zentrieren");
}

void Function_Zoom::Create() {
    struct Row {
        const char* path;
        double factor;
        bool relative;
        const char* key;
        const char* hint;
    };
    // Relative factors are divisors, hence 0.5 for zooming in and 2.0 for zooming out; the 1:1 row
    // is absolute and sets the zoom to 1.
    static const Row rows[] = {
        {"&Anzeige|(CAT_VIEW_MAP)|&Zoomen|&Hineinzoomen", 0.5, true, "Modul_Function_Zoom_Plus",
         "Hineinzoomen"},
        {"&Anzeige|(CAT_VIEW_MAP)|&Zoomen|&Herauszoomen", 2.0, true, "Modul_Function_Zoom_Minus",
         "Herauszoomen"},
        {"&Anzeige|(CAT_VIEW_MAP)|&Zoomen|&1:1", 1.0, false, "Modul_Function_Zoom_1",
         "Zoom auf 1:1"},
    };
    for (const Row& row : rows) {
        auto* action = new ModularZoomAction(row.factor, row.relative);
        action->MenuPath = row.path;
        SetActionToolbarBitmap(*action, row.key);
        action->SetHint(row.hint);
        action->ToolbarCategory = "CAT_VIEW_MAP";
        RegisterModularAction(*action);
    }
    RegisterMapFunction("Z&oomen", std::make_unique<ZoomFunction>(), "Modul_Function_Zoom_Rect",
                        "Ausschnitt vergrößern");
}

void Function_ObjectClick::Create() {
    objectClickAction =
        RegisterMapFunction("&Objekt identifizieren", std::make_unique<ObjectClickFunction>(),
                            "Modul_Function_ObjectClick_1", "Objekt identifizieren");
}

} // namespace Modul
