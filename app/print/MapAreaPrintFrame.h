#pragma once
// The frame of the print dialog "Drucken": printer and paper with the printer setup, the scale
// (automatic, or manual within the map's printable range), the print area (shown or not, reset,
// filling the page, the centre box), the print size against the largest one, "&Drucken" and
// "Abbrechen". It follows the print data and the shown map.

#include <QWidget>

#include <cstdint>
#include <functional>

class CenterPaintBoxPeer;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;

class TMapAreaPrintFrame : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinWidth = 257;

    explicit TMapAreaPrintFrame(QWidget* owner);
    ~TMapAreaPrintFrame() override;

    QFrame* pnlPrinterSetup;
    QScrollArea* scbPrinterEtc;
    QLabel* lblPrinterEtc;
    QPushButton* btnPrinterSetup;
    QGroupBox* grpScale;
    QRadioButton* radScaleAuto;
    QLabel* txtScale;
    QRadioButton* radScaleManual;
    QLineEdit* sleScale;
    QCheckBox* chkPrintScaleBar;
    QGroupBox* grpArea;
    QCheckBox* chkShowArea;
    QCheckBox* chkMaxPrintSize;
    QWidget* boxCenterArea;
    CenterPaintBoxPeer* centerPeer;
    QPushButton* btnDeleteArea;
    QScrollArea* scbPrintSize;
    QLabel* lblPrintSize;
    QPushButton* btnPrint;
    QPushButton* btnCancel;

    // Runs after a print and on "Abbrechen" (set by the print function).
    std::function<void()> OnDone;

    void UpdatePrinterText();
    void UpdatePrintSizeText();
    // While the frame shows: when the shown map's default scale changed, the scale is applied
    // again and the edit checked as on leaving it.
    void UpdateDefaultScale();
    // The edit's text as the manual scale; an edit the user emptied takes the default scale.
    void ScaleEditChanged();
    // Corrects a scale outside the printable range, with a message.
    void ScaleEditExit();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Arrange();
    void PrinterSetup();
    void DeleteArea();
    void Print();
    void Done();
    // Writes the edit without reacting to it.
    void WriteScaleEdit(const QString& text);
    void PrintDataChanged(void*) { UpdatePrintSizeText(); }
    void MapChanged(void*);

    bool writingEdit_ = false;
    uint32_t lastDefaultScale_ = 0;
};
