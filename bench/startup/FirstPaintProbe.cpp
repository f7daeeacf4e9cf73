// Preloaded into a Qt program (LD_PRELOAD) by firstpaint.py: when the program's window is first
// put on the screen it writes the moment (CLOCK_REALTIME, nanoseconds), the process's resident
// memory (KiB) and the window's size to the file TALVORA_FIRST_PAINT_MARK names. It learns of the
// flush from Qt's own painting log, which firstpaint.py turns on; the program needs no hook.

#include <QGuiApplication>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

QtMessageHandler previous = nullptr;
bool marked = false;

long ResidentKiB() {
    long kib = -1;
    if (FILE* status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1)
                break;
        std::fclose(status);
    }
    return kib;
}

void Mark() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long kib = ResidentKiB();
    QSize size;
    for (const QWindow* window : QGuiApplication::topLevelWindows())
        if (window->isVisible() &&
            window->width() * window->height() > size.width() * size.height())
            size = window->size();
    const char* path = std::getenv("TALVORA_FIRST_PAINT_MARK");
    if (FILE* out = path ? std::fopen(path, "w") : nullptr) {
        std::fprintf(out, "%lld %ld %d %d\n",
                     static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, kib,
                     size.width(), size.height());
        std::fclose(out);
    }
}

void Handler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (context.category && std::strcmp(context.category, "qt.widgets.painting") == 0) {
        if (!marked && message.startsWith(QLatin1String("Flushing"))) {
            marked = true;
            Mark();
        }
        return;
    }
    if (previous)
        previous(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
}

[[maybe_unused]] const bool installed = [] {
    previous = qInstallMessageHandler(Handler);
    return true;
}();

} // namespace
