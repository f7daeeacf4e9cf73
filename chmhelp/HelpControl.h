#pragma once
// The help control as the library reaches it. On this system the control is a stand-in: it keeps
// the initialisation itself and shows a help file by starting the desktop's program for .chm
// files, if there is one.

#include "Vask_CHM.h"

#include <optional>
#include <string>
#include <vector>

namespace VaskChm {

// The stand-in's entry: `file` is a UTF-8 path, or none.
uintptr_t HtmlHelp(const char* file, UINT command, uintptr_t data);

// The desktop's program for .chm files and its arguments before the file, from the default
// application of the help file's media type in the desktop's mimeapps.list files and
// mimeinfo.cache, as the freedesktop.org rules order them. Nothing when none is set or its
// desktop entry has no program.
std::optional<std::vector<std::string>> DesktopHandlerForChm();

// Starts the program with the arguments (no shell) and does not wait for it; false when it could
// not be started.
bool StartDetached(const std::vector<std::string>& arguments);

void SetTestHooks(VSK_CHM_FindHandler findHandler, VSK_CHM_CommandSeen commandSeen);

} // namespace VaskChm
