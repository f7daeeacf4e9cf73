#pragma once
// The height profile of a trail section with the walker's place on it: a red circle on the
// profile line with a red line down to the chart's bottom. A click into the chart offers
// "Zu &Position springen", which puts the walker at that place.

#include "elevation/profile/DHMDialog.h"

#include <QPoint>

#include <functional>
#include <optional>

namespace Wanderweg {

class DHMDialog : public TDHMDialog {
    Q_OBJECT
public:
    explicit DHMDialog(QWidget* owner);

    // The walker's place as a fraction of the section; below 0 none. Repaints when the marker
    // moves.
    void SetPosition(double fraction);
    double Position() const { return position_; }
    // The marker's pixel; (0, 0) when none is drawn.
    QPoint Marker() const { return marker_; }
    // The fraction of the last click into the chart.
    double JumpFraction() const { return jump_; }

    // Called with the clicked fraction when "Zu &Position springen" is chosen.
    std::function<void(double fraction)> onJump;
    // Called when the user closes the dialog (it is only hidden).
    std::function<void()> onClose;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The marker's pixel on the chart as last drawn; none without a place or a height there.
    std::optional<QPoint> ComputeMarker();

    bool drawn_ = false;
    double position_ = -1.0;
    QPoint marker_;
    double jump_ = 0;
};

} // namespace Wanderweg
