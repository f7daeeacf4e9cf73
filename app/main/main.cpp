// The program Talvora.

#include "startup/appinit/AppInitModule.h"
#include "startup/appinit/ProgramLibraries.h"

#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

// Qt aborts with a message about its platform plug-ins when it finds no display; the program
// looks first: a platform named explicitly, or an X11 or Wayland display to connect to.
bool DisplayAvailable() {
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fputs("Talvora braucht eine grafische Anzeige (X11 oder Wayland) und kann ohne sie "
                   "nicht starten.\n",
                   stderr);
        return 1;
    }
    AppInit::TalvoraApplication app(argc, argv);
    // Once the main window shows: a library loaded by name that the build or installation left
    // out only takes away what it shows, so the program says which.
    QTimer::singleShot(0, [] {
        AppInit::WarnOfMissingProgramLibraries(
            QCoreApplication::applicationDirPath().toStdString());
    });
    return AppInit::RunTalvora(std::vector<std::string>(argv, argv + argc));
}
