#pragma once
// The painters of the element kinds: lines and areas drawn through the clipping drawers, and the
// point symbols (circle, square, icon, text) drawn at every point of their element. Every
// operation draws or hit-tests through a MapEventDCT on the map event, so the same code serves the
// screen and printer pages. Also the edit helper and the element targets of hit tests.

#include "ElementTarget.h"
#include "Painter.h"

#include "platform/DeviceContext.h"

#include <QImage>

#include <vector>

namespace DrawCoordTransformer {
class BaseDCT;
}
namespace UD4 {

class PointList;

// Applies the edit to the list: mode 0 replaces the point at index, mode 1 inserts before it.
// False for any other mode or an index the list refuses.
bool ApplyPointEdit(const PointEdit& edit, PointList& points);

namespace Painter {

// Lines and areas: marks the last point green and, with two points or more, the first red.
class LineArea : public Base {
public:
    void PaintMarks(const MapEventInfo& event, const PointEdit& edit) override;
};

class Line : public LineArea {
public:
    std::unique_ptr<Base> Create() const override { return std::make_unique<Line>(); }
    int GetKind() const override { return 4; }
    std::string GetName() const override;
    void Paint(const MapEventInfo& event) override;
    void PaintExcept(const MapEventInfo& event, const PointEdit& edit) override;
    void PaintRubberBand(const MapEventInfo& event, const PointEdit& edit) override;
    // Tolerance 3 pixels; a point beats a segment, the first of equal classes wins.
    bool HitTest(const MapEventInfo& event, HitInfo& hit) override;
    bool SupportsAttribute(int id) const override;
};

class Area : public LineArea {
public:
    std::unique_ptr<Base> Create() const override { return std::make_unique<Area>(); }
    int GetKind() const override { return 1; }
    std::string GetName() const override;
    void Paint(const MapEventInfo& event) override;
    void PaintExcept(const MapEventInfo& event, const PointEdit& edit) override;
    void PaintRubberBand(const MapEventInfo& event, const PointEdit& edit) override;
    // Tolerance 5 pixels; the closing segment is segment number count; inside gives class 1.
    bool HitTest(const MapEventInfo& event, HitInfo& hit) override;
    bool SupportsAttribute(int id) const override;
    bool IsClosed() const override;
};

// A filled circle at every point; the base of the point symbols, which all draw from the last
// point to the first so that the first lies on top.
class Circle : public Base {
public:
    std::unique_ptr<Base> Create() const override { return std::make_unique<Circle>(); }
    int GetKind() const override { return 2; }
    std::string GetName() const override;
    void Paint(const MapEventInfo& event) override;
    void PaintExcept(const MapEventInfo& event, const PointEdit& edit) override;
    void PaintRubberBand(const MapEventInfo& event, const PointEdit& edit) override;
    bool HitTest(const MapEventInfo& event, HitInfo& hit) override;
    bool SupportsAttribute(int id) const override;

    // Reads the attributes into the cached sizes and, when the transformer has a canvas, sets
    // pen and brush on it.
    virtual void Prepare(DrawCoordTransformer::BaseDCT& transformer);
    // One symbol centred at the device position.
    virtual void DrawSymbol(Platform::DeviceContext& canvas, double x, double y);
    // One symbol at the device position on the transformer's canvas.
    virtual void DrawAt(DrawCoordTransformer::BaseDCT& transformer, double x, double y);

    int Radius() const { return radius_; }

protected:
    // Paint and PaintExcept: every point but `except`, last to first.
    void PaintPoints(const MapEventInfo& event, int except);

private:
    int32_t radius_ = 10;
};

// The square: an axis-parallel square of the side length.
class RegularPolygon : public Circle {
public:
    std::unique_ptr<Base> Create() const override { return std::make_unique<RegularPolygon>(); }
    int GetKind() const override { return 5; }
    std::string GetName() const override;
    bool HitTest(const MapEventInfo& event, HitInfo& hit) override;
    bool SupportsAttribute(int id) const override;
    void Prepare(DrawCoordTransformer::BaseDCT& transformer) override;
    void DrawSymbol(Platform::DeviceContext& canvas, double x, double y) override;

