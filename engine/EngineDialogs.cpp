#include "EngineDialogs.h"

#include "MapSettings.h"

#include "platform/PromptService.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace Engine {

namespace {

// Places widgets in dialog units: a quarter of the average character width across, an eighth
// of the character height down.
class DialogUnits {
public:
    explicit DialogUnits(const QWidget& dialog) {
        const QFontMetrics metrics(dialog.font());
        x_ = metrics.averageCharWidth();
        y_ = metrics.height();
    }
    QRect Rect(int x, int y, int width, int height) const {
        return {x * x_ / 4, y * y_ / 8, width * x_ / 4, height * y_ / 8};
    }
    QSize Size(int width, int height) const { return {width * x_ / 4, height * y_ / 8}; }

private:
    int x_;
    int y_;
};

// "OK" (the default button, confirming through `confirm`) and "Abbrechen" at the given places.
template <class Confirm>
void AddButtons(QDialog& dialog, const DialogUnits& units, int okX, int cancelX, int y,
                Confirm confirm) {
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    ok->setGeometry(units.Rect(okX, y, 42, 12));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, confirm);
    auto* cancel = new QPushButton(QStringLiteral("Abbrechen"), &dialog);
    cancel->setGeometry(units.Rect(cancelX, y, 42, 12));
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
}

} // namespace

LayerDialog::LayerDialog(MapHandle& map, QWidget* parent) : QDialog(parent), map_(map) {
    setWindowTitle(QStringLiteral("Folien auswählen"));
    const DialogUnits units(*this);
    setFixedSize(units.Size(108, 112));
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::MultiSelection);
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->setGeometry(units.Rect(5, 4, 100, 83));
    const uint32_t mask = map_.Root().layerMask;
    const int count = map_.source->LayerCount();
    for (int i = 0; i < count; ++i) {
        const char* name = map_.source->GetLayerName(i);
        auto* item = new QListWidgetItem(QString::fromUtf8(name ? name : ""), list_);
        item->setSelected(i < 32 && (mask >> i) & 1u);
    }
    AddButtons(*this, units, 8, 58, 92, [this] { Confirm(); });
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
    const DialogUnits units(*this);
    setFixedSize(units.Size(136, 60));
    // Line steps of 1 and page steps of 16 within 0 .. 255; dragging the thumb changes the
    // value only when it is let go.
    bar_ = new QScrollBar(Qt::Horizontal, this);
    bar_->setGeometry(units.Rect(8, 20, 88, 8));
    bar_->setRange(0, 255);
    bar_->setSingleStep(1);
    bar_->setPageStep(16);
    bar_->setTracking(false);
    percent_ = new QLabel(this);
    percent_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    percent_->setGeometry(units.Rect(104, 20, 24, 8));
    auto* caption = new QLabel(QStringLiteral("Helligkeit"), this);
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(units.Rect(38, 8, 50, 8));
    connect(bar_, &QScrollBar::valueChanged, this,
            [this](int value) { percent_->setText(PercentText(value)); });
    bar_->setValue(map_.Root().dimmer);
    percent_->setText(PercentText(bar_->value()));
    AddButtons(*this, units, 17, 77, 40, [this] { Confirm(); });
}

QString DimmerDialog::PercentText(int level) {
    // QString::asprintf formats numbers in the C locale, whatever the user's locale.
    return QString::asprintf("%5.1f%%", level * 100.0 / 255.0);
}

void DimmerDialog::Confirm() {
    done(SetDimmer(map_, bar_->value()) ? kDialogChanged : kDialogUnchanged);
}

bool AskLayerActivation(MapHandle& map, QWidget* parent) {
    LayerDialog dialog(map, parent);
    return Platform::Prompts().Dialog(dialog) == kDialogChanged;
}

bool AskDimmer(MapHandle& map, QWidget* parent) {
    DimmerDialog dialog(map, parent);
    return Platform::Prompts().Dialog(dialog) == kDialogChanged;
}

} // namespace Engine
