#include "AttributeDocuments.h"

#include "draw/module/ZeichnenV3.h"

#include "frame/Paths.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QDesktopServices>
#include <QMimeDatabase>

#include <unistd.h>

#include <filesystem>

namespace UD4::Attribute {

namespace {

namespace fs = std::filesystem;

// Programs, scripts and desktop entries, which the desktop's opener would run.
bool IsRunnable(const fs::path& file) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QString::fromStdString(file.string()));
    static const char* const kRunnable[] = {
        "application/x-executable",     "application/x-sharedlib",
        "application/x-pie-executable", "application/x-shellscript",
        "application/x-desktop",        "application/x-ms-dos-executable",
        "application/x-msdownload",     "application/x-ms-shortcut",
        "application/x-perl",           "text/x-python",
        "application/x-ruby",           "application/javascript",
    };
    for (const char* name : kRunnable)
        if (type.inherits(QString::fromLatin1(name)))
            return true;
    const QString icon = type.genericIconName();
    return icon == QLatin1String("application-x-executable") ||
           icon == QLatin1String("text-x-script");
}

bool IsReadableFile(const fs::path& file) {
    std::error_code error;
    return fs::is_regular_file(file, error) && ::access(file.c_str(), R_OK) == 0;
}

} // namespace

std::function<bool(const QUrl&)> DesktopOpener = &QDesktopServices::openUrl;

bool NamesReadableFile(const std::string& path) {
    return !path.empty() && IsReadableFile(Singletons::FileSystemPath(path));
}

void OpenDocument(const std::string& path) {
    const Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    if (module && module->OpenDocument(path))
        return;
    const fs::path file = Singletons::FileSystemPath(path);
    if (IsReadableFile(file) && !IsRunnable(file) &&
        DesktopOpener(QUrl::fromLocalFile(QString::fromStdString(file.string()))))
        return;
    Platform::ShowMessage(Platform::FromAnsi(path),
                          QStringLiteral("Dokument konnte nicht geöffnet werden"),
                          Platform::MsgButtons::Ok, Platform::MsgIcon::Error);
}

} // namespace UD4::Attribute
