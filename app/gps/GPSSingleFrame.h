#pragma once
// The GPS panel: the receiver's latest position and height, a reception lamp, the live marker's
// switches, and a menu for the port, the marker's colour, recording and playback.

#include <QWidget>

#include <cstdint>
#include <memory>

class DynaGPSPainter;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;
class TComPortSetupDialog;

// The message the receiver posts for every new position.
inline constexpr uint32_t kGpsPositionMessage = 1024;

class TGPSSingleFrame : public QWidget {
    Q_OBJECT
public:
    explicit TGPSSingleFrame(QWidget* owner);
    // Takes the marker off the map and ends the hook and the installation.
    ~TGPSSingleFrame() override;

    // Hooks the position once (when installed) and enables the switches by the hook.
    void StartGps();
    // Stops playback and recording and hides the marker.
    void CloseGps();

    // The text of a position value: magnitude in degrees and minutes, then the letter of its
    // sign ("O" or "W" for a longitude, "N" or "S" for a latitude).
    static QString PositionText(int32_t degrees, double minutes, bool longitude);

    DynaGPSPainter& Painter() const { return *painter_; }
    bool Hooked() const { return hook_ != 0; }

    QGroupBox* grpPosition;
    QLineEdit* sleEasting;
    QLineEdit* sleNorthing;
    QLineEdit* sleHeight;
    QFrame* shpGPSBlink;
    QGroupBox* grpMap;
    QCheckBox* chkShowPos;
    QCheckBox* chkCenterPos;
    QSlider* trackCenterPos;
    QLabel* lblCentre;
    QLabel* lblEdge;
    QPushButton* btnOptions;
    QPushButton* btnClose;
    QTimer* tmBlinkTimer;
    QMenu* popOptions;
    QAction* mnuPort;
    QAction* mnuColor;
    QAction* mnuRecord;
    QAction* mnuPlay;
    QAction* mnuSpeed[4];

protected:
    bool event(QEvent* event) override;

private:
    void chkShowPosClick();
    void chkCenterPosClick();
    void OnPosition();
    void SetLamp(bool on);
    void PopupOpening();
    void RecordClick();
    void PlayClick();
    void ColorClick();
    void PortClick();

    std::unique_ptr<DynaGPSPainter> painter_;
    TComPortSetupDialog* portDialog_ = nullptr;
    bool installed_ = false;
    uint32_t window_ = 0;
    uint32_t hook_ = 0;
};
