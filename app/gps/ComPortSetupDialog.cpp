/*
 * Lets the user edit the NMEA port settings with one text field and five lists. Showing the dialog
 * reads the current settings through GetNmeaComPort, and Fill puts them into the controls. OK
 * collects them again with Settings and passes the record to SetNmeaComPort, which decides whether
 * the dialog may close. Apart from the baud rate, which goes by its text, the lists are converted
 * by index, so the order of their entries in the constructor is part of the conversion in both
 * directions.
 */
#include "ComPortSetupDialog.h"

#include "NmeaLink.h"

#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "util/ControlPos.h"
#include "util/SmallDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const char* const kBauds[] = {"110",   "300",   "600",   "1200",  "2400",  "4800",  "9600",
                              "14400", "19200", "28800", "38400", "57600", "115200"};
// An index into kBauds, not a rate: a rate inserted before "4800" has to move it along.
constexpr int kDefaultBaud = 5; // "4800"

QComboBox* List(QWidget* parent, const char* name, const QString& label, int top,
                const QStringList& items, int current) {
    auto* caption = new QLabel(label, parent);
    caption->setGeometry(12, top + 3, 100, 17);
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(120, top, 120, 24);
    list->addItems(items);
    list->setCurrentIndex(current);
    return list;
}

// The text as an integer; 0 when it is no number.
int32_t Number(const QString& text) {
    // The 0 for an empty port field matches Fill, which shows port 0 as an empty field.
    return static_cast<int32_t>(Platform::ParseInt(text.trimmed().toStdString()).value_or(0));
}

} // namespace

TComPortSetupDialog::TComPortSetupDialog(QWidget* owner)
    : QDialog(owner, SmallDialog::kFlags | Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle(QStringLiteral("Schnittstelle / NMEA"));
    setFixedSize(254, 238);
    auto* portLabel = new QLabel(QStringLiteral("Schnittstelle COM"), this);
    portLabel->setGeometry(12, 15, 106, 17);
    sleComPort = new QLineEdit(this);
    sleComPort->setObjectName(QStringLiteral("sleComPort"));
    sleComPort->setGeometry(120, 12, 48, 22);
    sleComPort->setMaxLength(3);
    QStringList bauds;
    for (const char* baud : kBauds)
        bauds << QString::fromLatin1(baud);
    cbBaud = List(this, "cbBaud", QStringLiteral("Baudrate"), 42, bauds, kDefaultBaud);
    // The index plus 5 is the number of data bits, so entry 3 preselects 8 bits.
    cbBits = List(this, "cbBits", QStringLiteral("Bits"), 72,
                  {QStringLiteral("5 Bits"), QStringLiteral("6 Bits"), QStringLiteral("7 Bits"),
                   QStringLiteral("8 Bits")},
                  3);
    cbParity = List(this, "cbParity", QStringLiteral("Parität"), 102,
                    {QStringLiteral("keine"), QStringLiteral("gerade"), QStringLiteral("ungerade"),
                     QStringLiteral("Markierung"), QStringLiteral("Leerzeichen")},
                    0);
    // The entries do not follow the stored values: 0 is one stop bit, 1 is one and a half and 2 is
    // two.
    cbStopBits = List(this, "cbStopBits", QStringLiteral("Stoppbits"), 132,
                      {QStringLiteral("1 Stoppbit"), QStringLiteral("2 Stoppbits"),
                       QStringLiteral("1,5 Stoppbits")},
                      0);
    cbNmea = List(
        this, "cbNmea", QStringLiteral("NMEA"), 162,
        {QStringLiteral("nur GGA"), QStringLiteral("nur RMC"), QStringLiteral("GGA und RMC")}, 2);
    btnOk = new QPushButton(QStringLiteral("OK"), this);
    btnOk->setGeometry(40, 200, 84, 26);
    btnOk->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btnCancel->setGeometry(132, 200, 84, 26);
    connect(btnOk, &QPushButton::clicked, this, &TComPortSetupDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &TComPortSetupDialog::reject);
}

void TComPortSetupDialog::Fill(const NmeaPortSettings& s) {
    // The two low bits select the sentences: 1 is GGA, 2 is RMC and 3 is both, giving indexes 0 to
    // 2. With neither bit set the index is -1, which clears the selection, and Settings turns that
    // back into 0.
    cbNmea->setCurrentIndex((s.sentences & 3) - 1);
    sleComPort->setText(s.comPort == 0 ? QString() : QString::number(s.comPort));
    // A rate missing from the list falls back to 4800, and OK would then set that rate.
    const int baud = cbBaud->findText(QString::number(s.baudRate));
    cbBaud->setCurrentIndex(baud < 0 ? kDefaultBaud : baud);
    cbBits->setCurrentIndex(s.dataBits - 5);
    cbParity->setCurrentIndex(s.parity);
    // Swaps 1 and 2 and keeps 0: stored 2 gives index 1 ("2 Stoppbits"), stored 1 gives index 2
    // ("1,5 Stoppbits"). Settings undoes it with the same subtraction.
    cbStopBits->setCurrentIndex(s.stopBits == 0 ? 0 : 3 - s.stopBits);
}

NmeaPortSettings TComPortSetupDialog::Settings() const {
    NmeaPortSettings s{};
    s.sentences = cbNmea->currentIndex() + 1;
    s.comPort = Number(sleComPort->text());
    s.baudRate = Number(cbBaud->currentText());
    s.dataBits = static_cast<uint8_t>(cbBits->currentIndex() + 5);
    s.parity = static_cast<uint8_t>(cbParity->currentIndex());
    const int stop = cbStopBits->currentIndex();
    s.stopBits = static_cast<uint8_t>(stop == 0 ? 0 : 3 - stop);
    return s;
}

void TComPortSetupDialog::accept() {
    const QString failure = Modul::GPS::SetNmeaComPort(Settings());
    // An empty text means success. On failure the base accept is not reached, so the entries stay
    // in place for another try.
    if (!failure.isEmpty()) {
        Platform::ShowMessage(QStringLiteral("Schnittstelle"), failure, Platform::MsgButtons::Ok,
                              Platform::MsgIcon::Error);
        return;
    }
    QDialog::accept();
}

void TComPortSetupDialog::showEvent(QShowEvent* event) {
    // Runs at showing rather than in the constructor because the panel keeps one dialog for
    // repeated use; entries left by a cancelled visit are overwritten when the library delivers
    // settings.
    NmeaPortSettings settings{};
    if (Modul::GPS::GetNmeaComPort(settings))
        Fill(settings);
    setWindowIcon(QApplication::windowIcon());
    if (QWidget* owner = parentWidget())
        SetRelativeCtrlPos(this, 4, QPoint(owner->width() / 2, 10), owner);
    QDialog::showEvent(event);
    sleComPort->setFocus();
}
