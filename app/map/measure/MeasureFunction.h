#pragma once
// The map function "Entfernung/Fläche messen": each click adds a point to its measure, which is
// drawn over the map while the function is current; the floating dialog "Entfernung/Fläche"
// shows the lengths and the area. Closing the dialog hands the map back to the function that was
// current before.

#include "MeasureFrame.h"
#include "MeasureLineArea.h"

#include "forms/FrameDialog.h"
#include "map/functions/PointRectFunction.h"

#include <QPointer>

class MeasureFunction : public PointRectFunction {
public:
    MeasureFunction();
    ~MeasureFunction() override;

    // Shows the dialog (made on first use, owned by the main window) and the points kept from
    // earlier use.
    void Activated(MapFunction* previous) override;
    // Hides the dialog; the points disappear from the map and stay in the measure.
    bool Deactivate(MapFunction* next) override;
    void OnPaint(MapEventInfo& event) override;
    // A dragged rectangle is no input here.
    bool AcceptRect() override { return false; }
    // Adds the clicked point; beeps when the click does not convert into the map's coordinates.
    void OnPoint() override;

    MeasureLineArea& Measure() { return measure_; }
    // Null before the first activation.
    TFrameDialog* Dialog() const { return dialog_; }
    TMeasureFrame* Frame() const { return frame_; }

private:
    // While the function is current: a point added or the polygon closed draws the measure over
    // the map at once; points removed repaint the map.
    void MeasureChanged(void* measure);
    void DrawAtOnce();

    MeasureLineArea measure_;
    QPointer<TFrameDialog> dialog_;
    QPointer<TMeasureFrame> frame_;
    MapFunction* previous_ = nullptr;
};

namespace Modul::Function_Measure {
// Creates the function with its action "Entfernung/Fläche &messen"; lengths and areas are shown
// with the decimals given.
void Create(int decimals);
} // namespace Modul::Function_Measure
