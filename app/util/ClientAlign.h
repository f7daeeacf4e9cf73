#pragma once
// A control that fills its parent's whole client area and follows it when the parent is
// resized, as the class library's client alignment does.

class QWidget;

namespace ClientAlign {

void Set(QWidget* control, bool aligned);
bool Is(const QWidget* control);

} // namespace ClientAlign
