/*
 * Lets the user edit attribute values in modal dialogs. EditorsInUse hands out the dialog-based
 * editors unless SetEditors has installed others. Each DialogEditors method fetches its kept
 * dialog, fills the frame with the caller's value, runs it and writes the result back only after
 * OK, so Cancel leaves the caller's variables as they were. Frames are reused between calls, so
 * whatever an earlier run left in them has to be set again before the dialog runs. Callers'
 * strings are ANSI and are converted on the way into and out of the widgets.
 */
#include "AttributeEditors.h"

#include "AttributeDocuments.h"
#include "draw/model/IconEditorFrame.h"
#include "draw/model/TreeAttrViews.h"

#include "forms/FrameDialog.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The line under an editor that says why OK is disabled; it keeps its room while empty.
QLabel* RefusalLabel(QWidget* frame) {
    auto* label = new QLabel(frame);
    label->setObjectName(QStringLiteral("lblRefusal"));
    label->setWordWrap(true);
    // Room for two lines, so a wrapped message does not push the buttons down when it appears.
    label->setMinimumHeight(2 * label->fontMetrics().lineSpacing());
    return label;
}

// OK and Cancel end the dialog that shows the frame.
QHBoxLayout* OkCancel(QWidget* frame, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton(QStringLiteral("OK"), frame);
    ok->setObjectName(QStringLiteral("btnOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Abbrechen"), frame);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // The dialog is looked up at the click, through the frame's window. In a window that is not a
    // QDialog the buttons do nothing.
    QObject::connect(ok, &QPushButton::clicked, frame, [frame] {
        if (auto* dialog = qobject_cast<QDialog*>(frame->window()))
            dialog->accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, frame, [frame] {
        if (auto* dialog = qobject_cast<QDialog*>(frame->window()))
            dialog->reject();
    });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// An editor's dialog with its frame, made on first use with the main window as owner, and
// made again when that owner has gone.
template <class Frame> struct EditorDialog {
    Frame& Get(const QString& caption, QSize size) {
        // The pointer turns null when the main window destroys the dialog. The frame is the
        // dialog's child and goes with it, so both are made anew together; the size counts only
        // then.
        if (!dialog) {
            const Modul::Basis* basis = Modul::Basis::Instance();
            dialog = new TFrameDialog(basis ? basis->MainWindow() : nullptr, caption);
            frame = new Frame(dialog);
            frame->resize(size);
            dialog->SetFrame(frame);
        }
        // Set on every call, since a kept dialog may be asked for with another caption.
        dialog->setWindowTitle(caption);
        return *frame;
    }
    bool Run() { return Platform::Prompts().Dialog(*dialog) == QDialog::Accepted; }

    QPointer<TFrameDialog> dialog;
    // Valid only while dialog is not null, so it is reached through Get.
    Frame* frame = nullptr;
};

// Not owned. Null means that the dialogs are used.
UD4::Attribute::Editors* g_installed = nullptr;

} // namespace

namespace UD4::Attribute {

Editors& EditorsInUse() {
    static DialogEditors dialogs;
    return g_installed ? *g_installed : dialogs;
}

// Returns the editors installed before, or null, so that a caller can put them back. Passing null
// returns to the dialogs.
Editors* SetEditors(Editors* editors) {
    Editors* old = g_installed;
    g_installed = editors;
    return old;
}

bool DialogEditors::EditString(const std::string& caption, std::string& text,
                               const Validator& validator) {
    static EditorDialog<TUD4_Attribute_StringEditorFrame> editor;
    TUD4_Attribute_StringEditorFrame& frame =
        editor.Get(Platform::FromAnsi(caption), QSize(300, 130));
    frame.SetCaption(Platform::FromAnsi(caption));
    // Setting the validator checks the text left from the last run; setText checks again if the
    // new text differs. Either way the OK button fits the value about to be shown.
    frame.SetValidator(validator);
    frame.ValueEdit->setText(Platform::FromAnsi(text));
    if (!editor.Run())
        return false;
    text = Platform::ToAnsi(frame.ValueEdit->text());
    return true;
}

bool DialogEditors::EditText(std::string& text) {
    static EditorDialog<TUD4_Attribute_TextEditorFrame> editor;
    TUD4_Attribute_TextEditorFrame& frame = editor.Get(QStringLiteral("Text"), QSize(320, 200));
    frame.TextMemo->setPlainText(Platform::FromAnsi(text));
    if (!editor.Run())
        return false;
    text = Platform::ToAnsi(frame.TextMemo->toPlainText());
    return true;
}

bool DialogEditors::EditIcon(uint32_t& token) {
    static EditorDialog<TUD4_Attribute_IconEditorFrame> editor;
    TUD4_Attribute_IconEditorFrame& frame =
        editor.Get(QStringLiteral("Bildsymbol"), QSize(625, 354));
    // Stays null if the token yields no icon, and the chooser then starts with none.
    const SymbolIcon::AbstractSI* icon = nullptr;
    IconFromToken(token, icon);
    // The chooser's icons are the set's, which hands them out for change.
    frame.SetCurrentIcon(const_cast<SymbolIcon::AbstractSI*>(icon));
    if (!editor.Run())
        return false;
    token = IconToken(frame.CurrentIcon());
    return true;
}

bool DialogEditors::EditCustom(std::string& name, std::string& value, bool& onlyExisting) {
    static EditorDialog<TUD4_Attribute_CustomEditorFrame> editor;
    TUD4_Attribute_CustomEditorFrame& frame =
        editor.Get(QStringLiteral("Benutzerdefinierte Eigenschaft"), QSize(380, 300));
    // The name and value go in, but onlyExisting is only a result: Setup clears its box, and for
    // an empty name also disables it, so a new attribute comes back with false.
    frame.Setup(name, value);
    if (!editor.Run())
        return false;
    name = Platform::ToAnsi(frame.AttrName->text());
    value = Platform::ToAnsi(frame.AttrValue->toPlainText());
    onlyExisting = frame.chkNoNewAttrs->isChecked();
    return true;
}

} // namespace UD4::Attribute

// --- String editor ---

TUD4_Attribute_StringEditorFrame::TUD4_Attribute_StringEditorFrame(QWidget* parent)
    : QWidget(parent), lblCaption(new QLabel(this)), ValueEdit(new QLineEdit(this)),
      lblRefusal(RefusalLabel(this)) {
    setObjectName(QStringLiteral("UD4_Attribute_StringEditorFrame"));
    ValueEdit->setObjectName(QStringLiteral("ValueEdit"));
    lblCaption->setBuddy(ValueEdit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblCaption);
    layout->addWidget(ValueEdit);
    layout->addWidget(lblRefusal);
    layout->addStretch(1);
    layout->addLayout(OkCancel(this, btnOK, btnCancel));
    // Connected after OkCancel has set btnOK, which Check uses.
    connect(ValueEdit, &QLineEdit::textChanged, this, [this] { Check(); });
}

void TUD4_Attribute_StringEditorFrame::SetValidator(UD4::Attribute::Editors::Validator validator) {
    validator_ = std::move(validator);
    Check();
}

void TUD4_Attribute_StringEditorFrame::SetCaption(const QString& caption) {
    lblCaption->setText(caption + QLatin1Char(':'));
}

void TUD4_Attribute_StringEditorFrame::Check() {
    // Without a validator any text is accepted. The validator sees the same ANSI conversion that
    // EditString returns, so the value checked is the value stored.
    const bool accepted = !validator_ || validator_(Platform::ToAnsi(ValueEdit->text()));
    btnOK->setEnabled(accepted);
    lblRefusal->setText(accepted
                            ? QString()
                            : QStringLiteral("Dieser Wert ist für die Eigenschaft nicht möglich."));
}

void TUD4_Attribute_StringEditorFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Check();
    // With the old value selected, typing replaces it at once.
    ValueEdit->selectAll();
    ValueEdit->setFocus();
}

