/*
 * Shows one coordinate as a row of one to three edits and converts between their text and a single
 * double. The mode decides which edits UpdateLayout leaves visible, and the rest of the class goes
 * by that visibility: ReadValue and SetValue use it to combine or split the number, and the last
 * visible edit is the one that may hold a comma. Typed keys pass the event filter first; pasted or
 * dropped text is caught by the validator. Changing the mode or title empties the edits.
 */
#include "SingleCoordFrame.h"

#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Refuses text the key filter would have refused, so that pasting or dropping cannot bring it
// in: digits and at most one comma where the field takes one. A leading minus stays, since
// SetValue writes one for western or southern values.
class CoordTextValidator : public QValidator {
public:
    // The comma rule is passed as a function and asked at each validation, because which edit is
    // last changes with the mode.
    CoordTextValidator(std::function<bool()> takesComma, QObject* parent)
        : QValidator(parent), takesComma_(std::move(takesComma)) {}

    State validate(QString& text, int&) const override {
        int commas = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text[i];
            if (c == u',')
                ++commas;
            else if (!c.isDigit() && !(c == u'-' && i == 0))
                return Invalid;
        }
        if (commas > 1 || (commas == 1 && !takesComma_()))
            return Invalid;
        // Empty text, a lone minus or a lone comma pass as well; whether the text forms a number
        // is decided later by ReadEdit. \"12,5\" passes in the last edit, while \"12.5\" is
        // refused in each.
        return Acceptable;
    }

private:
    std::function<bool()> takesComma_;
};

QLabel* NewLabel(QWidget* parent, const QString& text) {
    auto* label = new QLabel(text, parent);
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(15);
    label->setFont(font);
    // The labels are placed by hand, not by a layout, and UpdateLayout reads their width and
    // height, so they need their real size now.
    label->adjustSize();
    return label;
}

