/*
 * Builds the print dialog's widgets and keeps them in step with the shared print data. Clicks and
 * typing write the scale, page filling and area visibility into that data, whose dispatcher calls
 * back to refresh the size text and the print button. A map change drops the print copy,
 * recomputes the automatic scale and then reapplies the print scale if the default changed. Since
 * heights depend on the texts, Arrange stacks the parts anew after the printer text changes. Both
 * subscriptions pass the frame's raw pointer, so they must end with the frame.
 */
#include "MapAreaPrintFrame.h"

#include "MapAreaPrintData.h"
#include "PrintDefaults.h"
#include "PrintMapArea.h"
#include "PrintScale.h"
#include "PrinterMetrics.h"

#include "map/areaselection/CenterPaintBox.h"
#include "map/areaselection/SelectionFunction.h"
#include "map/window/MapWindowModule.h"

#include "forms/FrameDialog.h"

#include "platform/Numbers.h"
#include "platform/PromptService.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

#include <type_traits>

namespace {

constexpr int kMargin = 4;
constexpr int kInner = TMapAreaPrintFrame::kMinWidth - 2 * kMargin;

MapPrint::MapAreaPrintData& Data() {
    return MapPrint::MapAreaPrintData::Instance();
}

// The Qt parent owns the widget and deletes it, so the frame's plain pointers need no cleanup.
template <class W> W* Make(QWidget* parent, const char* name, const QRect& place) {
    auto* widget = new W(parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place);
    return widget;
}

template <class W>
W* Make(QWidget* parent, const char* name, const QString& caption, const QRect& place) {
    W* widget = Make<W>(parent, name, place);
    // The choice must be made at compile time because QGroupBox has no setText.
    if constexpr (std::is_same_v<W, QGroupBox>)
        widget->setTitle(caption);
    else
        widget->setText(caption);
    return widget;
}

// A scroll box holding one label at (4, 4).
QScrollArea* ScrollBox(QWidget* parent, const char* name, QLabel*& label, const char* labelName,
                       const QString& text) {
    auto* box = Make<QScrollArea>(parent, name, QRect(0, 0, kInner, 40));
    box->setFrameShape(QFrame::NoFrame);
    // Created without a parent, as setWidget below hands its ownership to the scroll area.
    auto* content = new QWidget;
    label = Make<QLabel>(content, labelName, text, QRect(4, 4, 10, 10));
    label->adjustSize();
    box->setWidget(content);
    return box;
}

QString Number(uint32_t value) {
    return QString::number(value);
}

} // namespace