// --- Text editor ---

TUD4_Attribute_TextEditorFrame::TUD4_Attribute_TextEditorFrame(QWidget* parent)
    : QWidget(parent), TextMemo(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("UD4_Attribute_TextEditorFrame"));
    TextMemo->setObjectName(QStringLiteral("TextMemo"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TextMemo, 1);
    layout->addLayout(OkCancel(this, btnOK, btnCancel));
}

// --- Custom editor ---

TUD4_Attribute_CustomEditorFrame::TUD4_Attribute_CustomEditorFrame(QWidget* parent)
    : QWidget(parent), lblName(new QLabel(QStringLiteral("&Name:"), this)),
      AttrName(new QLineEdit(this)), lblValue(new QLabel(QStringLiteral("&Wert:"), this)),
      AttrValue(new QPlainTextEdit(this)), lblRefusal(RefusalLabel(this)),
      btnAddDoc(new QPushButton(QStringLiteral("&Dokument anhängen"), this)),
      btnOpenDoc(new QPushButton(QStringLiteral("Dokument ö&ffnen"), this)),
      chkNoNewAttrs(new QCheckBox(QStringLiteral("Nur vorhandene Werte ändern"), this)) {
    setObjectName(QStringLiteral("UD4_Attribute_CustomEditorFrame"));
    AttrName->setObjectName(QStringLiteral("AttrName"));
    AttrValue->setObjectName(QStringLiteral("AttrValue"));
    btnAddDoc->setObjectName(QStringLiteral("btnAddDoc"));
    btnOpenDoc->setObjectName(QStringLiteral("btnOpenDoc"));
    chkNoNewAttrs->setObjectName(QStringLiteral("chkNoNewAttrs"));
    // The buddies let Alt+N and Alt+W move the focus to the two fields.
    lblName->setBuddy(AttrName);
    lblValue->setBuddy(AttrValue);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblName);
    layout->addWidget(AttrName);
    layout->addWidget(lblValue);
    layout->addWidget(AttrValue, 1);
    auto* documents = new QHBoxLayout;
    documents->addWidget(btnAddDoc);
    documents->addWidget(btnOpenDoc);
    documents->addStretch(1);
    layout->addLayout(documents);
    layout->addWidget(chkNoNewAttrs);
    layout->addWidget(lblRefusal);
    layout->addLayout(OkCancel(this, btnOK, btnCancel));
    connect(AttrName, &QLineEdit::textChanged, this, [this] { NameChanged(); });
    connect(AttrValue, &QPlainTextEdit::textChanged, this, [this] { ValueChanged(); });
    connect(btnAddDoc, &QPushButton::clicked, this, [this] { AddDocument(); });
    // Opens the path the box holds now, even if OK has not stored it yet.
    connect(btnOpenDoc, &QPushButton::clicked, this,
            [this] { UD4::Attribute::OpenDocument(Platform::ToAnsi(AttrValue->toPlainText())); });
}

