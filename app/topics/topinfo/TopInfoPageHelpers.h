#pragma once
// What the topic pages share: handlers that stop every exception at the boundary Qt cannot carry
// it across, the window that owns the pages' dialogs, and adding a page to the left side.

#include "TopInfoFrame.h"

#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/EscapedException.h"
#include "frame/MainWindow.h"

#include <QPointer>

#include <exception>
#include <string>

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

// Each time the page comes to front its frame, once made, shows the selected object's information
// page again. The frame pointer lives as long as the page.
inline void ShowInfoPageOnFront(DataPageInfo& info, const QPointer<TTopInfoFrame>& frame) {
    info.onShow = [&frame](DataPageInfo&) {
        if (frame)
            frame->ShowInfoPage(frame->GetShowInfo());
    };
}

// Adds the page to the left side of the page manager, when there is one.
inline void AddLeftPage(DataPageInfo& info, const std::string& pagePath) {
    info.side = DataPageInfo::kLeft;
    info.path = pagePath;
    if (BaseDataPageManager* pages = DataPageManager())
        pages->AddPage(info);
}

} // namespace TopInfoPages
