#pragma once
// The data folders of the data set, derived on every call from the base path of Modul::Basis.
// Path texts keep the Windows form the data set uses ("C:\Daten\KARTEN\x.VSK"); File turns such
// a text into a file below the data set's base folder.

#include <filesystem>
#include <optional>
#include <string>

namespace Singletons {

class Paths {
public:
    static Paths& Instance();

    // The program's folder with a trailing backslash.
    std::string GetProgramDir() const;
    std::string GetDataDir() const;    // base + "DATEN\"
    std::string GetMapDir() const;     // base + "KARTEN\"
    std::string GetPictureDir() const; // base + "BILDER\"
    std::string GetSymbolDir() const;  // base + "SYMBOLE\"

    // A map name as the data set writes it: a name with its own drive or network root stays as
    // it is, "\x" takes the root of the map folder, any other name is put into the map folder.
    std::string ResolveMapPath(const std::string& name) const;

    // The file a path text names. Below the base path it is found inside the base folder; any
    // other rooted name ("\Karten\x", "E:\x") is rooted at the base folder, which stands for the
    // CD's root. Names match without regard to case. Nothing for network names and for names
    // that lead out of the base folder.
    std::optional<std::filesystem::path> File(const std::string& text) const;

private:
    Paths() = default;
};

// Where the help files are when the data set is on a CD-ROM; empty means the program's folder.
extern std::string HelpBaseDir;

// "C:\Prog\Bin\Talvora.exe" -> "C:\Prog\": the folder above the program's folder.
std::string ParentOfProgramFolder(const std::string& programFile);

// A file-system path in the Windows form of the path texts, and back.
std::string WindowsPathText(const std::filesystem::path& path);
std::filesystem::path FileSystemPath(const std::string& text);

// The running program's file as a path text.
std::string ProgramFileText();

} // namespace Singletons
