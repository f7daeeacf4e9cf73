#pragma once
// The element kinds that the tree popup's "LineArea" items serve, by their painters' kinds.

#include "draw/model/ElementInfo.h"

namespace Modul::ZeichnenV3 {

constexpr int kAreaKind = 1;
constexpr int kLineKind = 4;

// The painter's kind; -1 without an element or painter.
inline int KindOf(const UD4::ElementInfo* element) {
    const UD4::Painter::Base* painter = element ? element->GetPainter() : nullptr;
    return painter ? painter->GetKind() : -1;
}
inline bool IsLine(const UD4::ElementInfo* element) {
    return KindOf(element) == kLineKind;
}
inline bool IsArea(const UD4::ElementInfo* element) {
    return KindOf(element) == kAreaKind;
}
inline bool IsLineOrArea(const UD4::ElementInfo* element) {
    return IsLine(element) || IsArea(element);
}

} // namespace Modul::ZeichnenV3
