#pragma once
// The start-up: one routine builds the whole application in a fixed order before the event loop
// starts, and the program's entry around it.

#include <QApplication>
#include <QTranslator>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Modul {
class Basis;
}

namespace AppInit {

// The command-line arguments of the program, the program's name first; the drawing module reads
// its "-Zeichnen=" options from here.
extern std::vector<std::string> CommandLine;

// The address of the trails' online pages, the trail's name to follow.
std::string TrailOnlineBase();

// Builds the application on creation. The application object it creates lives as long as this
// module.
class TAppInitModule {
public:
    // `programFolder` stands in for the folder of the running program (tests); by default the
    // data location starts above the program's own folder.
    explicit TAppInitModule(std::optional<std::filesystem::path> programFolder = std::nullopt);
    ~TAppInitModule();

    Modul::Basis& Basis() const { return *basis_; }

private:
    void InitApp();

    std::optional<std::filesystem::path> programFolder_;
    std::unique_ptr<Modul::Basis> basis_;
};

// The application of the program: exceptions that escape an event handler end in a message box
// instead of ending the program, and Qt's own texts (context menus, standard dialogs) are German.
class TalvoraApplication : public QApplication {
public:
    TalvoraApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

private:
    QTranslator qtTexts_;
};

// The program after the application exists: keeps the arguments, runs the start-up and then the
// event loop; 0 at once when the start-up was terminated. An exception that escapes the start-up
// is shown in a message box and ends the program with 0 as well.
int RunTalvora(const std::vector<std::string>& arguments,
               std::optional<std::filesystem::path> programFolder = std::nullopt);

} // namespace AppInit
