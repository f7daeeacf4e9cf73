#pragma once
// The message box for an exception nobody caught: the application object shows every exception
// that escapes an event handler or the start-up this way, and code that has to stop one at a
// boundary Qt cannot carry it across (a slot run from a queued call, a thread) hands it here.

#include <exception>

// Shows the exception in an error box captioned with the application's title (its name while no
// application object exists): the text of a standard exception (Windows-1252), an empty text for
// anything else.
void ShowEscapedException(std::exception_ptr exception);
