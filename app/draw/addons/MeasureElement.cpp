/*
 * Measures a line or area from the drawing tree in a dialog that stays up to date with the
 * element. The popup item calls Show, which creates the dialog on first need, follows the element
 * and fills the measure from its points. Later reports from the base class run Fill or Close
 * again. The frame works on a pointer to measure_, so it is detached whenever the measure is
 * rebuilt or cleared.
 */
#include "MeasureElement.h"

#include "LineAreaKinds.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "forms/FrameDialog.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "map/measure/MeasureFrame.h"
#include "platform/Text.h"

#include <QAction>

namespace Modul::ZeichnenV3::Measure {

Class::Class(Modul::ZeichnenV3::Class& module) : FollowedElement(module) {
    module.GetTreePopupBuilder().RegisterHandler("LineArea", this);
}

Class::~Class() {
    // The frame follows the measure, which goes with this handler.
    delete dialog_.data();
}

void Class::AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) {
    UD4::ElementInfo* element = UD4::TreeNodes::GetElement(node);
    if (!IsLineOrArea(element))
        return;
    // The painter needs no null check here: without one the kind is -1 and IsLineOrArea has
    // already turned the element away.
    QAction* item =
        builder.AddItem(Platform::FromAnsi(element->GetPainter()->GetName() + " &messen"));
    QObject::connect(item, &QAction::triggered, [this, element] { Show(element); });
}

void Class::Show(UD4::ElementInfo* element) {
    if (!element)
        return;
    // Closing only hides the dialog, so later calls reuse it with its frame.
    if (!dialog_) {
        Modul::Basis* basis = Modul::Basis::Instance();
        dialog_ = new TFrameDialog(basis ? basis->MainWindow() : nullptr, QString());
        frame_ = new TMeasureFrame(dialog_);
        frame_->HideButtons();
        dialog_->SetFrame(frame_);
        // CloseAction::None leaves the hiding to Close, which also detaches the measure and
        // forgets the element.
        dialog_->SetCloseCallback([this](QObject*, CloseAction& action) {
            action = CloseAction::None;
            Close();
        });
    }
    // Follow has to come before Fill, which takes its element from the base class and does nothing
    // without one.
    Follow(element);
    Fill();
    dialog_->FitFrameToContents();
    dialog_->show();
}

void Class::Fill() {
    UD4::ElementInfo* element = Element();
    if (!dialog_ || !element)
        return;
    dialog_->setWindowTitle(NodeText());
    // Detached first so that the frame does not work with a half-filled measure; it gets the
    // pointer back once all points are in.
    frame_->SetMeasure(nullptr);
    measure_.Clear();
    if (const UD4::PointList* points = element->GetPointList())
        for (int i = 0; i < points->Count(); ++i)
            measure_.AddPoint(points->Get(i));
    // An area is closed only after its last point has been added; a line stays open.
    if (IsArea(element))
        measure_.CloseArea();
    frame_->SetMeasure(&measure_);
}

void Class::Close() {
    if (dialog_) {
        dialog_->hide();
        frame_->SetMeasure(nullptr);
    }
    // Done even without a dialog, so that afterwards no element is followed and further reports
    // have no effect.
    measure_.Clear();
    Forget();
}

void Create() {
    static std::unique_ptr<Class> handler;
    if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance())
        handler = std::make_unique<Class>(*module);
}

} // namespace Modul::ZeichnenV3::Measure
