#pragma once
// The program's browser control comes from a library of its own, "talvora_webview" beside the
// program, loaded by name when the first control is built (after the main window's first paint),
// so that the web engine's libraries and their OpenGL set-up stay out of the program's start.

#include "TWebBrowser.h"

#include <filesystem>

class QWidget;

// The library's entry: a new control owned by `owner`.
extern "C" __attribute__((visibility("default"))) TWebBrowser*
TalvoraWebView_NewControl(QWidget* owner);

namespace WebViewLibrary {

// The library's plain name.
inline constexpr const char* kName = "talvora_webview";

// A control of the library beside the program. Without the library (the start-up has said so
// already) a control that only says the information pages cannot be shown.
TWebBrowser* NewControl(QWidget* owner);
// Loads the library from the file from now on (tests: the build's library).
void UseFile(const std::filesystem::path& file);

} // namespace WebViewLibrary
