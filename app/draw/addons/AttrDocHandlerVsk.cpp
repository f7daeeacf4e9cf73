/*
 * Routes attached files by their ending: a matching path is loaded into one shared view, which is
 * then activated and refreshed, and any other path is declined.
 */
#include "AttrDocHandlerVsk.h"

#include "PictureWindowView.h"

#include "draw/module/ZeichnenV3.h"

#include <QString>

namespace Modul::ZeichnenV3::AttrDocHandler_VSK {

PictureWindowView& View() {
    // Created on first use and kept until the program ends, so each opened file replaces the
    // source of the one before.
    static PictureWindowView view;
    return view;
}

bool Open(const std::string& path) {
    if (!QLatin1String(path.data(), static_cast<qsizetype>(path.size()))
             .endsWith(QLatin1String(".vsk"), Qt::CaseInsensitive))
        return false;
    PictureWindowView& view = View();
    view.SetSource(false, path, path);
    view.SetActive(true);
    view.Refresh();
    return true;
}

void Register() {
    if (Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance())
        module->AddDocumentHandler(&Open);
}

} // namespace Modul::ZeichnenV3::AttrDocHandler_VSK
