#pragma once
// The port setup of the GPS receiver: COM port, baud rate, data bits, parity, stop bits and the
// sentences read.

#include "NMEA32.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class TComPortSetupDialog : public QDialog {
    Q_OBJECT
public:
    explicit TComPortSetupDialog(QWidget* owner);

    // The controls from the library's settings (when it has some).
    void Fill(const NmeaPortSettings& settings);
    // The settings the controls hold.
    NmeaPortSettings Settings() const;

    // Sets the port; a failure is shown and the dialog stays open.
    void accept() override;

    QLineEdit* sleComPort;
    QComboBox* cbBaud;
    QComboBox* cbBits;
    QComboBox* cbParity;
    QComboBox* cbStopBits;
    QComboBox* cbNmea;
    QPushButton* btnOk;
    QPushButton* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};
