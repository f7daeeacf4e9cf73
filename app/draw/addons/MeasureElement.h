#pragma once
// "Linie &messen" and "Fläche &messen" in the drawing tree's popup: a small dialog with the last
// segment, the length and, for an area, the enclosed area of the element, kept up to date while
// the element changes.

#include "FollowedElement.h"

#include "map/measure/MeasureLineArea.h"

#include "frame/PopupMenu.h"

#include <QPointer>

class TFrameDialog;
class TMeasureFrame;

namespace Modul::ZeichnenV3::Measure {

class Class : public PopupMenuHandler, public FollowedElement {
public:
    // Registers under "LineArea" with the module's tree popup.
    explicit Class(Modul::ZeichnenV3::Class& module);
    ~Class() override;

    // The kind's display name and " &messen" for lines and areas.
    void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) override;
    // Shows the element's measure in the dialog (made on first use); nothing without an element.
    void Show(UD4::ElementInfo* element);

    // Null before the first measure.
    TFrameDialog* Dialog() const { return dialog_; }
    TMeasureFrame* Frame() const { return frame_; }
    const MeasureLineArea& Measure() const { return measure_; }

protected:
    void Fill() override;
    void Close() override;

private:
    QPointer<TFrameDialog> dialog_;
    TMeasureFrame* frame_ = nullptr; // the dialog's
    MeasureLineArea measure_;
};

// Creates the handler once; the drawing module must exist.
void Create();

} // namespace Modul::ZeichnenV3::Measure
