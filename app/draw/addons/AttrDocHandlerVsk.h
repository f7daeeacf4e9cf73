#pragma once
// Map files attached to drawn elements open in the shared picture window instead of the desktop's
// program.

#include <string>

class PictureWindowView;

namespace Modul::ZeichnenV3::AttrDocHandler_VSK {

// Takes a path ending in ".vsk" (any case): the handler's own view shows it, captioned with the
// path, in the picture window. False for any other path, which goes on to the desktop.
bool Open(const std::string& path);

// The handler's view.
PictureWindowView& View();

// Adds Open to the drawing module's document handlers; the module must exist.
void Register();

} // namespace Modul::ZeichnenV3::AttrDocHandler_VSK
