/*
 * Gives widgets 32-bit ids and finds them again. The registry maps id to widget, and a dynamic
 * property on the widget holds the id for the way back, so both must change together.
 */
#include "WindowHandles.h"

#include "HandleRegistry.h"

#include <QVariant>
#include <QWidget>

namespace Platform {

namespace {

constexpr const char* kIdProperty = "talvoraWindowHandle";

HandleRegistry<QWidget>& Windows() {
    static HandleRegistry<QWidget> registry;
    return registry;
}

} // namespace

DWORD WindowHandle(QWidget* widget) {
    if (!widget)
        return 0;
    const QVariant known = widget->property(kIdProperty);
    if (known.isValid())
        return known.toUInt();
    const DWORD id = Windows().Add(widget);
    widget->setProperty(kIdProperty, QVariant::fromValue(id));
    // Captures the id alone, since the widget is already being destroyed when this runs.
    QObject::connect(widget, &QObject::destroyed, [id] { Windows().Remove(id); });
    return id;
}

void ForgetWindow(QWidget* widget) {
    if (!widget)
        return;
    const QVariant known = widget->property(kIdProperty);
    if (!known.isValid())
        return;
    Windows().Remove(known.toUInt());
    // An invalid value removes the property, so a later WindowHandle call registers the widget
    // anew.
    widget->setProperty(kIdProperty, QVariant());
}

QWidget* FindWindow(DWORD id) {
    return Windows().Find(id);
}

} // namespace Platform
