#pragma once
// What the targets that drive the program's pages share: a data set folder of the process, the
// application with its application object, the end of each input, and a paint event onto an image.

#include "FuzzMemory.h"
#include "frame/Basis.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"

#include <QApplication>
#include <QEvent>
#include <QImage>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace FuzzPages {

// The data set folder of this process, with its DATEN folder made by Start.
inline std::filesystem::path Folder(const std::string& target) {
    return std::filesystem::temp_directory_path() / (target + "_" + std::to_string(getpid()));
}

// The application (offscreen) and the application object over the folder; both stay for the
// run. With `plainTables` the tables are read without a codeword, so that the fuzzer sees
// their pages' structure.
inline void Start(int* argc, char*** argv, const std::filesystem::path& folder, bool plainTables) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (plainTables)
        qputenv("TALVORA_DB_CODEWORD", "");
    static auto* application = new QApplication(*argc, *argv);
    static auto* basis = new Modul::Basis;
    static_cast<void>(application);
    basis->SetSingleInstanceApp(false);
    basis->SetBaseFolder(folder);
    std::filesystem::create_directories(folder / "DATEN");
}

// Declared first in an input's run, so that it ends last: delivers what the input's widgets left
// posted and deletes the objects they left for deletion, as the event loop does between two user
// actions. Without an event loop both would pile up from input to input.
struct InputScope {
    InputScope() = default;
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
    ~InputScope() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Gauss-Krueger metres near the usual range onto a 200 x 150 image.
class ImageEvent : public MapEventInfo {
public:
    explicit ImageEvent(QImage& image) : dc_(image) {
        handler = Handler::Paint;
        canvas = &dc_;
    }
    QRect GetClientRect() const override { return QRect(0, 0, 200, 150); }
    bool TransformCoords(const Coord& from, Coord& to) const override {
        to = Coord{VSK_KIND_CLIENTPIXEL, 0, (from.y - 3500000) / 10, (5400000 - from.x) / 10};
        return true;
    }

private:
    Platform::ImageDeviceContext dc_;
};

} // namespace FuzzPages

// fontconfig keeps a few bytes of its set-up to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
