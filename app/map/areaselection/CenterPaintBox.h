#pragma once
// The centre box: a paint box that shows an area as a magenta frame with both diagonals inside
// a margin; a click or a drag with the left button centres the main map on the matching point of
// the area. TAreaSel_CenterFrame is the box on a frame of its own.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace AreaSelection::Strategy {
class Base;
}

class CenterPaintBoxPeer : public QObject {
    Q_OBJECT
public:
    explicit CenterPaintBoxPeer(QObject* owner = nullptr) : QObject(owner) {}

    // Takes over the box's paint and mouse events, releasing those of a box attached before.
    void Attach(QWidget* paintBox);
    QWidget* PaintBox() const { return box_; }
    // The strategy whose corners the box shows (borrowed).
    void SetStrategy(AreaSelection::Strategy::Base* strategy) { strategy_ = strategy; }
    AreaSelection::Strategy::Base* GetStrategy() const { return strategy_; }

    // The area's rectangle in the box, as of the last paint.
    const QRect& InnerRect() const { return inner_; }
    // Centres the main map on the area's point under the box point, clamped to the inner
    // rectangle, showing the map page; false without strategy, corners or map window.
    bool CenterAt(int x, int y);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Paint();
    // The inner rectangle for the box's size and font.
    QRect ComputeInner() const;

    QPointer<QWidget> box_;
    AreaSelection::Strategy::Base* strategy_ = nullptr;
    QRect inner_;
    bool captured_ = false;
};

// A frame with one centre box, `CenterControl`; its owner sets the peer's strategy.
class TAreaSel_CenterFrame : public QWidget {
    Q_OBJECT
public:
    explicit TAreaSel_CenterFrame(QWidget* owner);

    QWidget* CenterControl;
    CenterPaintBoxPeer* Peer;
};
