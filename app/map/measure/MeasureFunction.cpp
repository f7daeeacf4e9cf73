/*
 * Collects clicks on the map into a measure and keeps map and dialog in step with it. OnPoint
 * converts a click and adds it; the measure's dispatcher then tells both MeasureChanged, which
 * draws or repaints, and the frame, which refreshes its texts. The dialog is built on the first
 * activation and afterwards shown and hidden with the function, while the measure lasts as long as
 * the function.
 */
#include "MeasureFunction.h"

#include "MeasureFrame.h"

#include "forms/FrameDialog.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "frame/ModuleResources.h"
#include "map/coords/DrawCoordTransformer.h"
#include "map/functions/MapFunctionActions.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"
#include "platform/PromptService.h"

namespace {

void RepaintMap() {
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->Invalidate();
}

} // namespace

MeasureFunction::MeasureFunction() {
    cursor = ModuleResources::Cursor("Modul_Function_Measure_1");
    measure_.changeDispatcher.Add(NotifyEvent::MethodOf<&MeasureFunction::MeasureChanged>(), this);
}

MeasureFunction::~MeasureFunction() {
    // The frame follows the measure, which goes with this function.
    delete dialog_.data();
}

void MeasureFunction::Activated(MapFunction* previous) {
    // A repeated activation must not make the function its own predecessor, or closing the dialog
    // would lead back here.
    if (previous != this)
        previous_ = previous;
    if (!dialog_) {
        Modul::Basis* basis = Modul::Basis::Instance();
        dialog_ = new TFrameDialog(basis ? basis->MainWindow() : nullptr, "Entfernung/Fläche");
        frame_ = new TMeasureFrame(dialog_);
        frame_->SetMeasure(&measure_);
        dialog_->SetFrame(frame_);
        dialog_->SetCloseCallback([this](QObject*, CloseAction&) {
            MapFunction::Activate(previous_ ? previous_ : MapFunction::Default());
        });
    }
    dialog_->show();
    PointRectFunction::Activated(previous);
    if (!measure_.Points().empty())
        DrawAtOnce();
}

bool MeasureFunction::Deactivate(MapFunction* next) {
    if (dialog_)
        dialog_->hide();
    if (!measure_.Points().empty())
        RepaintMap();
    return PointRectFunction::Deactivate(next);
}

void MeasureFunction::OnPaint(MapEventInfo& event) {
    DrawCoordTransformer::MapEventDCT transformer(event);
    measure_.Paint(transformer);
}

void MeasureFunction::OnPoint() {
    Interface::MapWindow* map = Interface::GetMapWindow();
    TVaskWindow* window = map ? map->GetVaskWindow() : nullptr;
    const Coord click{VSK_KIND_CLIENTPIXEL, 0, double(Start().x()), double(Start().y())};
    Coord point{VSK_KIND_KEEP, 0, 0, 0};
    if (!window || !window->TransformCoords(click, point)) {
        Platform::MessageBeep();
        return;
    }
    // A closed polygon refuses the point, so further clicks leave it unchanged until it is
    // reopened or cleared.
    measure_.AddPoint(point);
}

void MeasureFunction::MeasureChanged(void* measure) {
    if (MapFunction::Current() != this)
        return;
    // New strokes can go on top of the old picture, but removed ones vanish only when the map
    // paints itself afresh.
    if (measure)
        DrawAtOnce();
    else
        RepaintMap();
}

void MeasureFunction::DrawAtOnce() {
    DrawCoordTransformer::MapWindowAutoDCT transformer;
    measure_.Paint(transformer);
}

namespace Modul::Function_Measure {

void Create(int decimals) {
    // Frames copy the decimals when built, so they are set before an activation can build one.
    SetMeasureDecimals(decimals);
    RegisterMapFunction("Entfernung/Fläche &messen", std::make_unique<MeasureFunction>(),
                        "Modul_Function_Measure_1", "Entfernung/Fläche messen");
}

} // namespace Modul::Function_Measure
