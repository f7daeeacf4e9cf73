// talvora_sampledata <base-folder> [--edition N] [--tiny]
// Writes the synthetic sample data set of one edition (default 5) into the base folder, in place
// of the data set there.

#include "SampleDataSet.h"

#include <QGuiApplication>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>

int main(int argc, char** argv) {
    // Place names are drawn with fonts, which need a Qt application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    SampleData::Options options;
    const char* base = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--edition" && i + 1 < argc) {
            const std::string_view value = argv[++i];
            if (std::from_chars(value.data(), value.data() + value.size(), options.edition).ec !=
                std::errc()) {
                std::fprintf(stderr, "Keine Nummer einer Ausgabe: %s\n", argv[i]);
                return 2;
            }
        } else if (arg == "--tiny") {
            options.tiny = true;
        } else if (!base && !arg.starts_with("--")) {
            base = argv[i];
        } else {
            base = nullptr;
            break;
        }
    }
    if (!base) {
        std::fprintf(stderr, "Aufruf: %s <Basisordner> [--edition 1|2|3|5] [--tiny]\n", argv[0]);
        return 2;
    }
    try {
        const auto files = SampleData::BuildSampleDataSet(base, options);
        std::printf("%zu Dateien der Ausgabe %d in %s geschrieben\n", files.size(), options.edition,
                    base);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
