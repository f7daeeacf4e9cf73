#pragma once
// Every message box and every file, colour, font and print dialog of the system goes through
// one replaceable service. The default shows Qt's dialogs; tests install a double that answers,
// so no test ever waits on a person.

#include "DeviceContext.h"
#include "WinTypes.h"

#include <QString>
#include <QStringList>

#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace Platform {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    QString caption;
    QString text;
    MsgButtons buttons = MsgButtons::Ok;
    MsgIcon icon = MsgIcon::None;
};

struct FileRequest {
    enum class Kind { Open, Save };
    Kind kind = Kind::Open;
    QString title;
    // As the system writes filters: "Beschreibung|*.a;*.b|Alle Dateien|*.*".
    QString filter;
    int filterIndex = 1; // 1-based
    QString initialDir;
    QString fileName;
    // Without the dot. When set, a name typed without an extension gets the chosen filter's (the
    // first pattern's), or this one under a filter that names none.
    QString defaultExt;
    bool multiple = false; // open dialogs: several files may be chosen
};

struct FileAnswer {
    QString path; // the first chosen file
    int filterIndex = 1;
    QStringList paths; // every chosen file, when several could be chosen
};

class PromptService {
public:
    virtual ~PromptService() = default;
    virtual MsgResult Message(const MessageRequest& request) = 0;
    virtual std::optional<FileAnswer> File(const FileRequest& request) = 0;
    virtual std::optional<COLORREF> Color(COLORREF initial) = 0;
    virtual std::optional<FontSpec> Font(const FontSpec& initial) = 0;
    // Lets the user set up the printer; false when cancelled.
    virtual bool Print(QPrinter& printer) = 0;
    // Runs a modal dialog of the system's own and answers its result code; the default runs it
    // with exec().
    virtual int Dialog(QDialog& dialog);
    // The short warning sound of a refused input; the platform's default beep.
    virtual void Beep();
};

// The service in use; Qt's dialogs unless a caller installed another.
PromptService& Prompts();
// Installs a service (not owned) and answers the one it replaces; null restores the default.
PromptService* SetPrompts(PromptService* service);

// The warning sound through the service in use.
void MessageBeep();

// Shorthand for the common message box.
MsgResult ShowMessage(const QString& caption, const QString& text,
                      MsgButtons buttons = MsgButtons::Ok, MsgIcon icon = MsgIcon::None);

// Qt's dialogs, parented to the active window. A file dialog asked without a folder opens in
// the folder of the last file chosen in one, or before any in the start folder.
class QtPromptService : public PromptService {
public:
    // The folder the first file dialog opens in (the program sets its data folder).
    static void SetFileStartFolder(const QString& folder);

    MsgResult Message(const MessageRequest& request) override;
    std::optional<FileAnswer> File(const FileRequest& request) override;
    std::optional<COLORREF> Color(COLORREF initial) override;
    std::optional<FontSpec> Font(const FontSpec& initial) override;
    bool Print(QPrinter& printer) override;

    // "A|*.a;*.b|B|*.c" as Qt's name filters ("A (*.a *.b)", "B (*.c)"); "*.*" becomes "*",
    // which also shows the files without a dot.
    static QStringList NameFilters(const QString& systemFilter);
    // The 1-based position of the filter that Qt's dialog reports as chosen, in the system's
    // filter; 0 when it is none of them.
    static int FilterPosition(const QString& systemFilter, const QString& shown);
};

} // namespace Platform
