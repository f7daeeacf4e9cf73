#pragma once
// One coordinate field of the coordinate-input page: a title and up to three edits for a plane
// value or geographic degrees, minutes and seconds. The layout places the controls in pixels and
// hides what finds no room; SetValue and ReadValue use the edits the layout left visible.

#include <QFrame>
#include <QString>

#include <optional>
#include <string>

class QLabel;
class QLineEdit;

class TSingleCoordFrame : public QFrame {
    Q_OBJECT
public:
    // 0 a plane value; 1 decimal degrees; 2 degrees and decimal minutes; 3 degrees, minutes and
    // seconds.
    enum Mode { kPlane = 0, kDegrees = 1, kDegMin = 2, kDegMinSec = 3 };

    explicit TSingleCoordFrame(QWidget* parent);

    int GetMode() const { return mode_; }
    // Nothing when the mode and the shown title (case ignored; empty = hidden) stay; otherwise
    // stores the mode, shows the title, empties the edits and lays the field out again.
    void SetMode(int mode, const QString& title);
    // The field's value; nothing when the degrees edit holds no finite number. Minutes and
    // seconds that are empty or not numbers count as 0.
    std::optional<double> ReadValue() const;
    void SetValue(double value);

    QLabel* LabelTitle;
    QLineEdit* EditDegrees;
    QLineEdit* EditMin;
    QLineEdit* EditSec;
    QLabel* LabelDegree;
    QLabel* LabelMin;
    QLabel* LabelSec;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void UpdateLayout();
    // The edit that takes a decimal comma: the last one the layout left visible.
    QLineEdit* LastVisibleEdit() const;
    // Whether a typed character may enter the edit.
    bool AcceptsChar(const QLineEdit* edit, QChar c) const;

    int mode_ = kDegMinSec;
};

// The value in decimal form in at most `width` characters: "%f", then, when its point stands
// before that width, the integer digits, a "," and the following digits up to the width.
std::string DecimalForm(double value, size_t width);