    double SideLength() const { return side_; }

private:
    double side_ = 0;
};

// The picture of the element's symbol icon, its bottom-left colour transparent.
class IconSymbol : public Circle {
public:
    std::unique_ptr<Base> Create() const override { return std::make_unique<IconSymbol>(); }
    int GetKind() const override { return 3; }
    std::string GetName() const override;
    // A 5-pixel inverted frame inside the symbol's rectangle, centred at the edit's point.
    void PaintRubberBand(const MapEventInfo& event, const PointEdit& edit) override;
    // A rectangle of the symbol's size centred on each point.
    bool HitTest(const MapEventInfo& event, HitInfo& hit) override;
    bool SupportsAttribute(int id) const override;
    void Prepare(DrawCoordTransformer::BaseDCT& transformer) override;
    void DrawAt(DrawCoordTransformer::BaseDCT& transformer, double x, double y) override;

    int Width() const { return width_; }
    int Height() const { return height_; }

    // How many transparent-bitmap drawers are kept for printing transformers.
    static size_t KeptDrawerCount();

protected:
    int32_t width_ = 0;
    int32_t height_ = 0;

private:
    const QImage* picture_ = nullptr;
    // The picture stretched to the symbol's size for the screen, its transparent colour made
    // transparent; made again when the picture or the size changes.
    QImage screenPicture_;
    const QImage* screenSource_ = nullptr;
};

// A block of text lines at every point, placed by the reference point.
class Text : public IconSymbol {
public:
    struct TextLineInfo {
        int32_t top = 0; // within the block
        int32_t start = 0;
        int32_t length = 0;
        int32_t width = 0;
        int32_t height = 0;
    };

    std::unique_ptr<Base> Create() const override { return std::make_unique<Text>(); }
    int GetKind() const override { return 6; }
    std::string GetName() const override;
    bool SupportsAttribute(int id) const override;
    // Measures the lines with the transformer's canvas, or without one with a canvas of the map
    // control.
    void Prepare(DrawCoordTransformer::BaseDCT& transformer) override;
    void DrawAt(DrawCoordTransformer::BaseDCT& transformer, double x, double y) override;

    const std::vector<TextLineInfo>& Lines() const { return lines_; }
    int XOffset() const { return xOffset_; }
    int YOffset() const { return yOffset_; }

private:
    // Splits the measured text into lines and measures them with the canvas's font.
    void MeasureLines(Platform::DeviceContext& canvas);

    int32_t xOffset_ = 0;
    int32_t yOffset_ = 0;
    std::vector<TextLineInfo> lines_;
    // What the lines were measured for.
    bool measured_ = false;
    std::string measuredText_;
    Platform::FontSpec measuredFont_;
};

} // namespace Painter

namespace Utils {

// Finds the first visited element whose painter is hit by the event.
class HitTestTarget : public Interface::ElementTarget {
public:
    HitTestTarget(const MapEventInfo& event, HitInfo& hit) : event_(event), hit_(hit) {}
    void Begin() override { found_ = nullptr; }
    bool Visit(ElementInfo* element) override;
    ElementInfo* Found() const { return found_; }

private:
    const MapEventInfo& event_;
    HitInfo& hit_;
    ElementInfo* found_ = nullptr;
};

// The element when exactly one was visited.
class SingleElementTarget : public Interface::ElementTarget {
public:
    void Begin() override {
        element_ = nullptr;
        moreThanOne_ = false;
    }
    bool Visit(ElementInfo* element) override;
    ElementInfo* Result() const { return moreThanOne_ ? nullptr : element_; }

private:
    ElementInfo* element_ = nullptr;
    bool moreThanOne_ = false;
};

} // namespace Utils
} // namespace UD4