TMapAreaPrintFrame::TMapAreaPrintFrame(QWidget* owner) : QWidget(owner) {
    setObjectName(QStringLiteral("MapAreaPrintFrame"));
    setMinimumWidth(kMinWidth);

    // The y values of 0 for the stacked parts are provisional: UpdatePrinterText at the end of the
    // constructor calls Arrange, which places them from top to bottom.
    pnlPrinterSetup = Make<QFrame>(this, "pnlPrinterSetup", QRect(0, 0, kMinWidth, 80));
    pnlPrinterSetup->setFrameShape(QFrame::StyledPanel);
    scbPrinterEtc =
        ScrollBox(pnlPrinterSetup, "scbPrinterEtc", lblPrinterEtc, "lblPrinterEtc", QString());
    btnPrinterSetup = Make<QPushButton>(pnlPrinterSetup, "btnPrinterSetup",
                                        QStringLiteral("Drucker / Papiergröße ändern"),
                                        QRect(kMargin, 0, kInner, 25));

    grpScale = Make<QGroupBox>(this, "grpScale", QStringLiteral("Maßstab"),
                               QRect(kMargin, 0, kInner, 106));
    radScaleAuto =
        Make<QRadioButton>(grpScale, "radScaleAuto", QStringLiteral("automatisch bestimmen"),
                           QRect(8, 18, kInner - 16, 20));
    // A provisional text; UpdatePrintSizeText replaces it with the automatic scale, or a blank
    // while there is none.
    txtScale = Make<QLabel>(grpScale, "txtScale", QStringLiteral("(1 : 888.888.888)"),
                            QRect(26, 38, kInner - 34, 16));
    radScaleManual = Make<QRadioButton>(
        grpScale, "radScaleManual", QStringLiteral("festlegen auf 1 : "), QRect(8, 56, 120, 20));
    sleScale = Make<QLineEdit>(grpScale, "sleScale", QRect(130, 56, 100, 21));
    chkPrintScaleBar =
        Make<QCheckBox>(grpScale, "chkPrintScaleBar", QStringLiteral("Maßstabsleiste drucken"),
                        QRect(8, 80, kInner - 16, 20));
    radScaleAuto->setChecked(true);

    grpArea = Make<QGroupBox>(this, "grpArea", QStringLiteral("Druckbereich"),
                              QRect(kMargin, 0, kInner, 260));
    chkShowArea = Make<QCheckBox>(grpArea, "chkShowArea", QStringLiteral("anzeigen"),
                                  QRect(8, 18, kInner - 16, 20));
    chkMaxPrintSize =
        Make<QCheckBox>(grpArea, "chkMaxPrintSize", QStringLiteral("Blatt vollständig bedrucken"),
                        QRect(8, 38, kInner - 16, 20));
    // Centred in the group: (249 - 161) / 2 gives a left edge of 44.
    boxCenterArea =
        Make<QWidget>(grpArea, "boxCenterArea", QRect((kInner - 161) / 2, 62, 161, 161));
    btnDeleteArea =
        Make<QPushButton>(grpArea, "btnDeleteArea", QStringLiteral("Druckbereich zurücksetzen"),
                          QRect(8, 228, kInner - 16, 25));
    chkShowArea->setChecked(true);

    scbPrintSize = ScrollBox(this, "scbPrintSize", lblPrintSize, "lblPrintSize",
                             QStringLiteral("Druckgröße:"));
    btnPrint =
        Make<QPushButton>(this, "btnPrint", QStringLiteral("&Drucken"), QRect(kMargin, 0, 120, 25));
    btnCancel = Make<QPushButton>(this, "btnCancel", QStringLiteral("Abbrechen"),
                                  QRect(kMinWidth - kMargin - 120, 0, 120, 25));

    // Construction: the centre box, the defaults, the subscriptions, then the texts.
    centerPeer = new CenterPaintBoxPeer(this);
    centerPeer->Attach(boxCenterArea);
    const MapPrint::PrintDefaults& defaults = MapPrint::Defaults();
    chkPrintScaleBar->setChecked(defaults.scaleBar);
    // The stored default has the opposite sense of the box: pageNotFilled true leaves it cleared.
    chkMaxPrintSize->setChecked(!defaults.pageNotFilled);
    Data().printDataDispatcher.Add(NotifyEvent::MethodOf<&TMapAreaPrintFrame::PrintDataChanged>(),
                                   this);
    // Without a map window module there is nothing to subscribe to, and the destructor makes the
    // same test.
    if (Modul::MapWindow* module = Modul::MapWindow::Instance())
        module->AddMapChangeHandler(NotifyEvent::MethodOf<&TMapAreaPrintFrame::MapChanged>(), this);
    centerPeer->SetStrategy(AreaSelection::GetSelectionFunction().GetStrategy());

    connect(btnPrinterSetup, &QPushButton::clicked, this, [this] { PrinterSetup(); });
    // This signal also fires when code changes the text, so writingEdit_ marks the writes that
    // must not count as typing.
    connect(sleScale, &QLineEdit::textChanged, this, [this] {
        if (!writingEdit_)
            ScaleEditChanged();
    });
    sleScale->installEventFilter(this);
    // A manual scale of 0 stands for automatic. The buttons and boxes use clicked, which
    // setChecked does not emit, so code can change their state without writing to the print data
    // again.
    connect(radScaleAuto, &QRadioButton::clicked, this, [] { Data().SetManualScale(0); });
    connect(radScaleManual, &QRadioButton::clicked, this, [this] { ScaleEditChanged(); });
    connect(chkShowArea, &QCheckBox::clicked, this,
            [](bool on) { Data().PrintArea().SetVisible(on); });
    connect(btnDeleteArea, &QPushButton::clicked, this, [this] { DeleteArea(); });
    connect(chkMaxPrintSize, &QCheckBox::clicked, this, [](bool on) { Data().SetFillPage(on); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { Print(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { Done(); });

    UpdatePrinterText();
    UpdatePrintSizeText();
    UpdateDefaultScale();
}

// The print data is reached through a singleton that this frame does not own, so a subscription
// left behind would call a destroyed frame. Removal names the same method and object as the
// registration.
TMapAreaPrintFrame::~TMapAreaPrintFrame() {
    Data().printDataDispatcher.Remove(
        NotifyEvent::MethodOf<&TMapAreaPrintFrame::PrintDataChanged>(), this);
    if (Modul::MapWindow* module = Modul::MapWindow::Instance())
        module->RemoveMapChangeHandler(NotifyEvent::MethodOf<&TMapAreaPrintFrame::MapChanged>(),
                                       this);
}

// Each part's y comes from the bottom of the part above, so the order of the steps is the order on
// screen. QRect::bottom() is the last row inside: a part at y 4 with height 40 ends at 43, and the
// next starts at 43 + 1 + 4 = 48.
void TMapAreaPrintFrame::Arrange() {
    // The printer panel's scroll box fits its label; the button sits below it.
    const int scrollHeight = 2 * lblPrinterEtc->y() + lblPrinterEtc->height() + 2;
    // A label at y 4 with height 32 gives 2 * 4 + 32 + 2 = 42, the same margin above and below
    // plus two spare pixels.
    scbPrinterEtc->setGeometry(kMargin, kMargin, kInner, scrollHeight);
    scbPrinterEtc->widget()->resize(kInner, scrollHeight);
    btnPrinterSetup->move(kMargin, scbPrinterEtc->geometry().bottom() + 1 + kMargin);
    pnlPrinterSetup->resize(width(), btnPrinterSetup->geometry().bottom() + 1 + kMargin);
    int y = pnlPrinterSetup->geometry().bottom() + 1 + kMargin;
    for (QWidget* part : {static_cast<QWidget*>(grpScale), static_cast<QWidget*>(grpArea)}) {
        part->move(kMargin, y);
        y = part->geometry().bottom() + 1 + kMargin;
    }
    // The print size's scroll box holds its two lines.
    scbPrintSize->setGeometry(kMargin, y, kInner,
                              2 * lblPrintSize->y() + 2 * fontMetrics().height() + 2);
    y = scbPrintSize->geometry().bottom() + 1 + kMargin;
    btnPrint->move(kMargin, y);
    btnCancel->move(kMinWidth - kMargin - btnCancel->width(), y);
    // In its dialog, the dialog takes the frame's new size.
    resize(std::max(width(), kMinWidth), btnPrint->geometry().bottom() + 1 + kMargin);
    // The cast gives null for any other parent or none, and the Frame() test skips a dialog that
    // does not hold this frame yet, as can be the case during construction.
    if (auto* dialog = qobject_cast<TFrameDialog*>(parentWidget());
        dialog && dialog->Frame() == this)
        dialog->SetFrame(this);
}

void TMapAreaPrintFrame::UpdatePrinterText() {
    QString text = QStringLiteral("Drucker: ") + MapPrint::PrinterNameText() +
                   QStringLiteral("\nPapier: ") + MapPrint::PaperText();
    const QString orientation = MapPrint::OrientationText();
    if (!orientation.isEmpty())
        text += QStringLiteral(" (") + orientation + QStringLiteral(")");
    lblPrinterEtc->setText(text);
    // The label must have its new size before Arrange, which derives all positions from the
    // label's height.
    lblPrinterEtc->adjustSize();
    Arrange();
}

void TMapAreaPrintFrame::UpdatePrintSizeText() {
    MapPrint::MapAreaPrintData& data = Data();
    const uint32_t automatic = data.AutoScale();
    // Without an automatic scale nothing can be printed: the button is disabled and the size label
    // keeps its last text.
    if (automatic == 0) {
        txtScale->setText(QStringLiteral(" "));
        btnPrint->setEnabled(false);
        return;
    }
    txtScale->setText(QStringLiteral("(1 : ") +
                      QString::fromStdString(Platform::FormatGermanInt(automatic)) +
                      QStringLiteral(")"));
    QString size;
    const CoordRect& rect = data.PrintRect();
    // A rectangle that is too big still has a size, but the warning replaces it, in red, and
    // printing is blocked.
    const bool tooBig = data.PrintRectTooBig();
    if (tooBig)
        size = QStringLiteral("zu groß!");
    else
        size = MapPrint::PrintSizeText(int(rect.maxX - rect.minX), int(rect.maxY - rect.minY));
    QPalette palette = lblPrintSize->palette();
    palette.setColor(QPalette::WindowText, tooBig ? Qt::red : Qt::black);
    lblPrintSize->setPalette(palette);
    // A kind of 0 marks an empty print rectangle, which must not be printed either.
    btnPrint->setEnabled(!tooBig && rect.kind != 0);
    const RECT& form = MapPrint::FormPrintAreaPixels();
    lblPrintSize->setText(QStringLiteral("Druckgröße: ") + size + QStringLiteral("\nmaximal: ") +
                          MapPrint::PrintSizeText(form.right - form.left, form.bottom - form.top));
    lblPrintSize->adjustSize();
    // The content keeps 4 pixels on each side of the label and may outgrow the box, which then
    // scrolls: a label 300 wide makes it 308, a short one leaves it at 249.
    scbPrintSize->widget()->resize(std::max(kInner, lblPrintSize->width() + 8),
                                   lblPrintSize->height() + 8);
}

void TMapAreaPrintFrame::UpdateDefaultScale() {
    // The call from the constructor ends here because the frame is not shown yet; showEvent makes
    // it again.
    if (!isVisible())
        return;
    const uint32_t scale = Data().DefaultPrintScale();
    // An unchanged default stops here, so showing the frame again does not repeat the range check
    // and its message.
    if (scale == lastDefaultScale_)
        return;
    lastDefaultScale_ = scale;
    Data().SetPrintScale(Data().CurrentPrintScale());
    // The printable range may differ for the new map, so the scale in the edit is checked against
    // it at once.
    ScaleEditExit();
}

// DeleteArea relies on this: an emptied edit handled as typing would be refilled with the default
// scale and would switch back to manual.
void TMapAreaPrintFrame::WriteScaleEdit(const QString& text) {
    writingEdit_ = true;
    sleScale->setText(text);
    writingEdit_ = false;
}

void TMapAreaPrintFrame::ScaleEditChanged() {
    // No value means the text is empty or not a number. Without a known default the scale then
    // falls to 0, which is automatic.
    std::optional<double> value = Platform::ParseDouble(sleScale->text().toStdString());
    if (!value && lastDefaultScale_ != 0) {
        // Handled in turn like a typed change.
        sleScale->setText(Number(lastDefaultScale_));
        // Selected, so that the next digit typed replaces the default instead of extending it.
        sleScale->selectAll();
        value = lastDefaultScale_;
    }
    const uint32_t scale = MapPrint::ToUnsignedScale(value.value_or(0));
    (scale != 0 ? radScaleManual : radScaleAuto)->setChecked(true);
    Data().SetManualScale(scale);
}

void TMapAreaPrintFrame::ScaleEditExit() {
    const std::optional<long long> typed = Platform::ParseInt(sleScale->text().toStdString());
    // An empty edit is left as it is, without a message.
    if (!typed)
        return;
    MapPrint::MapAreaPrintData& data = Data();
    uint32_t scale = MapPrint::ToUnsignedScale(double(*typed));
    if (scale < data.MinPrintScale() || scale > data.MaxPrintScale()) {
        // With a range of 1000 to 50000, a typed 500 becomes 1000 and 80000 becomes 50000.
        scale = scale < data.MinPrintScale() ? data.MinPrintScale() : data.MaxPrintScale();
        Platform::ShowMessage(
            QStringLiteral("Maßstab nicht druckbar"),
            QStringLiteral("Die aktuelle Karte kann in einem Maßstab\nzwischen 1:%1 und 1:%2 "
                           "ausgedruckt werden.\n\nDer eingegebene Maßstab liegt außerhalb "
                           "dieses\nBereichs und wird automatisch angepasst.")
                .arg(data.MinPrintScale())
                .arg(data.MaxPrintScale()),
            Platform::MsgButtons::Ok, Platform::MsgIcon::Information);
    }
    // If the text differs, textChanged passes the corrected scale on to the print data through
    // ScaleEditChanged.
    sleScale->setText(Number(scale));
}

bool TMapAreaPrintFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == sleScale && event->type() == QEvent::KeyPress) {
        // Only digits and backspace; keys without a character (arrows, Home) move as usual.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (!text.isEmpty() && !(text.size() == 1 && (text[0].isDigit() || text[0] == '\b'))) {
            Platform::MessageBeep();
            // Returning true swallows the key before the edit sees it.
            return true;
        }
    }
    // The event still goes on to the edit, which needs it to end its own focus state.
    if (watched == sleScale && event->type() == QEvent::FocusOut)
        ScaleEditExit();
    return QWidget::eventFilter(watched, event);
}

