#pragma once
// The visitor through which the draw layer, the hit tests, the attribute collector and the
// exports walk elements. A false answer of Visit stops an enumeration of the selection but not
// one of the visible elements, so targets ignore visits that come after they have what they want.

namespace UD4 {

class ElementInfo;

namespace Interface {

class ElementTarget {
public:
    virtual ~ElementTarget() = default;
    virtual void Begin() {}
    virtual bool Visit(ElementInfo* element) = 0;
    virtual void End() {}
};

} // namespace Interface
} // namespace UD4
