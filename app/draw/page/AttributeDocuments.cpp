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
bool IsRunnable(const QMimeType& type) {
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

// Types the desktop shows in a viewer: texts, pictures, sound, films, PDF and office documents.
// A type outside this list may be a program in disguise (a Java archive, a launcher written in
// XML, a self-running image), so it opens only when the user agrees. Types are matched by their
// own names: many launchers count as text by inheritance.
bool IsViewable(const QMimeType& type) {
    static const char* const kViewable[] = {
        "application/pdf",    "application/postscript",   "application/rtf",
        "application/msword", "application/vnd.ms-excel", "application/vnd.ms-powerpoint",
    };
    for (const char* name : kViewable)
        if (type.name() == QLatin1String(name))
            return true;
    static const char* const kViewablePrefixes[] = {
        "text/",
        "image/",
        "audio/",
        "video/",
        "application/vnd.oasis.opendocument.",
        "application/vnd.openxmlformats-officedocument.",
    };
    for (const char* prefix : kViewablePrefixes)
        if (type.name().startsWith(QString::fromLatin1(prefix)))
            return true;
    return false;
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
    const QString name = QString::fromStdString(file.string());
    if (IsReadableFile(file)) {
        const QMimeType type = QMimeDatabase().mimeTypeForFile(name);
        if (!IsRunnable(type)) {
            if (!IsViewable(type) &&
                Platform::ShowMessage(
                    Platform::FromAnsi(path),
                    QStringLiteral("Die Datei ist kein Dokument, das nur angezeigt wird, und "
                                   "könnte ein Programm starten.\n\nSoll sie trotzdem geöffnet "
                                   "werden?"),
                    Platform::MsgButtons::YesNo,
                    Platform::MsgIcon::Warning) != Platform::MsgResult::Yes)
                return;
            if (DesktopOpener(QUrl::fromLocalFile(name)))
                return;
        }
    }
    Platform::ShowMessage(Platform::FromAnsi(path),
                          QStringLiteral("Dokument konnte nicht geöffnet werden"),
                          Platform::MsgButtons::Ok, Platform::MsgIcon::Error);
}

} // namespace UD4::Attribute
