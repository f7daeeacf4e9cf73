#pragma once
// Work that may wait until a window is on the screen: it runs in the first turn of the event loop
// after the window first painted, so that building it does not hold up what the user sees first.

#include <functional>

class QWidget;

// Runs `work` in the event loop's turn after the window's first paint; at once in the next turn
// when the window is exposed already. Nothing runs when the window goes first.
void AfterFirstPaint(QWidget* window, std::function<void()> work);
