#pragma once
// The editors of the attribute list: a one-line string editor that checks every change, a
// multi-line text editor, the symbol icon chooser and the editor of custom attributes, each a
// frame in a frame dialog made on first use, owned by the main window and reused. The list
// reaches all four through one replaceable service, so tests answer them without a dialog.
// Texts are Windows-1252.

#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace UD4::Attribute {

class Editors {
public:
    using Validator = std::function<bool(const std::string&)>;

    virtual ~Editors() = default;
    // Each answers true on OK, with the new text in place of the old.
    virtual bool EditString(const std::string& caption, std::string& text,
                            const Validator& validator) = 0;
    virtual bool EditText(std::string& text) = 0;
    // The icon as its token (see IconToken).
    virtual bool EditIcon(uint32_t& token) = 0;
    // `onlyExisting`: a changed value goes only to elements that have the attribute.
    virtual bool EditCustom(std::string& name, std::string& value, bool& onlyExisting) = 0;
};

// The editors in use: the dialogs unless a caller installed others.
Editors& EditorsInUse();
// Installs editors (not owned) and answers the ones they replace; null restores the dialogs.
Editors* SetEditors(Editors* editors);

// The dialogs, run through the prompt service.
class DialogEditors : public Editors {
public:
    bool EditString(const std::string& caption, std::string& text,
                    const Validator& validator) override;
    bool EditText(std::string& text) override;
    bool EditIcon(uint32_t& token) override;
    bool EditCustom(std::string& name, std::string& value, bool& onlyExisting) override;
};

} // namespace UD4::Attribute

// A line of text under its caption, with OK enabled exactly while the validator accepts it and a
// line that says so while it does not.
class TUD4_Attribute_StringEditorFrame : public QWidget {
public:
    explicit TUD4_Attribute_StringEditorFrame(QWidget* parent = nullptr);
    void SetCaption(const QString& caption);
    void SetValidator(UD4::Attribute::Editors::Validator validator);

    QLabel* lblCaption;
    QLineEdit* ValueEdit;
    QLabel* lblRefusal;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void Check();

    UD4::Attribute::Editors::Validator validator_;
};

// Multi-line text, unchecked.
class TUD4_Attribute_TextEditorFrame : public QWidget {
public:
    explicit TUD4_Attribute_TextEditorFrame(QWidget* parent = nullptr);

    QPlainTextEdit* TextMemo;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// Name and value of a custom attribute, each under its label; the value may be the path of an
// attached document. OK needs a name, and a line says so while there is none.
class TUD4_Attribute_CustomEditorFrame : public QWidget {
public:
    explicit TUD4_Attribute_CustomEditorFrame(QWidget* parent = nullptr);
    // Fills in name and value; an empty name adds a new attribute.
    void Setup(const std::string& name, const std::string& value);

    QLabel* lblName;
    QLineEdit* AttrName;
    QLabel* lblValue;
    QPlainTextEdit* AttrValue;
    QLabel* lblRefusal;
    QPushButton* btnAddDoc;
    QPushButton* btnOpenDoc;
    QCheckBox* chkNoNewAttrs;
    QPushButton* btnOK;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void NameChanged();
    void ValueChanged();
    void AddDocument();

    bool existing_ = false;
};
