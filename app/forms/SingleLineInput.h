#pragma once
// The small modal dialog that asks for one line of text. A validator chosen by the caller decides
// which texts "OK" accepts; while it refuses the text, the form says why. One form serves the
// whole program: made on first use, owned by the main window and centred on it.

#include <QDialog>
#include <QString>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TSingleLineInputForm : public QDialog {
public:
    // Answers whether the text (Windows-1252) may be confirmed; an empty validator takes any.
    using Validator = std::function<bool(const std::string& text)>;

    explicit TSingleLineInputForm(QWidget* owner);

    // What the edit shows when the form is shown; the edit's text once the form was hidden.
    std::string CurrentText;
    Validator validator;
    // Shown below the edit while the validator refuses the text.
    QString refusal;

    QLabel* lblCaption; // the caption, over the edit
    QLineEdit* ValueEdit;
    QLabel* lblRefusal;
    QWidget* ButtonPanel;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void ValueEditChange();
};

// Shows the form modally: true after "OK", which puts the typed text into `text`; otherwise
// `text` stays as it was. `refusal` says what the validator wants while it refuses the text.
bool ShowSingleLineInput(
    const QString& caption, std::string& text, TSingleLineInputForm::Validator validator,
    const QString& refusal = QStringLiteral("Diese Eingabe ist nicht gültig."));

// Runs the shown form to its end and answers whether it was confirmed; exec() unless replaced.
extern std::function<bool(TSingleLineInputForm& form)> RunSingleLineInputForm;
