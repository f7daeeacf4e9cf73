#pragma once
// The small modules around the information browser: the legend page with a browser control of
// its own, the about and help actions and the tool button that shows the product texts.

#include <QUrl>

#include <functional>
#include <string>

namespace Modul::LegendeHTML {
// The left-side data page at `pagePath`, showing "Legende/legende_oben.html".
void Create(const std::string& pagePath);
} // namespace Modul::LegendeHTML

namespace Modul::Help_AboutHTML {
// "&Hilfe|&Info": the about page in the information browser.
void Create();
} // namespace Modul::Help_AboutHTML

namespace Modul::Help_HelpHTML {
// "&Hilfe|&Inhalt" (also F1): the HTML help in the desktop's browser, or in the information
// browser when the desktop cannot open it.
void Create();
// The help's start page as a path text: "Hilfe\index.html" in the help folder, or in the
// program's folder when there is none.
std::string HelpIndexText();
// Opens a URL with the desktop's program (tests put a recorder in its place).
extern std::function<bool(const QUrl&)> OpenUrl;
} // namespace Modul::Help_HelpHTML

namespace Modul::Help_HelpCHM {
// "&Hilfe|&Inhalt" (also F1): the compiled help, through the compiled-help library; without a
// program for it, the HTML help in the information browser.
void Create();
// The compiled help's path text for the program's file: in the help folder when one is set,
// ".exe" replaced by ".chm" (appended to a name without it).
std::string HelpFileText(const std::string& programFile);
} // namespace Modul::Help_HelpCHM

namespace Modul::Button_Talvora {
// The tool button "Texte zur Talvora anzeigen": the tree of product texts and the browser.
void Create();
} // namespace Modul::Button_Talvora