void TMapAreaPrintFrame::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Qt marks the widget visible before this event, so the visibility test in UpdateDefaultScale
    // passes here.
    UpdateDefaultScale();
}

void TMapAreaPrintFrame::PrinterSetup() {
    // A cancelled dialog changes nothing, so neither the print data nor the texts need an update.
    if (!Platform::Prompts().Print(MapPrint::Printer()))
        return;
    MapPrint::NotifyPrinterChanged();
    UpdatePrinterText();
}

void TMapAreaPrintFrame::DeleteArea() {
    Data().PrintArea().Clear();
    radScaleAuto->setChecked(true);
    // Emptied without a reaction, so the automatic scale set next stays in force.
    WriteScaleEdit(QString());
    Data().SetManualScale(0);
}

// The copy of the previous map goes first, so that no later step works on it. UpdateDefaultScale
// comes last and acts only if the new map's default scale differs.
void TMapAreaPrintFrame::MapChanged(void*) {
    Data().ReleasePrintMap();
    Data().RecomputeAutoScale();
    UpdateDefaultScale();
}

void TMapAreaPrintFrame::Print() {
    // If no print target is available or the print below does not succeed, the dialog stays open
    // and the user can try again.
    if (!MapPrint::EnsurePrintTarget(MapPrint::Printer()))
        return;
    if (MapPrint::PrintMapArea(chkPrintScaleBar->isChecked(), 1))
        Done();
}

void TMapAreaPrintFrame::Done() {
    // Calling an empty std::function would throw, so a frame without a handler does nothing.
    if (OnDone)
        OnDone();
}
