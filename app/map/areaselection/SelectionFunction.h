#pragma once
// The one map function that shows and changes an area: it frames the area of its strategy in
// magenta with both diagonals, takes a dragged rectangle as the new area, and on a click offers
// the reference-point popup, whose chosen point then moves to the click. Users install their
// strategy and the popup's title and make it their own map function's delegate, which hands on
// mouse events, painting, activation and deactivation.

#include "Strategies.h"

#include "map/functions/PointRectFunction.h"

#include <QString>

namespace AreaSelection {

class SelectionFunction : public PointRectFunction {
public:
    SelectionFunction();

    // Subscribes to the new strategy's area instead of the old one's and repaints the map when
    // either area is visible; nothing when unchanged. The strategy is borrowed.
    void SetStrategy(Strategy::GraphicPixelStrategy* strategy);
    Strategy::GraphicPixelStrategy* GetStrategy() const { return strategy_; }
    // The popup's caption.
    void SetTitle(const QString& title) { title_ = title; }
    const QString& Title() const { return title_; }
    // The last click, a client pixel of the main map window.
    const Coord& LastClick() const { return lastClick_; }

    void OnPaint(MapEventInfo& event) override;
    void OnRect() override;
    void OnClick(bool doubleClick) override;
    void Activated(MapFunction* previous) override;
    bool Deactivate(MapFunction* next) override;

private:
    Area* CurrentArea() const { return strategy_ ? strategy_->GetArea() : nullptr; }
    void Subscribe(Area* area, bool add);
    void AreaChanged(void* area);
    void VisibilityChanged(void* area);
    // Sets the strategy's corners to the main map window's client area.
    void FillWithClientArea();
    void RepaintIfVisible();
    void Chosen(int value);

    Strategy::GraphicPixelStrategy* strategy_ = nullptr;
    Coord lastClick_{};
    QString title_;
};

// The shared selection function, created on first use; it lives until the process ends.
SelectionFunction& GetSelectionFunction();

} // namespace AreaSelection
