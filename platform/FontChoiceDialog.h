#pragma once
// The system's font question: a font name, a size in points and a text colour, with a sample.
// It offers nothing else (no style, no effects), because a drawing's font text keeps only these
// three; the font name shows as given, also when no such font is installed.

#include "DeviceContext.h"

#include <QDialog>

class QFontComboBox;
class QLabel;
class QSpinBox;

namespace Platform {

class FontChoiceDialog : public QDialog {
public:
    FontChoiceDialog(const FontSpec& initial, QWidget* parent);

    // The initial font with the chosen name, size (points, and pixels at 96 per inch) and colour.
    FontSpec Chosen() const;

private:
    void ShowSample();

    FontSpec initial_;
    COLORREF colour_;
    QFontComboBox* family_;
    QSpinBox* size_;
    QLabel* sample_;
};

} // namespace Platform
