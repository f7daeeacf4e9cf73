#pragma once
// The older line and area element that the measuring and height-profile functions let the user
// draw: a list of points with a line style, a fill style and a closed flag, which paints itself
// onto a map event's canvas and finds the point under the mouse.

#include "UD2Tree.h"

#include "engine/vaskview32.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class MapEventInfo;

namespace UD2Element {

// Pen of the element's outline; style as the platform's pen styles count them (0 solid).
struct LineStyle {
    int32_t width = 3;
    uint8_t style = 0;
    COLORREF colour = 0xFF00FF;
};

// Kept for the functions that hand it on; painting does not use it.
struct FillStyle {
    uint8_t style = 7;
    COLORREF colour = 0x800080;
    int32_t background = -1;
};

// An element with points and no shape of its own.
class AbstractBase : public UD2Tree::Leaf {
public:
    virtual void Paint(const MapEventInfo& event) = 0;
    virtual int GetKind() const { return 0; }
    // Only opening is accepted here.
    virtual bool SetClosed(bool closed) { return !closed; }
    virtual LineStyle* GetLineStyle() { return nullptr; }
    virtual FillStyle* GetFillStyle() { return nullptr; }

    // None when the index is not below the count.
    std::optional<Coord> GetPoint(size_t index) const;
    size_t PointCount() const { return points_.size(); }
    const std::vector<Coord>& Points() const { return points_; }

protected:
    std::vector<Coord> points_;
};

class LineArea : public AbstractBase {
public:
    // Kind 1: at most two points; 3: a closed area; 2: an open line.
    static constexpr int kPoints = 1;
    static constexpr int kLine = 2;
    static constexpr int kArea = 3;

    // Draws the outline with the line style on the event's canvas, clipped to the device: a
    // closed element whose points all convert as a polygon with the canvas's brush, otherwise as
    // polylines broken where a point does not convert; a last run of one point as a stroke to
    // the pixel on its right.
    void Paint(const MapEventInfo& event) override;
    int GetKind() const override;
    // Closing is refused while the element has at most two points; opening always succeeds.
    bool SetClosed(bool closed) override;
    // The index of the first point less than 3 pixels from the event's position.
    bool HitPoint(size_t& index, const MapEventInfo& event) const;
    // The same name, flags, points and styles, standing alone: no parent and no siblings.
    std::unique_ptr<LineArea> Clone() const;
    LineStyle* GetLineStyle() override { return &lineStyle_; }
    FillStyle* GetFillStyle() override { return &fillStyle_; }

    // Refused while the element is a closed area.
    bool AppendPoint(const Coord& point);
    // Before the index; at the count as AppendPoint; beyond it refused.
    bool InsertPoint(size_t index, const Coord& point);
    bool SetPoint(size_t index, const Coord& point);
    bool DeletePoint(size_t index);
    void DeleteAllPoints() { points_.clear(); }

    // Takes the other's name and visible flag, exchanges the points with it and becomes closed
    // when the other was a closed area; commits an edited copy.
    void SwapContent(LineArea& other);
    // Makes the element the first child of the folder, within one change of the root; false
    // when the node is not a folder.
    bool AddToFolder(UD2Tree::Node* node);

private:
    bool closed_ = false;
    LineStyle lineStyle_;
    FillStyle fillStyle_;
};

} // namespace UD2Element
