/*
 * Asks for a line of text in a dialog that is kept and refilled for each question.
 * ShowSingleLineInput puts the caption, text and validator into the form and runs it; showEvent
 * loads the text into the edit, and hideEvent takes it back out. Each edit in between goes through
 * ValueEditChange, which switches the OK button and the refusal text together.
 */
#include "SingleLineInput.h"

#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "platform/Text.h"
#include "util/SmallDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

std::function<bool(TSingleLineInputForm& form)> RunSingleLineInputForm =
    [](TSingleLineInputForm& form) { return form.exec() == QDialog::Accepted; };

TSingleLineInputForm::TSingleLineInputForm(QWidget* owner) : QDialog(owner, SmallDialog::kFlags) {
    auto* layout = new QVBoxLayout(this);
    lblCaption = new QLabel(this);
    lblCaption->setWordWrap(true);
    layout->addWidget(lblCaption);
    ValueEdit = new QLineEdit(this);
    lblCaption->setBuddy(ValueEdit);
    layout->addWidget(ValueEdit);
    lblRefusal = new QLabel(this);
    lblRefusal->setWordWrap(true);
    layout->addWidget(lblRefusal);
    ButtonPanel = new QWidget(this);
    auto* buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("OK"), ButtonPanel);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), ButtonPanel);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addWidget(ButtonPanel);
    // The caption and the reason come with each use; room for two lines of each.
    lblCaption->setMinimumHeight(2 * lblCaption->fontMetrics().lineSpacing());
    lblRefusal->setMinimumHeight(2 * lblRefusal->fontMetrics().lineSpacing());
    // The height is fixed here, before any caption is known, so it has to follow the minimum
    // heights set above.
    setFixedSize(300, sizeHint().height());

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ValueEdit, &QLineEdit::textChanged, this, [this] { ValueEditChange(); });
}

void TSingleLineInputForm::showEvent(QShowEvent* event) {
    // An owner centred on (500, 400) and a form of 300 x 160, whose own centre is (149, 79), give
    // the position (351, 321).
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    ValueEdit->setText(Platform::FromAnsi(CurrentText));
    // setText() signals only a changed text. The same text may now meet another validator, so the
    // check is run here in any case.
    ValueEditChange();
    ValueEdit->selectAll();
    ValueEdit->setFocus();
    QDialog::showEvent(event);
}

void TSingleLineInputForm::hideEvent(QHideEvent* event) {
    // Also after "Abbrechen": the caller takes the text only after "OK".
    CurrentText = Platform::ToAnsi(ValueEdit->text());
    QDialog::hideEvent(event);
}

void TSingleLineInputForm::ValueEditChange() {
    const bool accepted = !validator || validator(Platform::ToAnsi(ValueEdit->text()));
    btnOK->setEnabled(accepted);
    lblRefusal->setText(accepted ? QString() : refusal);
}

bool ShowSingleLineInput(const QString& caption, std::string& text,
                         TSingleLineInputForm::Validator validator, const QString& refusal) {
    static QPointer<TSingleLineInputForm> form;
    // The QPointer turns null when the main window deletes the form, and the next call then makes
    // a new one.
    if (!form) {
        Modul::Basis* basis = Modul::Basis::Instance();
        form = new TSingleLineInputForm(basis ? basis->MainWindow() : nullptr);
    }
    form->setWindowTitle(caption);
    form->lblCaption->setText(caption + QLatin1Char(':'));
    // These fields must be set before the form runs, because showEvent reads them.
    form->CurrentText = text;
    form->validator = std::move(validator);
    form->refusal = refusal;
    if (!RunSingleLineInputForm(*form))
        return false;
    // hideEvent has filled CurrentText by the time exec() returns.
    text = form->CurrentText;
    return true;
}
