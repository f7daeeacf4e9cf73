#pragma once
// The current mode of the mouse on the map. Exactly one map function is current; it receives
// every map event before the listeners. A function becomes current only when it agrees to start
// and the current one agrees to stop. The first map function constructed is the default one.

#include "MapEvents.h"

#include <QCursor>

#include <optional>

class MapFunction : public MapEventListener {
public:
    MapFunction();
    ~MapFunction() override;

    // The delegate's answer when it is a map function, else true.
    virtual bool CanActivate(MapFunction* previous);
    // False when the delegate (a map function) refuses; otherwise the map control gets the
    // default cursor and the answer is true.
    virtual bool Deactivate(MapFunction* next);
    // Puts the function's cursor on the map control, then tells the delegate.
    virtual void Activated(MapFunction* previous);

    // Makes the function current; false when it refuses to start or the current one to stop.
    // The current function again answers true at once.
    static bool Activate(MapFunction* function);
    static MapFunction* Current();
    static MapFunction* Default();

protected:
    // The cursor shown on the map while the function is current; none: the default cursor.
    std::optional<QCursor> cursor;

private:
    MapFunction* DelegateFunction() const;
};

// Makes the default function current (nothing when none exists).
void ActivateDefaultMapFunction();
