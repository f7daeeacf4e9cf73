/*
 * Keeps the current and the default map function in two global pointers, neither owned. Activate
 * switches in a fixed order: the new function's consent, the old one's, the pointer swap, then
 * Activated. The base versions of these steps include a delegate that is itself a map function.
 */
#include "MapFunction.h"

#include "MapWindowInterface.h"

#include <QWidget>

namespace {

MapFunction* current = nullptr;
MapFunction* defaultFunction = nullptr;

QWidget* MapControl() {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    return mapWindow ? mapWindow->GetMapControl() : nullptr;
}

} // namespace

MapFunction::MapFunction() {
    if (!defaultFunction)
        defaultFunction = this;
}

MapFunction::~MapFunction() {
    // Only the pointers are dropped; Deactivate is not run for a function destroyed while current.
    if (current == this)
        current = nullptr;
    if (defaultFunction == this)
        defaultFunction = nullptr;
}

MapFunction* MapFunction::DelegateFunction() const {
    return dynamic_cast<MapFunction*>(Delegate());
}

bool MapFunction::CanActivate(MapFunction* previous) {
    MapFunction* delegate = DelegateFunction();
    return delegate ? delegate->CanActivate(previous) : true;
}

bool MapFunction::Deactivate(MapFunction* next) {
    MapFunction* delegate = DelegateFunction();
    if (delegate && !delegate->Deactivate(next))
        return false;
    // Runs before the next function's Activated; the other order would wipe the new cursor.
    if (QWidget* control = MapControl())
        control->unsetCursor();
    return true;
}

void MapFunction::Activated(MapFunction* previous) {
    if (cursor) {
        if (QWidget* control = MapControl())
            control->setCursor(*cursor);
    }
    if (MapFunction* delegate = DelegateFunction())
        delegate->Activated(previous);
}

bool MapFunction::Activate(MapFunction* function) {
    if (function == current)
        return true;
    // Asked first, so a refusal leaves the current function and its cursor untouched. A null
    // function skips this and leaves none current.
    if (function && !function->CanActivate(current))
        return false;
    if (current && !current->Deactivate(function))
        return false;
    MapFunction* previous = std::exchange(current, function);
    if (function)
        function->Activated(previous);
    return true;
}

MapFunction* MapFunction::Current() {
    return current;
}

MapFunction* MapFunction::Default() {
    return defaultFunction;
}

void ActivateDefaultMapFunction() {
    if (defaultFunction)
        MapFunction::Activate(defaultFunction);
}
