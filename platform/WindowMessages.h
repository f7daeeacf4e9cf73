#pragma once
// Window messages posted from other threads (the GPS receiver's "new position"): a window that
// wants them registers its object and hands the id to the sender; a post becomes a
// WindowMessageEvent delivered on the object's thread. One registry for the program and its
// libraries.

#include <QEvent>

#include <cstdint>

class QObject;

namespace Platform {

class WindowMessageEvent : public QEvent {
public:
    WindowMessageEvent(uint32_t message, uintptr_t wParam, intptr_t lParam);
    static QEvent::Type EventType();

    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

// Registers the object as a message window; its id, never 0.
uint32_t RegisterMessageWindow(QObject* window);
// Ends the registration, before the object is destroyed; posts to the id find nothing afterwards.
void UnregisterMessageWindow(uint32_t id);
// Posts the message to the window with the id, from any thread; false when no window has it.
bool PostWindowMessage(uint32_t window, uint32_t message, uintptr_t wParam = 0,
                       intptr_t lParam = 0);

} // namespace Platform
