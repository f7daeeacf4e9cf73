/*
 * Builds the data set's folder names as Windows path texts and turns such texts back into files.
 * The base comes from Modul::Basis while an instance exists, otherwise from the folder above the
 * program's own. Path texts are ANSI with backslashes, file-system paths UTF-8 with slashes, and
 * the two converters near the end bridge them.
 */
#include "Paths.h"

#include "Basis.h"

#include "platform/DataPathResolver.h"
#include "platform/Text.h"
#include "util/PathNameString.h"

#include <QCoreApplication>

namespace Singletons {

std::string HelpBaseDir;

namespace {
std::string BasePath() {
    if (const Modul::Basis* basis = Modul::Basis::Instance())
        return basis->BasePath();
    return ParentOfProgramFolder(ProgramFileText());
}

// Has to pick the same source as BasePath, since File cuts off the one and resolves below the
// other.
std::filesystem::path BaseFolder() {
    if (const Modul::Basis* basis = Modul::Basis::Instance())
        return basis->BaseFolder();
    return FileSystemPath(ParentOfProgramFolder(ProgramFileText()));
}

// The text up to and including its last backslash.
std::string FolderOf(const std::string& text) {
    const size_t slash = text.rfind('\\');
    return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}
} // namespace

Paths& Paths::Instance() {
    static Paths paths;
    return paths;
}

std::string Paths::GetProgramDir() const {
    return FolderOf(ProgramFileText());
}

std::string Paths::GetDataDir() const {
    return BasePath() + "DATEN\\";
}

std::string Paths::GetMapDir() const {
    return BasePath() + "KARTEN\\";
}

std::string Paths::GetPictureDir() const {
    return BasePath() + "BILDER\\";
}

std::string Paths::GetSymbolDir() const {
    return BasePath() + "SYMBOLE\\";
}

std::string Paths::ResolveMapPath(const std::string& name) const {
    PathNameString path(name);
    path.Combine(PathNameString(GetMapDir()));
    return path.Text();
}

std::optional<std::filesystem::path> Paths::File(const std::string& text) const {
    const Platform::DataPathResolver resolver(BaseFolder());
    const std::string base = BasePath();
    // With the base "C:\Daten\", the text "c:\daten\KARTEN\x.VSK" reaches the resolver as
    // "KARTEN\x.VSK".
    if (text.size() >= base.size() && Platform::EqualsNoCase(text.substr(0, base.size()), base))
        return resolver.Resolve(text.substr(base.size()));
    return resolver.Resolve(text);
}

std::string ParentOfProgramFolder(const std::string& programFile) {
    std::string folder = FolderOf(programFile);
    // Without its last backslash, "C:\Prog\Bin" is cut one level higher by the second FolderOf,
    // giving "C:\Prog\".
    if (!folder.empty())
        folder.pop_back();
    folder = FolderOf(folder);
    // For "C:\x.exe" the second cut sees only "C:" and finds no backslash, so the root stands in.
    return folder.empty() ? "\\" : folder;
}

std::string WindowsPathText(const std::filesystem::path& path) {
    QString text = QString::fromStdString(path.string());
    text.replace('/', '\\');
    return Platform::ToAnsi(text);
}

std::filesystem::path FileSystemPath(const std::string& text) {
    QString native = Platform::FromAnsi(text);
    native.replace('\\', '/');
    return std::filesystem::path(native.toStdString());
}

std::string ProgramFileText() {
    return WindowsPathText(QCoreApplication::applicationFilePath().toStdString());
}

} // namespace Singletons
