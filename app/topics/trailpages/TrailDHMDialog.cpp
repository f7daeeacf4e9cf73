/*
 * Lays the walker's marker over the height profile painted by the base class and turns a click in
 * the chart into a fraction of the section. The chart's geometry comes from the last paint, so
 * markers and clicks count only once drawn_ is set.
 */
#include "TrailDHMDialog.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace Wanderweg {

DHMDialog::DHMDialog(QWidget* owner) : TDHMDialog(owner, false) {
    connect(mnuJumpToPosition, &QAction::triggered, this, [this] {
        if (onJump)
            onJump(jump_);
    });
}

std::optional<QPoint> DHMDialog::ComputeMarker() {
    if (!drawn_ || position_ < 0)
        return std::nullopt;
    const DHM_DrawnProfileData& data = DrawnData();
    const double distance = position_ * data.endDistance;
    Coord geographic, gaussKrueger{VSK_KIND_GK, 0, 0, 0};
    if (!Path().PointAtDistance(distance, geographic) ||
        !VSK_TransformCoords(&geographic, &gaussKrueger))
        return std::nullopt;
    return DHMChartPoint(data, distance, gaussKrueger);
}

// marker_ is changed by paintEvent alone, so steps too small to move the marker by a pixel cause
// no repaint.
void DHMDialog::SetPosition(double fraction) {
    position_ = fraction;
    const std::optional<QPoint> marker = ComputeMarker();
    if (marker.value_or(QPoint()) != marker_)
        update();
}

void DHMDialog::paintEvent(QPaintEvent* event) {
    TDHMDialog::paintEvent(event);
    drawn_ = true;
    const std::optional<QPoint> marker = ComputeMarker();
    marker_ = marker.value_or(QPoint());
    if (!marker)
        return;
    const RECT& chart = DrawnData().chart;
    QPainter painter(this);
    painter.setPen(QPen(Qt::red, 3));
    painter.setBrush(Qt::NoBrush);
    // Right and bottom edges lie outside the figure.
    painter.drawEllipse(QRect(*marker - QPoint(8, 8), *marker + QPoint(8, 8)));
    const int x = marker->x(), y = marker->y();
    // The line begins below the circle and is left out when the circle reaches the chart's bottom.
    if (y + 8 < chart.bottom) {
        painter.setClipRect(
            QRect(QPoint(chart.left, chart.top), QPoint(chart.right - 1, chart.bottom - 1)));
        painter.drawLine(x, y + 8, x, chart.bottom);
    }
}

void DHMDialog::mousePressEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const RECT& chart = DrawnData().chart;
    // Leaving out chart.right keeps the fraction below 1 and the width above zero: with edges 50
    // and 450, a click at 150 gives 0.25.
    if (!drawn_ || at.x() < chart.left || at.x() >= chart.right)
        return;
    // Stored before the menu opens, because the menu's action reads it later.
    jump_ = double(at.x() - chart.left) / (chart.right - chart.left);
    GraphClickMenu->popup(event->globalPosition().toPoint());
}

void DHMDialog::closeEvent(QCloseEvent* event) {
    TDHMDialog::closeEvent(event);
    if (onClose)
        onClose();
}

} // namespace Wanderweg
