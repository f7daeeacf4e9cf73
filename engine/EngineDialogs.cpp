#include "EngineDialogs.h"

#include "MapSettings.h"

#include "platform/DialogOwner.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace Engine {

namespace {

// Places widgets in dialog units: a quarter of the average letter width across, an eighth of
// the character height down. The platform's font is not the one the dialogs were drawn for, so
// the units grow until every control's text fits the room its dialog units give it.
class DialogUnits {
public:
    explicit DialogUnits(const QWidget& dialog) {
        const QFontMetrics metrics(dialog.font());
        static const QString letters =
            QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        x_ = (metrics.horizontalAdvance(letters) + 51) / 52;
        y_ = metrics.height();
    }
    // Grows the units so that `size` pixels fit into `width` x `height` dialog units.
    void Fit(int width, int height, QSize size) {
        x_ = std::max(x_, (size.width() * 4 + width - 1) / width);
        y_ = std::max(y_, (size.height() * 8 + height - 1) / height);
    }
    QRect Rect(int x, int y, int width, int height) const {
        return {x * x_ / 4, y * y_ / 8, width * x_ / 4, height * y_ / 8};
    }
    QSize Size(int width, int height) const { return {width * x_ / 4, height * y_ / 8}; }

private:
    int x_;
    int y_;
};

constexpr int kButtonWidth = 42;
constexpr int kButtonHeight = 12;

// "OK" (the default button, confirming through `confirm`) and "Abbrechen", their size fitted
// into the units.
struct Buttons {
    QPushButton* ok;
    QPushButton* cancel;
};

template <class Confirm> Buttons AddButtons(QDialog& dialog, DialogUnits& units, Confirm confirm) {
    Buttons b{new QPushButton(QStringLiteral("OK"), &dialog),
              new QPushButton(QStringLiteral("Abbrechen"), &dialog)};
    b.ok->setDefault(true);
    QObject::connect(b.ok, &QPushButton::clicked, &dialog, confirm);
    QObject::connect(b.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    for (QPushButton* button : {b.ok, b.cancel})
        units.Fit(kButtonWidth, kButtonHeight, button->sizeHint());
    return b;
}

void PlaceButtons(const Buttons& b, const DialogUnits& units, int okX, int cancelX, int y) {
    b.ok->setGeometry(units.Rect(okX, y, kButtonWidth, kButtonHeight));
    b.cancel->setGeometry(units.Rect(cancelX, y, kButtonWidth, kButtonHeight));
}

// The room a label's text takes.
QSize TextSize(const QLabel& label, const QString& text) {
    const QFontMetrics metrics(label.font());
    const QMargins margins = label.contentsMargins();
    return {metrics.horizontalAdvance(text) + margins.left() + margins.right() + 2 * label.margin(),
            metrics.height() + margins.top() + margins.bottom() + 2 * label.margin()};
}

} // namespace

LayerDialog::LayerDialog(MapHandle& map, QWidget* parent) : QDialog(parent), map_(map) {
    setWindowTitle(QStringLiteral("Folien auswählen"));
    DialogUnits units(*this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const Buttons buttons = AddButtons(*this, units, [this] { Confirm(); });
    setFixedSize(units.Size(108, 112));
    list_->setGeometry(units.Rect(5, 4, 100, 83));
    const uint32_t mask = map_.Root().layerMask;
    const int count = map_.source->LayerCount();
    for (int i = 0; i < count; ++i) {
        const char* name = map_.source->GetLayerName(i);
        auto* item = new QListWidgetItem(Platform::FromAnsi(name ? name : ""), list_);
        item->setSelected(i < 32 && (mask >> i) & 1u);
    }
    PlaceButtons(buttons, units, 8, 58, 92);
}

void LayerDialog::Confirm() {
    uint32_t mask = 0;
    for (int i = std::min(list_->count(), 32) - 1; i >= 0; --i) {
        if (list_->item(i)->isSelected())
            mask |= 1u << i;
    }
    done(SetLayerMask(map_, mask) ? kDialogChanged : kDialogUnchanged);
}

DimmerDialog::DimmerDialog(MapHandle& map, QWidget* parent) : QDialog(parent), map_(map) {
    setWindowTitle(QStringLiteral("Abdunkeln"));
    DialogUnits units(*this);
    // Line steps of 1 and page steps of 16 within 0 .. 255; dragging the thumb changes the
    // value only when it is let go.
    bar_ = new QScrollBar(Qt::Horizontal, this);
    percent_ = new QLabel(this);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* caption = new QLabel(QStringLiteral("Helligkeit"), this);
    caption->setAlignment(Qt::AlignCenter);
    const Buttons buttons = AddButtons(*this, units, [this] { Confirm(); });
    // The widest brightness the static shows.
    units.Fit(24, 8, TextSize(*percent_, PercentText(255)));
    units.Fit(50, 8, TextSize(*caption, caption->text()));
    setFixedSize(units.Size(136, 60));
    bar_->setGeometry(units.Rect(8, 20, 88, 8));
    percent_->setGeometry(units.Rect(104, 20, 24, 8));
    caption->setGeometry(units.Rect(38, 8, 50, 8));
    bar_->setRange(0, 255);
    bar_->setSingleStep(1);
    bar_->setPageStep(16);
    bar_->setTracking(false);
    connect(bar_, &QScrollBar::valueChanged, this,
            [this](int value) { percent_->setText(PercentText(value)); });
    bar_->setValue(map_.Root().dimmer);
    percent_->setText(PercentText(bar_->value()));
    PlaceButtons(buttons, units, 17, 77, 40);
}

QString DimmerDialog::PercentText(int level) {
    // QString::asprintf formats numbers in the C locale, whatever the user's locale.
    return QString::asprintf("%5.1f%%", level * 100.0 / 255.0);
}

void DimmerDialog::Confirm() {
    done(SetDimmer(map_, bar_->value()) ? kDialogChanged : kDialogUnchanged);
}

namespace {

// Runs the dialog over its owner, centred on it.
int Run(QDialog& dialog, QWidget* owner) {
    if (owner)
        Platform::CentreOn(dialog, *owner);
    return Platform::Prompts().Dialog(dialog);
}

} // namespace

bool AskLayerActivation(MapHandle& map, QWidget* owner) {
    LayerDialog dialog(map, owner);
    return Run(dialog, owner) == kDialogChanged;
}

bool AskDimmer(MapHandle& map, QWidget* owner) {
    DimmerDialog dialog(map, owner);
    return Run(dialog, owner) == kDialogChanged;
}

} // namespace Engine
