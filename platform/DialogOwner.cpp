/*
 * Keeps one process-wide owner pointer that nested DialogOwner objects replace and put back like a
 * stack, so they must end in the reverse order of their creation.
 */
#include "DialogOwner.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace Platform {

namespace {
QWidget* g_owner = nullptr;
} // namespace

DialogOwner::DialogOwner(QWidget* owner) : previous_(g_owner) {
    // A null owner changes nothing, so an outer owner stays in force.
    if (owner)
        g_owner = owner;
}

DialogOwner::~DialogOwner() {
    g_owner = previous_;
}

QWidget* CurrentDialogOwner() {
    return g_owner;
}

void CentreOn(QWidget& dialog, const QWidget& owner) {
    dialog.ensurePolished();
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    QRect placed(QPoint(0, 0), dialog.size());
    placed.moveCenter(owner.mapToGlobal(owner.rect().center()));
    if (const QScreen* screen = owner.screen()) {
        const QRect room = screen->availableGeometry();
        // right() is left + width - 1, hence the + 1. The outer max wins for a dialog wider than
        // the screen, which keeps its left edge visible.
        placed.moveLeft(
            std::max(room.left(), std::min(placed.left(), room.right() - placed.width() + 1)));
        placed.moveTop(
            std::max(room.top(), std::min(placed.top(), room.bottom() - placed.height() + 1)));
    }
    // The dialog's client area, whatever frame the window system gives it.
    dialog.setGeometry(placed);
}

} // namespace Platform
