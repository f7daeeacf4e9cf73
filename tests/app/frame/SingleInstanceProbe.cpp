// A small program for the single-instance tests: starts like the real program with the title
// given as its argument, shows its window minimised, prints "ready", and prints "raised" once
// another start has brought the window back.

#include "frame/Basis.h"
#include "frame/MainWindow.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Modul::Basis basis;
    basis.SetAppTitle(argc > 1 ? argv[1] : "Probe");
    if (basis.Terminated())
        return 0;

    TMainWindow* window = basis.MainWindow();
    window->showMinimized();
    std::puts("ready");
    std::fflush(stdout);

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!(window->windowState() & Qt::WindowMinimized)) {
            std::puts("raised");
            std::fflush(stdout);
            poll.stop();
        }
    });
    poll.start(10);
    return app.exec();
}
