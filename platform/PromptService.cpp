#include "PromptService.h"

#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

namespace Platform {

namespace {
PromptService* g_installed = nullptr;

QtPromptService& DefaultService() {
    static QtPromptService service;
    return service;
}
} // namespace

PromptService& Prompts() {
    return g_installed ? *g_installed : DefaultService();
}

PromptService* SetPrompts(PromptService* service) {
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
    QMessageBox box(QApplication::activeWindow());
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
    for (const Choice& c : choices)
        box.button(c.button)->setText(QString::fromUtf8(c.text));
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
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // "*.*" means every file here too, also the files without a dot.
        for (QString& pattern : patterns)
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(QLatin1Char(' ')));
    }
    return out;
}

namespace {

// Where a file dialog without a folder of its own opens: the last chosen file's folder, at first
// the start folder; never the folder the program was started from.
QString& FileFolder() {
    static QString folder;
    return folder;
}

} // namespace

void QtPromptService::SetFileStartFolder(const QString& folder) {
    FileFolder() = folder;
}

std::optional<FileAnswer> QtPromptService::File(const FileRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), request.title,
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
    if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.filterIndex - 1]);
    if (!request.defaultExt.isEmpty())
        dialog.setDefaultSuffix(request.defaultExt);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    FileFolder() = QFileInfo(dialog.selectedFiles().first()).absolutePath();
    return FileAnswer{dialog.selectedFiles().first(),
                      static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1,
                      request.multiple ? dialog.selectedFiles() : QStringList()};
}

std::optional<COLORREF> QtPromptService::Color(COLORREF initial) {
    const QColor c = QColorDialog::getColor(ToQColor(initial), QApplication::activeWindow());
    if (!c.isValid())
        return std::nullopt;
    return ToColorRef(c);
}

std::optional<FontSpec> QtPromptService::Font(const FontSpec& initial) {
    QFont font(initial.family);
    if (initial.pointSize > 0)
        font.setPointSize(initial.pointSize);
    else
        font.setPixelSize(initial.pixelHeight);
    font.setBold(initial.bold);
    font.setItalic(initial.italic);
    font.setUnderline(initial.underline);
    QFontDialog dialog(font, QApplication::activeWindow());
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Qt's font dialog asks no colour: a button beside its own asks it.
    COLORREF colour = initial.colour;
    auto* colourButton = new QPushButton(QStringLiteral("&Farbe..."), &dialog);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        buttons->addButton(colourButton, QDialogButtonBox::ActionRole);
    QObject::connect(colourButton, &QPushButton::clicked, &dialog, [&dialog, &colour] {
        const QColor c = QColorDialog::getColor(ToQColor(colour), &dialog);
        if (c.isValid())
            colour = ToColorRef(c);
    });
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QFont chosen = dialog.selectedFont();
    FontSpec spec = initial;
    spec.family = chosen.family();
    if (chosen.pixelSize() > 0)
        spec.pixelHeight = chosen.pixelSize();
    else
        spec.pixelHeight = qRound(chosen.pointSizeF() * 96.0 / 72.0);
    spec.pointSize = chosen.pointSize() > 0 ? chosen.pointSize() : qRound(spec.pixelHeight * 0.75);
    spec.bold = chosen.bold();
    spec.italic = chosen.italic();
    spec.underline = chosen.underline();
    spec.colour = colour;
    return spec;
}

int PromptService::Dialog(QDialog& dialog) {
    return dialog.exec();
}

bool QtPromptService::Print(QPrinter& printer) {
    QPrintDialog dialog(&printer, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted;
}

} // namespace Platform
