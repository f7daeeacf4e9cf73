#pragma once
// Pixels written straight onto the screen where a widget shows them, past the window's backing
// store. On X the backing store is flushed through shared memory, and the next paint over a
// flushed part waits for the display server to have read it: a small mark moved many times a
// second pays that wait on every move. A put of a few pixels through the connection waits for
// nothing.
//
// What is written this way is not in the window's backing store: where the window system shows
// the backing store again without a paint, it shows what was painted there before. The caller
// repaints those parts through the ordinary paint soon after (see TVaskWindow::ShowNow).
//
// Also here, as it goes through the same connection: sending what was asked of the window system
// so far, without waiting for an answer.

class QImage;
class QPoint;
class QRect;
class QWidget;

namespace Platform {

// Writes `source` of a 32-bit RGB image at `at` (widget coordinates) onto the screen and sends it
// without waiting. False, with nothing written, where that cannot be done: not on X, a hidden or
// unexposed widget, a scaled screen, a window of another pixel layout, or a part of the rectangle
// outside the widget or under another widget.
bool WriteToScreen(QWidget& widget, const QImage& image, const QRect& source, const QPoint& at);

// Sends the requests made of the window system so far without waiting for its answer. On X they
// otherwise wait in the connection for the next request that needs an answer.
void SendToWindowSystemNow();

} // namespace Platform
