/*
 * Builds a small dialog whose font name, size and colour controls redraw a sample text on each
 * change and are read back into a FontSpec. The constructor fills the widgets from the initial
 * font before it connects their signals, then draws the sample once itself. Name and size live in
 * the widgets, while the colour needs a member because a push button holds none.
 */
#include "FontChoiceDialog.h"

#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace Platform {

namespace {
constexpr int kMaxPoints = 1000;
constexpr int kScreenDpi = 96;
} // namespace

FontChoiceDialog::FontChoiceDialog(const FontSpec& initial, QWidget* parent)
    : QDialog(parent), initial_(initial), colour_(initial.colour) {
    setWindowTitle(QStringLiteral("Schriftart"));
    family_ = new QFontComboBox(this);
    family_->setObjectName("family");
    // The combo box's own choice would be the nearest installed font; the name stays as given.
    family_->setCurrentFont(QFont(initial.family));
    family_->setEditText(initial.family);
    size_ = new QSpinBox(this);
    size_->setObjectName("size");
    size_->setRange(1, kMaxPoints);
    size_->setSuffix(QStringLiteral(" pt"));
    // A font without a point size brings a pixel height, converted with half the divisor added for
    // rounding: 16 pixels give (1152 + 48) / 96 = 12 points.
    const int points = initial.pointSize > 0
                           ? initial.pointSize
                           : (initial.pixelHeight * 72 + kScreenDpi / 2) / kScreenDpi;
    size_->setValue(std::clamp(points, 1, kMaxPoints));
    auto* colour = new QPushButton(QStringLiteral("&Farbe..."), this);
    colour->setObjectName("colour");
    sample_ = new QLabel(QStringLiteral("AaBbYyZz ÄÖÜ äöü ß"), this);
    sample_->setObjectName("sample");
    sample_->setMinimumSize(240, 60);
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setFrameShape(QFrame::StyledPanel);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Schrift&art:"), family_);
    form->addRow(QStringLiteral("Schrift&grad:"), size_);
    form->addRow(QStringLiteral("Schriftfarbe:"), colour);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(sample_);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // This signal follows typed text as well as picked entries, so the sample also tries names
    // that are not in the list.
    connect(family_, &QComboBox::editTextChanged, this, [this] { ShowSample(); });
    connect(size_, &QSpinBox::valueChanged, this, [this] { ShowSample(); });
    connect(colour, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(ToQColor(colour_), this);
        // A cancelled colour dialog returns an invalid colour, and the old one stays.
        if (c.isValid()) {
            colour_ = ToColorRef(c);
            ShowSample();
        }
    });
    ShowSample();
}

void FontChoiceDialog::ShowSample() {
    QFont font(family_->currentText());
    font.setPointSize(size_->value());
    sample_->setFont(font);
    QPalette palette = sample_->palette();
    palette.setColor(QPalette::WindowText, ToQColor(colour_));
    sample_->setPalette(palette);
}

FontSpec FontChoiceDialog::Chosen() const {
    // Starting from the initial font carries over the fields the dialog has no control for.
    FontSpec spec = initial_;
    spec.family = family_->currentText().trimmed();
    spec.pointSize = size_->value();
    // The way back from points to pixels, rounded by half of 72: 10 points give (960 + 36) / 72 =
    // 13 pixels.
    spec.pixelHeight = (spec.pointSize * kScreenDpi + 36) / 72;
    spec.colour = colour_;
    return spec;
}

} // namespace Platform
