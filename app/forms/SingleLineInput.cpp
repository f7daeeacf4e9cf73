#include "SingleLineInput.h"

#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "platform/Text.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

std::function<bool(TSingleLineInputForm& form)> RunSingleLineInputForm =
    [](TSingleLineInputForm& form) { return form.exec() == QDialog::Accepted; };

TSingleLineInputForm::TSingleLineInputForm(QWidget* owner) : QDialog(owner) {
    auto* layout = new QVBoxLayout(this);
    ValueEdit = new QLineEdit(this);
    layout->addWidget(ValueEdit);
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
    resize(300, sizeHint().height());

    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ValueEdit, &QLineEdit::textChanged, this, [this] { ValueEditChange(); });
}

void TSingleLineInputForm::showEvent(QShowEvent* event) {
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    ValueEdit->setText(Platform::FromAnsi(CurrentText));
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
    btnOK->setEnabled(!validator || validator(Platform::ToAnsi(ValueEdit->text())));
}

bool ShowSingleLineInput(const QString& caption, std::string& text,
                         TSingleLineInputForm::Validator validator) {
    static QPointer<TSingleLineInputForm> form;
    if (!form) {
        Modul::Basis* basis = Modul::Basis::Instance();
        form = new TSingleLineInputForm(basis ? basis->MainWindow() : nullptr);
    }
    form->setWindowTitle(caption);
    form->CurrentText = text;
    form->validator = std::move(validator);
    if (!RunSingleLineInputForm(*form))
        return false;
    text = form->CurrentText;
    return true;
}
