#pragma once
// Helpers of the start-up tests that click a topic page's object on the map: a pixel of an
// object and the object-click function of the main window's toolbar.

#include "data/TopInfoLayer.h"
#include "frame/MainWindow.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <optional>

// A client pixel where the layer has an object; none when there is none.
inline std::optional<QPoint> FindHit(TopInfoClickableLayer& layer, const QWidget* control) {
    for (int y = 0; y < control->height(); y += 2)
        for (int x = 0; x < control->width(); x += 2)
            if (layer.IsHit(x, y))
                return QPoint(x, y);
    return std::nullopt;
}

// The toolbar action of the object-click function; null when there is none.
inline QAction* ObjectClickAction(const TMainWindow& window) {
    QAction* found = nullptr;
    for (const QToolButton* button : window.tbToolbar()->findChildren<QToolButton*>())
        if (button->defaultAction() &&
            button->defaultAction()->toolTip().startsWith(QStringLiteral("Objekt identifizieren")))
            found = button->defaultAction();
    return found;
}
