/*
 * Shows the figures of a measure and passes button clicks on to it. The click handlers do not
 * touch the texts: a click changes the measure, whose dispatcher calls MeasureChanged, and
 * UpdateTexts then reads the values anew. SetMeasure moves that subscription from one measure to
 * the next, so a followed measure has to outlive the frame or be replaced first.
 */
#include "MeasureFrame.h"

#include "MeasureLineArea.h"

#include "platform/Numbers.h"
#include "platform/Text.h"

#include <QLabel>
#include <QPushButton>

#include <cmath>

namespace {

// Read once by the constructor; a later change leaves existing frames as they are.
int measureDecimals = 0;

constexpr int kLabelWidth = 124;
constexpr int kValueWidth = 88;
constexpr int kMargin = 8;
constexpr int kLineHeight = 20;
constexpr int kButtonHeight = 25;

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int row, bool value) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (value) {
        label->setGeometry(kMargin + kLabelWidth, kMargin + row * kLineHeight, kValueWidth,
                           kLineHeight);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        label->setGeometry(kMargin, kMargin + row * kLineHeight, kLabelWidth, kLineHeight);
    }
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& text, int row) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // The buttons start below the three text rows, at 8 + 3 * 20 + 6 = 74, and follow in steps of
    // 29 at 103 and 132.
    button->setGeometry(kMargin, kMargin + 3 * kLineHeight + 6 + row * (kButtonHeight + 4),
                        kLabelWidth + kValueWidth, kButtonHeight);
    return button;
}

} // namespace

void SetMeasureDecimals(int decimals) {
    measureDecimals = decimals;
}

TMeasureFrame::TMeasureFrame(QWidget* parent) : QWidget(parent), decimals_(measureDecimals) {
    setObjectName("TMeasureFrame");
    lblLastDist = MakeLabel(this, "lblLastDist", "Letzte Teilstrecke:", 0, false);
    lblSumDist = MakeLabel(this, "lblSumDist", "Gesamtstrecke:", 1, false);
    lblArea = MakeLabel(this, "lblArea", "Fläche:", 2, false);
    txtLastDist = MakeLabel(this, "txtLastDist", "0 m", 0, true);
    txtSumDist = MakeLabel(this, "txtSumDist", "0 m", 1, true);
    txtArea = MakeLabel(this, "txtArea", "0 m²", 2, true);
    pshCloseArea = MakeButton(this, "pshCloseArea", "&Fläche schließen", 0);
    pshDeleteLast = MakeButton(this, "pshDeleteLast", "&Letzte Teilstrecke löschen", 1);
    pshDeleteAll = MakeButton(this, "pshDeleteAll", "&Gesamtstrecke löschen", 2);
    // bottom() is the last pixel row inside the button, hence the + 1: 156 + 1 + 8 gives a height
    // of 165.
    resize(2 * kMargin + kLabelWidth + kValueWidth,
           pshDeleteAll->geometry().bottom() + 1 + kMargin);
    connect(pshCloseArea, &QPushButton::clicked, this, [this] {
        if (measure_)
            measure_->CloseArea();
    });
    connect(pshDeleteLast, &QPushButton::clicked, this, [this] {
        if (measure_)
            measure_->RemoveLast();
    });
    connect(pshDeleteAll, &QPushButton::clicked, this, [this] {
        if (measure_)
            measure_->Clear();
    });
    UpdateTexts();
}

TMeasureFrame::~TMeasureFrame() {
    // Unsubscribes while the labels still exist, since SetMeasure also refreshes the texts.
    SetMeasure(nullptr);
}

void TMeasureFrame::SetMeasure(MeasureLineArea* measure) {
    const NotifyEvent::Method method = NotifyEvent::MethodOf<&TMeasureFrame::MeasureChanged>();
    // The old measure must lose its entry before measure_ changes, or it would go on calling this
    // frame.
    if (measure_)
        measure_->changeDispatcher.Remove(method, this);
    measure_ = measure;
    if (measure_)
        measure_->changeDispatcher.Add(method, this);
    UpdateTexts();
}

void TMeasureFrame::HideButtons() {
    pshCloseArea->hide();
    pshDeleteLast->hide();
    pshDeleteAll->hide();
}

std::string TMeasureFrame::FormatMeasure(double value) const {
    return Platform::FormatGerman(value, decimals_);
}

void TMeasureFrame::MeasureChanged(void*) {
    UpdateTexts();
}

void TMeasureFrame::UpdateTexts() {
    const double last = measure_ ? measure_->LastSegment() : 0;
    const double total = measure_ ? measure_->TotalLength() : 0;
    const bool closed = measure_ && measure_->IsClosed();
    txtLastDist->setText(Platform::FromAnsi(FormatMeasure(last) + " m"));
    txtSumDist->setText(Platform::FromAnsi(FormatMeasure(total) + " m"));
    // After HideButtons the delete button is hidden, which keeps this one from coming back.
    // isHidden tells an explicit hide apart from a parent not shown yet, so the test also works in
    // the constructor.
    pshCloseArea->setHidden(pshDeleteAll->isHidden() || closed);
    lblArea->setHidden(!closed);
    txtArea->setHidden(!closed);
    if (closed) {
        txtArea->setText(Platform::FromAnsi(FormatMeasure(std::abs(measure_->Area()))) + " m²");
        pshDeleteAll->setText("&Gesamtfläche löschen");
    } else {
        // CloseArea does not check the number of points; this button's state does.
        pshCloseArea->setEnabled(measure_ && measure_->CanClose());
        pshDeleteAll->setText("&Gesamtstrecke löschen");
    }
}
