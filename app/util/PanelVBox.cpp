#include "PanelVBox.h"

#include "ClientAlign.h"

#include <QWidget>

TPanel_VBox::TPanel_VBox(QWidget* panel, int gap, int margin)
    : panel_(panel), gap_(gap), margin_(margin) {}

void TPanel_VBox::Add(QWidget* control, bool arrange) {
    controls_.push_back(control);
    if (arrange)
        Arrange();
}

void TPanel_VBox::Arrange() {
    int y = gap_ + margin_;
    for (QWidget* c : controls_) {
        // A control hidden by its page takes no room.
        if (c->isHidden())
            continue;
        c->move(c->x(), y);
        y += c->height() + gap_;
    }
    const int grow = y + margin_ - panel_->height();
    panel_->resize(panel_->width(), y + margin_);
    // The parents grow with the panel, up to the first one that fills its own parent.
    for (QWidget* p = panel_->parentWidget(); p && !ClientAlign::Is(p); p = p->parentWidget())
        p->resize(p->width(), p->height() + grow);
}
