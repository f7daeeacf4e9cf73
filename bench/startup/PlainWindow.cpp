// The reference of the start-up measure: a plain Qt main window with a menu bar and a status bar,
// of the size given on the command line (the program's main window's size), doing nothing else.
//   plain_qt_window <width> <height>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("&Karte"));
    window.setCentralWidget(new QLabel(QStringLiteral("Talvora")));
    window.statusBar()->showMessage(QStringLiteral("Bereit"));
    if (argc == 3)
        window.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    window.show();
    return QApplication::exec();
}
