#pragma once
// What the topic pages of the landscape share: handlers that stop every exception at the
// boundary Qt cannot carry it across, and the window that owns the pages' dialogs.

#include "frame/Basis.h"
#include "frame/EscapedException.h"
#include "frame/MainWindow.h"

#include <exception>

namespace TopInfoPages {

// Runs the handler; an exception it throws (a dataset error) goes to the error box and the
// program goes on.
template <class Handler> void Guarded(Handler&& handler) {
    try {
        handler();
    } catch (...) {
        ShowEscapedException(std::current_exception());
    }
}

// The main window, the owner of the pages' dialogs; null while there is none.
inline QWidget* DialogOwner() {
    Modul::Basis* basis = Modul::Basis::Instance();
    return basis ? basis->MainWindow() : nullptr;
}

} // namespace TopInfoPages
