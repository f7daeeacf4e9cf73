/*
 * Compares a fixed table of libraries with the files in a folder and gathers the absent ones into
 * a single warning.
 */
#include "ProgramLibraries.h"

#include "platform/LibraryLoader.h"
#include "platform/PromptService.h"

#include <QString>

namespace AppInit {

namespace {

struct ProgramLibrary {
    const char* name;
    const char* withoutIt; // what the user misses
};

// The second text is decoded with fromUtf8, so it has to be UTF-8.
constexpr ProgramLibrary kLibraries[] = {
    {"VaskManyLayers", "die Ebenen der Karten in der Ebenenauswahl"},
    {"VSK_Overlay", "das \u00dcberblenden von Karten"},
    {"Vaskview32_TIFF", "Karten im TIFF-Format"},
    {"talvora_webview", "die Informationsseiten"},
};

} // namespace

void WarnOfMissingProgramLibraries(const std::filesystem::path& programFolder) {
    QString list;
    for (const ProgramLibrary& library : kLibraries) {
        const std::string file = Platform::LibraryLoader::FileName(library.name);
        std::error_code error;
        // Tests only that the file exists, not that it loads. With the error_code a path that
        // can't be examined doesn't throw but is listed as missing.
        if (!std::filesystem::is_regular_file(programFolder / file, error))
            list += QStringLiteral("\n%1 (%2)")
                        .arg(QString::fromStdString(file), QString::fromUtf8(library.withoutIt));
    }
    if (list.isEmpty())
        return;
    // Both values go into one arg call, which replaces them in a single pass, so a "%2" inside the
    // folder name isn't taken for a placeholder.
    Platform::ShowMessage(
        QStringLiteral("Talvora"),
        QStringLiteral("Im Programmordner \u201e%1\u201c fehlen Programmbibliotheken. Ohne sie "
                       "fehlt Talvora:\n%2\n\nBitte bauen oder installieren Sie das Programm "
                       "vollst\u00e4ndig.")
            .arg(QString::fromStdString(programFolder.string()), list),
        Platform::MsgButtons::Ok, Platform::MsgIcon::Warning);
}

} // namespace AppInit
