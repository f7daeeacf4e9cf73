/*
 * Puts the program's questions to the user through Qt dialogs, behind one service that can be
 * replaced. Callers go through Prompts(), which yields the service set by SetPrompts or else a
 * shared QtPromptService. The Qt methods open their dialog over the owner in force or the active
 * window, wait for it to close and turn its outcome into plain values; file, colour and font
 * questions answer nothing when cancelled. File filters arrive as description and pattern pairs
 * separated by '|', and positions among them count from 1, with 0 for none.
 */
#include "PromptService.h"

#include "DialogOwner.h"
#include "FontChoiceDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

namespace Platform {

namespace {
// Null stands for the default service. The object is never deleted here, so whoever installs one
// keeps it alive until it is replaced.
PromptService* g_installed = nullptr;

// The parent of the service's own dialogs: the owner in force, else the active window.
QWidget* DialogParent() {
    QWidget* owner = CurrentDialogOwner();
    return owner ? owner : QApplication::activeWindow();
}

// Qt centres a dialog on its parent's top-level window; an owner inside it is nearer.
void CentreOnOwner(QWidget& dialog) {
    // With no owner in force Qt's own placement stands, even when the active window is the parent.
    if (QWidget* owner = CurrentDialogOwner())
        CentreOn(dialog, *owner);
}

QtPromptService& DefaultService() {
    static QtPromptService service;
    return service;
}
} // namespace

PromptService& Prompts() {
    return g_installed ? *g_installed : DefaultService();
}

PromptService* SetPrompts(PromptService* service) {
    // The old pointer goes back to the caller, who can install a service for a while and then
    // restore the former one. It may be null, and passing null again brings back the default.
    PromptService* old = g_installed;
    g_installed = service;
    return old;
}

void PromptService::Beep() {
    QApplication::beep();
}

void MessageBeep() {
    Prompts().Beep();
}

MsgResult ShowMessage(const QString& caption, const QString& text, MsgButtons buttons,
                      MsgIcon icon) {
    return Prompts().Message(MessageRequest{caption, text, buttons, icon});
}

MsgResult QtPromptService::Message(const MessageRequest& request) {
    QMessageBox box(DialogParent());
    box.setWindowTitle(request.caption);
    box.setText(request.text);
    switch (request.icon) {
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::None:
        break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        MsgResult result;
        const char* text;
    };
    // Each row ties a button to its answer and its German label, so the same list creates the
    // buttons, labels them and translates the pressed one back.
    std::vector<Choice> choices;
    switch (request.buttons) {
    case MsgButtons::Ok:
        choices = {{QMessageBox::Ok, MsgResult::Ok, "OK"}};
        break;
    case MsgButtons::OkCancel:
        choices = {{QMessageBox::Ok, MsgResult::Ok, "OK"},
                   {QMessageBox::Cancel, MsgResult::Cancel, "Abbrechen"}};
        break;
    case MsgButtons::YesNo:
        choices = {{QMessageBox::Yes, MsgResult::Yes, "&Ja"},
                   {QMessageBox::No, MsgResult::No, "&Nein"}};
        break;
    case MsgButtons::YesNoCancel:
        choices = {{QMessageBox::Yes, MsgResult::Yes, "&Ja"},
                   {QMessageBox::No, MsgResult::No, "&Nein"},
                   {QMessageBox::Cancel, MsgResult::Cancel, "Abbrechen"}};
        break;
    case MsgButtons::RetryCancel:
        choices = {{QMessageBox::Retry, MsgResult::Retry, "&Wiederholen"},
                   {QMessageBox::Cancel, MsgResult::Cancel, "Abbrechen"}};
        break;
    case MsgButtons::AbortRetryIgnore:
        choices = {{QMessageBox::Abort, MsgResult::Abort, "&Abbrechen"},
                   {QMessageBox::Retry, MsgResult::Retry, "&Wiederholen"},
                   {QMessageBox::Ignore, MsgResult::Ignore, "&Ignorieren"}};
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    // The buttons exist only once setStandardButtons has run; before that button() would return
    // null.
    for (const Choice& c : choices)
        box.button(c.button)->setText(QString::fromUtf8(c.text));
    // Centring comes after text, icon and buttons, because CentreOn sizes a box that has no size
    // yet by its content.
    CentreOnOwner(box);
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    for (const Choice& c : choices)
        if (c.button == pressed)
            return c.result;
    // Closing the box counts as its cancelling answer.
    return request.buttons == MsgButtons::Ok      ? MsgResult::Ok
           : request.buttons == MsgButtons::YesNo ? MsgResult::No
                                                  : MsgResult::Cancel;
}

QStringList QtPromptService::NameFilters(const QString& systemFilter) {
    QStringList out;
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    // Parts are taken in pairs, and the bound i + 1 drops a last description that has no patterns.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file here too, also the files without a dot.
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        // "Bilder|*.bmp;*.png" becomes "Bilder (*.bmp *.png)". Both texts go into one arg call, so
        // a "%2" inside a description is not replaced.
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return out;
}

int QtPromptService::FilterPosition(const QString& systemFilter, const QString& shown) {
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    const QStringList filters = NameFilters(systemFilter);
    // Filter i has its description at part 2 * i, as NameFilters drops no pair in between. The
    // first match wins, so of two filters shown by the same description the earlier position is
    // answered.
    for (qsizetype i = 0; i < filters.size(); ++i)
        // With its details hidden a filter shows, and is reported as, its description alone.
        if (shown == filters[i] || shown == parts[i * 2].simplified())
            return static_cast<int>(i) + 1;
    return 0;
}

namespace {
// The extension of the filter's first pattern ("*.qnt;*.q" gives "qnt"); the fallback when that
// pattern names none ("*", "*.*").
QString FilterExtension(const QString& systemFilter, int position, const QString& fallback) {
    const QStringList parts = systemFilter.split(QLatin1Char('|'));
    // Position 1 has its patterns at part 1 and position 2 at part 3. Position 0 or one past the
    // end takes the fallback.
    const qsizetype index = qsizetype{position} * 2 - 1;
    if (position < 1 || index >= parts.size())
        return fallback;
    const QString pattern = parts[index].section(QLatin1Char(';'), 0, 0);
    // Everything after the first dot counts, so "*.tar.gz" gives "tar.gz". Wildcards left in that
    // rest make it useless as a suffix and lead to the fallback.
    const QString extension = pattern.section(QLatin1Char('.'), 1);
    if (!pattern.startsWith(QLatin1String("*.")) || extension.isEmpty() ||
        extension.contains(QLatin1Char('*')) || extension.contains(QLatin1Char('?')))
        return fallback;
    return extension;
}
} // namespace

namespace {

// Where a file dialog without a folder of its own opens: the last chosen file's folder, at first
// the start folder; never the folder the program was started from.
QString& FileFolder() {
    // One folder for the whole process, shared by all QtPromptService objects. It is empty until a
    // start folder is set or a file is chosen.
    static QString folder;
    return folder;
}

} // namespace

void QtPromptService::SetFileStartFolder(const QString& folder) {
    FileFolder() = folder;
}

std::optional<FileAnswer> QtPromptService::File(const FileRequest& request) {
    // A folder named in the request goes before the remembered one.
    QFileDialog dialog(DialogParent(), request.title,
                       request.initialDir.isEmpty() ? FileFolder() : request.initialDir);
    dialog.setAcceptMode(request.kind == FileRequest::Kind::Save ? QFileDialog::AcceptSave
                                                                 : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.kind == FileRequest::Kind::Save ? QFileDialog::AnyFile
                       : request.multiple                      ? QFileDialog::ExistingFiles
                                                               : QFileDialog::ExistingFile);
    const QStringList filters = NameFilters(request.filter);
    // The filter texts name their patterns themselves; Qt's own copy of them is not shown again.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters(filters);
    // An index outside the filter list leaves this at 0, so the suffix below starts as the default
    // extension until the user picks a filter.
    int position = 0;
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size()) {
        position = request.filterIndex;
        dialog.selectNameFilter(filters[position - 1]);
    }
    // A name typed without an extension gets the chosen filter's, as the default extension of a
    // Windows file dialog follows the filter; the default extension itself for a filter without.
    if (!request.defaultExt.isEmpty()) {
        dialog.setDefaultSuffix(FilterExtension(request.filter, position, request.defaultExt));
        // The handler keeps the suffix in step when the user changes the filter. Its captured
        // references hold because the connection ends with the dialog, which is destroyed before
        // the caller's request.
        QObject::connect(
            &dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, &request](const QString& shown) {
                dialog.setDefaultSuffix(FilterExtension(
                    request.filter, FilterPosition(request.filter, shown), request.defaultExt));
            });
    }
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // Only an accepted dialog moves the remembered folder, and it does so even if the request
    // named a folder of its own.
    FileFolder() = QFileInfo(dialog.selectedFiles().first()).absolutePath();
    // The first file is filled in for each kind of request; the full list is filled only when
    // several files were allowed.
    return FileAnswer{dialog.selectedFiles().first(),
                      FilterPosition(request.filter, dialog.selectedNameFilter()),
                      request.multiple ? dialog.selectedFiles() : QStringList()};
}

std::optional<COLORREF> QtPromptService::Color(COLORREF initial) {
    const QColor c = QColorDialog::getColor(ToQColor(initial), DialogParent());
    // Cancelling yields an invalid colour, which keeps it distinct from a chosen black.
    if (!c.isValid())
        return std::nullopt;
    return ToColorRef(c);
}

std::optional<FontSpec> QtPromptService::Font(const FontSpec& initial) {
    FontChoiceDialog dialog(initial, DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // exec() only hides the dialog when it ends, so its widgets can still be read here.
    return dialog.Chosen();
}

int PromptService::Dialog(QDialog& dialog) {
    // The caller's dialog runs as it stands: it gets no parent or place here, and the answer is
    // exec()'s own result code.
    return dialog.exec();
}

bool QtPromptService::Print(QPrinter& printer) {
    // The dialog works on the caller's printer and writes the accepted choices into it, so the
    // true answer means the printer is set up for the job.
    QPrintDialog dialog(&printer, DialogParent());
    CentreOnOwner(dialog);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace Platform