void TUD4_Attribute_CustomEditorFrame::Setup(const std::string& name, const std::string& value) {
    // An empty name means a new attribute. showEvent uses this later to choose the field that gets
    // the focus.
    existing_ = !name.empty();
    AttrName->setText(Platform::FromAnsi(name));
    AttrValue->setPlainText(Platform::FromAnsi(value));
    chkNoNewAttrs->setChecked(false);
    chkNoNewAttrs->setEnabled(existing_);
    // Called directly because a line edit signals only a real change. On first use with an empty
    // name the field is already empty, no signal comes, and OK would stay enabled.
    NameChanged();
    ValueChanged();
}

void TUD4_Attribute_CustomEditorFrame::NameChanged() {
    // Only the name is required; an empty value is accepted.
    const bool named = !AttrName->text().isEmpty();
    btnOK->setEnabled(named);
    lblRefusal->setText(named ? QString()
                              : QStringLiteral("Geben Sie der Eigenschaft einen Namen."));
}

void TUD4_Attribute_CustomEditorFrame::ValueChanged() {
    // Checked on every key: only the file's entry is looked at.
    btnOpenDoc->setEnabled(
        UD4::Attribute::NamesReadableFile(Platform::ToAnsi(AttrValue->toPlainText())));
}

void TUD4_Attribute_CustomEditorFrame::AddDocument() {
    Platform::FileRequest request;
    request.filter = QStringLiteral("Alle Dateien (*.*)|*.*");
    const std::optional<Platform::FileAnswer> answer = Platform::Prompts().File(request);
    // A cancelled or empty choice keeps the value. Otherwise the path replaces the whole text, and
    // the change signal updates the open button.
    if (answer && !answer->path.isEmpty())
        AttrValue->setPlainText(answer->path);
}

void TUD4_Attribute_CustomEditorFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // For an existing attribute the value is what usually changes, so it is selected for
    // overtyping; a new one needs its name first.
    if (existing_) {
        AttrValue->selectAll();
        AttrValue->setFocus();
    } else {
        AttrName->setFocus();
    }
}
