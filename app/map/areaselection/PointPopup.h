#pragma once
// The popup of the area's reference points: a small tool window with a 3 x 3 grid of cells
// ("links oben" to "rechts unten", each with its anchor as value), a separator and "Abbrechen"
// (value 255). It shows with the middle of "Mitte" on the clicked point, holds the mouse while it
// shows, and hands the value under the mouse at the next button release (-1 for none) to its
// callback after hiding.

#include <QWidget>

#include <functional>

class TAreaSel_PointPopup : public QWidget {
    Q_OBJECT
public:
    using Callback = std::function<void(int value)>;

    static constexpr int kClientWidth = 216;
    static constexpr int kClientHeight = 83;
    static constexpr int kCancel = 255;

    explicit TAreaSel_PointPopup(QWidget* owner);

    // Shows the popup at a point in the control's client pixels, moved fully onto the screen's
    // available area, and holds the mouse.
    void Show(QWidget* control, const QPoint& point, Callback callback);

    // The value under the mouse (-1 none) and the one chosen last.
    int Hovered() const { return hovered_; }
    int Chosen() const { return chosen_; }

    // The value of the entry at a client point; -1 outside every entry.
    static int ValueAt(const QPoint& at);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int hovered_ = -1;
    int chosen_ = -1;
    Callback callback_;
};
