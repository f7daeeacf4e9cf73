/*
 * Ties a control to its parent's size through a helper object that filters the parent's events.
 * Set drops the helper of an earlier call, stores the choice as a dynamic property and, given a
 * parent, creates a new helper and fits the control at once. Is reads just the property, so it
 * answers true even for an aligned control that had no parent.
 */
#include "ClientAlign.h"

#include <QEvent>
#include <QWidget>

namespace ClientAlign {

namespace {
const char* const kProperty = "talvoraAlignClient";

// Lives as a child of the aligned control and keeps it at the size of its parent.
class Follower : public QObject {
public:
    explicit Follower(QWidget* control) : QObject(control), control_(control) {
        if (control->parentWidget())
            control->parentWidget()->installEventFilter(this);
    }
    ~Follower() override {
        if (control_->parentWidget())
            control_->parentWidget()->removeEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize && watched == control_->parentWidget())
            control_->setGeometry(control_->parentWidget()->rect());
        return false;
    }

private:
    QWidget* control_;
};

Follower* FindFollower(const QWidget* control) {
    for (QObject* child : control->children())
        if (auto* f = dynamic_cast<Follower*>(child))
            return f;
    return nullptr;
}
} // namespace

void Set(QWidget* control, bool aligned) {
    // Dropping the old helper first keeps repeated calls from stacking filters on the parent;
    // deleting a null pointer does nothing.
    delete FindFollower(control);
    control->setProperty(kProperty, aligned);
    if (aligned && control->parentWidget()) {
        new Follower(control);
        control->setGeometry(control->parentWidget()->rect());
    }
}

bool Is(const QWidget* control) {
    return control->property(kProperty).toBool();
}

} // namespace ClientAlign
