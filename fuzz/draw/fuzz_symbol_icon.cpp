// Loads the input as a symbol icon file, as the symbol folder and drawing files do: an icon that
// comes out must hold a picture within the symbol size.

#include "draw/model/SymbolIcon.h"

#include <QtGlobal>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The image readers' complaints about broken input would only slow the run down.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path folder = std::filesystem::temp_directory_path();
    static const std::string name = "fuzz_symbol_icon_" + std::to_string(getpid()) + ".bmp";
    if (std::FILE* f = std::fopen((folder / name).c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    if (const auto icon = SymbolIcon::LoadFromFile(folder, name)) {
        const QImage& picture = icon->GetPicture();
        if (picture.isNull() || picture.width() > SymbolIcon::kMaxPictureSide ||
            picture.height() > SymbolIcon::kMaxPictureSide || icon->GetName() != name)
            std::abort();
    }
    return 0;
}
