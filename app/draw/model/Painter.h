#pragma once
// The painter of a drawn element: it gives the element its kind, draws its points with the
// element's attributes, its editing marks and rubber band, and answers hit tests. It keeps no
// attributes of its own, only values cached from its last preparation.

#include "engine/vaskview32.h"

#include <cstdint>
#include <memory>
#include <string>

class MapEventInfo;

namespace UD4 {

class ElementInfo;

// The point edit in progress: mode 0 replaces the point at index, mode 1 inserts before it
// (index = count appends); index -1 is no edit.
struct PointEdit {
    uint8_t mode = 0;
    int32_t index = -1;
    Coord point{};
};

// What a hit test found: class 0 nothing, 1 inside an area, 2 on a segment (index = its end
// point), 3 on a point; the squared distance in device pixels. The index is -1 until a test
// records a point.
struct HitInfo {
    uint8_t hitClass = 0;
    int32_t index = -1;
    double squaredDistance = 0;
};

namespace Painter {

class Base {
public:
    Base() = default;
    Base(const Base&) = delete;
    Base& operator=(const Base&) = delete;
    virtual ~Base() = default;

    // A new painter of the same kind, not bound to an element and without cached state.
    virtual std::unique_ptr<Base> Create() const = 0;
    virtual int GetKind() const = 0;
    // The display name of the kind (Windows-1252).
    virtual std::string GetName() const = 0;
    virtual void Paint(const MapEventInfo& /*event*/) {}
    // Draws the element leaving out what the edit replaces.
    virtual void PaintExcept(const MapEventInfo& event, const PointEdit& /*edit*/) { Paint(event); }
    // Marks every point but the one being moved with a black square, last to first.
    virtual void PaintMarks(const MapEventInfo& event, const PointEdit& edit);
    // Draws the edit's rubber band with an inverting pen.
    virtual void PaintRubberBand(const MapEventInfo& /*event*/, const PointEdit& /*edit*/) {}
    // Drawing the inverted rubber band again removes it.
    virtual void EraseRubberBand(const MapEventInfo& event, const PointEdit& edit) {
        PaintRubberBand(event, edit);
    }
    virtual bool HitTest(const MapEventInfo& /*event*/, HitInfo& /*hit*/) { return false; }
    virtual bool SupportsAttribute(int id) const = 0;
    virtual bool IsClosed() const { return false; }

    // The element that owns the painter; set by the element.
    ElementInfo* Element() const { return element_; }
    void SetElement(ElementInfo* element) { element_ = element; }

private:
    ElementInfo* element_ = nullptr;
};

} // namespace Painter
} // namespace UD4