// "%lf" of the edit's text with "," read as "."; only a whole finite number counts.
std::optional<double> ReadEdit(const QLineEdit* edit) {
    std::string text = Platform::ToAnsi(edit->text().trimmed());
    std::replace(text.begin(), text.end(), ',', '.');
    size_t used = 0;
    const std::optional<double> value = Platform::ParseDouble(text, &used);
    // Comparing the consumed length with the text length rejects numbers with something behind
    // them, such as \"12x\".
    if (!value || used != text.size() || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace

// The width counts all characters, the comma included, and surplus decimals are cut off, not
// rounded: 3456789.126 with width 10 keeps 10 - 7 - 1 = 2 decimals and gives 3456789,12.
std::string DecimalForm(double value, size_t width) {
    std::string text = Platform::FormatFixed(value);
    if (!text.empty() && text[0] == '.')
        text.insert(0, "0");
    const size_t point = text.find('.');
    if (point == std::string::npos || point >= width)
        return text;
    return text.substr(0, point) + "," + text.substr(point + 1, width - point - 1);
}

TSingleCoordFrame::TSingleCoordFrame(QWidget* parent) : QFrame(parent) {
    LabelTitle = NewLabel(this, QString());
    LabelTitle->hide();
    EditDegrees = new QLineEdit(this);
    EditMin = new QLineEdit(this);
    EditSec = new QLineEdit(this);
    LabelDegree = NewLabel(this, QStringLiteral("°"));
    LabelMin = NewLabel(this, QStringLiteral("'"));
    LabelSec = NewLabel(this, QStringLiteral("\""));
    for (QLineEdit* edit : {EditDegrees, EditMin, EditSec}) {
        edit->setObjectName(edit == EditDegrees ? QStringLiteral("EditDegrees")
                            : edit == EditMin   ? QStringLiteral("EditMin")
                                                : QStringLiteral("EditSec"));
        edit->installEventFilter(this);
        // The edit is the validator's parent and deletes it. The lambda ties the comma to
        // whichever edit is last visible at the time of the check.
        edit->setValidator(
            new CoordTextValidator([this, edit] { return LastVisibleEdit() == edit; }, edit));
    }
    setMinimumHeight(EditDegrees->sizeHint().height());
    UpdateLayout();
}

void TSingleCoordFrame::SetMode(int mode, const QString& title) {
    // A hidden title label counts as an empty title, whatever text it may still hold.
    const QString shown = LabelTitle->isHidden() ? QString() : LabelTitle->text();
    // With nothing changed the typed text survives, which callers rely on when they set the same
    // mode again. The title is compared without regard to case.
    if (mode == mode_ && title.compare(shown, Qt::CaseInsensitive) == 0)
        return;
    mode_ = mode;
    LabelTitle->setText(title);
    LabelTitle->adjustSize();
    LabelTitle->setHidden(title.isEmpty());
    // Digits typed for one mode would mean something else in another, so all three edits are
    // emptied, hidden ones included.
    for (QLineEdit* edit : {EditDegrees, EditMin, EditSec})
        edit->clear();
    UpdateLayout();
}

// Only the first edit has to hold a number; minutes or seconds that can't be read add nothing. 9,
// 30 and 36 give 9 + 0.5 + 0.01 = 9.51. isHidden is used because isVisible would also be false
// while a parent isn't shown yet.
std::optional<double> TSingleCoordFrame::ReadValue() const {
    std::optional<double> value = ReadEdit(EditDegrees);
    if (!value)
        return std::nullopt;
    if (!EditMin->isHidden())
        if (const auto minutes = ReadEdit(EditMin))
            *value += *minutes / 60;
    if (!EditSec->isHidden())
        if (const auto seconds = ReadEdit(EditSec))
            *value += *seconds / 3600;
    return value;
}

void TSingleCoordFrame::SetValue(double value) {
    const auto text = [](const std::string& s) { return Platform::FromAnsi(s); };
    // Covers the plane and the plain degree mode, which both use a single edit.
    if (EditMin->isHidden()) {
        EditDegrees->setText(text(DecimalForm(value, 10)));
        return;
    }
    // floor keeps minutes and seconds from going negative: -0.25 is written as -1 degrees and 45
    // minutes, and ReadValue adds them up to -0.25 again.
    const double degrees = std::floor(value);
    EditDegrees->setText(text(Platform::FormatInt(static_cast<long long>(degrees))));
    const double minutes = (value - degrees) * 60;
    if (EditSec->isHidden()) {
        EditMin->setText(text(DecimalForm(minutes, 8)));
        return;
    }
    const double wholeMinutes = std::floor(minutes);
    EditMin->setText(text(Platform::FormatInt(static_cast<long long>(wholeMinutes))));
    EditSec->setText(text(DecimalForm((minutes - wholeMinutes) * 60, 6)));
}

void TSingleCoordFrame::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    UpdateLayout();
}

// Left to right from x = 0: the title, then the edits with their unit labels. An edit that
// takes the rest of the row ends it with its unit label at the right edge.
void TSingleCoordFrame::UpdateLayout() {
    const int W = width();
    const int editHeight = EditDegrees->sizeHint().height();
    const auto top = [&](int h) { return (height() - h) / 2; };
    int x = 0;
    if (!LabelTitle->isHidden()) {
        LabelTitle->move(x, top(LabelTitle->height()));
        x += LabelTitle->width() + 8;
    }
    // Places an edit at x: with width 0 it takes the rest, its label (if any) at the right edge;
    // otherwise it gets the width and its label follows it.
    const auto place = [&](QLineEdit* edit, QLabel* unit, bool shown, int fixedWidth) {
        int w = 0;
        int unitLeft = 0;
        if (shown && x < W) {
            if (fixedWidth == 0) {
                unitLeft = unit ? W - unit->width() : W;
                w = unit ? unitLeft - 3 - x : W - x;
            } else {
                w = fixedWidth;
                // Puts the unit 3 pixels behind the edit. With x = 28 and width 28 it starts at
                // 59; if it is 6 wide, the next edit starts at 59 + 6 + 3 = 68.
                unitLeft = x + w + 8 - 5;
            }
        }
        const bool visible = shown && x < W && w > 0;
        edit->setHidden(!visible);
        if (unit)
            unit->setHidden(!visible);
        if (!visible)
            return;
        edit->setGeometry(x, top(editHeight), w, editHeight);
        if (unit)
            unit->move(unitLeft, top(unit->height()));
        // An edit that takes the rest moves x to the right edge, so nothing can be placed after
        // it.
        x = fixedWidth == 0 ? W : unitLeft + unit->width() + 3;
    };
    switch (mode_) {
    case kPlane:
        place(EditDegrees, nullptr, true, 0);
        // No unit is passed to place in this mode, so it can't hide the degree label; that has to
        // be done here.
        LabelDegree->hide();
        break;
    case kDegrees:
        place(EditDegrees, LabelDegree, true, 0);
        break;
    default:
        place(EditDegrees, LabelDegree, true, 28);
        break;
    }
    // Relies on the numeric order of the mode constants: both modes with minutes must be at least
    // kDegMin and the other two below it. Minutes have a fixed width only when seconds follow.
    place(EditMin, LabelMin, mode_ >= kDegMin, mode_ == kDegMinSec ? 20 : 0);
    place(EditSec, LabelSec, mode_ == kDegMinSec, 0);
}

// The last visible edit holds the smallest unit shown, and fractions belong there alone.
QLineEdit* TSingleCoordFrame::LastVisibleEdit() const {
    if (!EditSec->isHidden())
        return EditSec;
    if (!EditMin->isHidden())
        return EditMin;
    return EditDegrees;
}

// A minus can't be typed, although the validator lets a leading one stand.
bool TSingleCoordFrame::AcceptsChar(const QLineEdit* edit, QChar c) const {
    if (c.isDigit())
        return true;
    return c == u',' && edit == LastVisibleEdit() && !edit->text().contains(u',');
}

// Judges typed characters only: keys without text (arrows, Home, End), control characters
// (Backspace, Delete, Tab, Return) and shortcuts keep their meaning.
bool TSingleCoordFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const bool shortcut =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (edit && !shortcut && text.size() == 1 && text[0].isPrint() &&
            !AcceptsChar(edit, text[0])) {
            // Returning true swallows the key, so the edit doesn't see it; the beep is the user's
            // only sign. Ctrl+V counts as a shortcut and passes, leaving the pasted text to the
            // validator.
            Platform::MessageBeep();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}
