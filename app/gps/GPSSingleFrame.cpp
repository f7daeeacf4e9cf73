/*
 * Shows the receiver's positions as text and passes them on to the map marker. StartGps hooks the
 * receiver to this widget's message window; a position message then arrives in event, and
 * OnPosition fetches the record, fills the fields, converts the position for the painter and
 * lights the lamp. The check boxes and the slider act on the painter alone, while the menu
 * controls recording, playback and speed through NmeaDynamic. The hook outlives CloseGps and ends
 * in the destructor, so the panel can be closed and started again.
 */
#include "GPSSingleFrame.h"

#include "ComPortSetupDialog.h"
#include "DynaGPSPainter.h"
#include "NmeaLink.h"

#include "map/transid/Transid.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Text.h"
#include "platform/WindowMessages.h"
#include "util/ControlPos.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cmath>
#include <cstring>

namespace {

constexpr int kBlinkMs = 500;
// The radius of 7 turns the 15 by 15 pixel frame into a round lamp; %1 takes the colour.
const QString kLampStyle = QStringLiteral("border: 1px solid black; border-radius: 7px; "
                                          "background: %1;");

QLineEdit* ReadOnlyEdit(QWidget* parent, const char* name, const QString& label, int top) {
    auto* caption = new QLabel(label, parent);
    caption->setGeometry(10, top + 3, 48, 17);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    edit->setGeometry(60, top, 144, 22);
    return edit;
}

// The file-system path of a path the user chose.
std::string LocalPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

TGPSSingleFrame::TGPSSingleFrame(QWidget* owner)
    : QWidget(owner), painter_(std::make_unique<DynaGPSPainter>()) {
    setObjectName(QStringLiteral("TGPSSingleFrame"));
    setFixedSize(232, 323);

    grpPosition = new QGroupBox(QStringLiteral("GPS-Position"), this);
    grpPosition->setGeometry(8, 4, 216, 132);
    sleEasting = ReadOnlyEdit(grpPosition, "sleEasting", QStringLiteral("Länge"), 20);
    sleNorthing = ReadOnlyEdit(grpPosition, "sleNorthing", QStringLiteral("Breite"), 48);
    sleHeight = ReadOnlyEdit(grpPosition, "sleHeight", QStringLiteral("Höhe"), 76);
    shpGPSBlink = new QFrame(grpPosition);
    shpGPSBlink->setObjectName(QStringLiteral("shpGPSBlink"));
    shpGPSBlink->setGeometry(12, 106, 15, 15);
    SetLamp(false);
    auto* lampLabel = new QLabel(QStringLiteral("GPS-Empfang"), grpPosition);
    lampLabel->setGeometry(36, 105, 120, 17);

    grpMap = new QGroupBox(QStringLiteral("Anzeige in Karte"), this);
    grpMap->setGeometry(8, 142, 216, 136);
    chkShowPos = new QCheckBox(QStringLiteral("&aktiv"), grpMap);
    chkShowPos->setObjectName(QStringLiteral("chkShowPos"));
    chkShowPos->setGeometry(10, 20, 190, 20);
    // Both boxes start checked but disabled. The handlers ask for both states, so nothing is shown
    // or centred until StartGps has a hook and enables them.
    chkShowPos->setChecked(true);
    chkShowPos->setEnabled(false);
    chkCenterPos = new QCheckBox(QStringLiteral("&zentrieren wenn"), grpMap);
    chkCenterPos->setObjectName(QStringLiteral("chkCenterPos"));
    chkCenterPos->setGeometry(10, 44, 190, 20);
    chkCenterPos->setChecked(true);
    chkCenterPos->setEnabled(false);
    trackCenterPos = new QSlider(Qt::Horizontal, grpMap);
    trackCenterPos->setObjectName(QStringLiteral("trackCenterPos"));
    trackCenterPos->setGeometry(8, 70, 200, 26);
    // The slider's value goes unchanged to SetCenterStrategy, so its range has to stay within 0 to
    // 255. The steps of 17 divide it into 15 equal parts.
    trackCenterPos->setRange(0, 255);
    trackCenterPos->setValue(128);
    trackCenterPos->setPageStep(17);
    trackCenterPos->setTickInterval(17);
    trackCenterPos->setTickPosition(QSlider::TicksBelow);
    lblCentre = new QLabel(QStringLiteral("außerhalb der Mitte"), grpMap);
    lblCentre->setGeometry(10, 102, 110, 17);
    lblEdge = new QLabel(QStringLiteral("am Rand"), grpMap);
    lblEdge->setGeometry(150, 102, 56, 17);
    lblEdge->setAlignment(Qt::AlignRight);
    for (QWidget* w : std::initializer_list<QWidget*>{trackCenterPos, lblCentre, lblEdge})
        w->setEnabled(false);

    btnOptions = new QPushButton(QStringLiteral("&Optionen  >>"), this);
    btnOptions->setObjectName(QStringLiteral("btnOptions"));
    btnOptions->setGeometry(8, 288, 104, 27);
    // No handler is connected here; the module that owns the dialog connects this button to
    // closing it.
    btnClose = new QPushButton(QStringLiteral("GPS &schließen"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setGeometry(120, 288, 104, 27);

    tmBlinkTimer = new QTimer(this);
    tmBlinkTimer->setInterval(kBlinkMs);
    connect(tmBlinkTimer, &QTimer::timeout, this, [this] {
        SetLamp(false);
        // A QTimer repeats by default; stopping it makes this a single shot after the last
        // position.
        tmBlinkTimer->stop();
    });

    popOptions = new QMenu(this);
    mnuPort = popOptions->addAction(QStringLiteral("&Schnittstelle / NMEA"));
    mnuColor = popOptions->addAction(QStringLiteral("&Farbe für GPS-Punkt..."));
    popOptions->addSeparator();
    mnuRecord = popOptions->addAction(QStringLiteral("Auf&zeichnen..."));
    mnuPlay = popOptions->addAction(QStringLiteral("&Abspielen..."));
    QMenu* speed = popOptions->addMenu(QStringLiteral("G&eschwindigkeit"));
    static const char* const speeds[] = {"1x", "2x", "4x", "8x"};
    for (int tag = 0; tag < 4; ++tag) {
        mnuSpeed[tag] = speed->addAction(QString::fromLatin1(speeds[tag]));
        mnuSpeed[tag]->setCheckable(true);
        // The library receives the index, not the factor: tag 0 is 1x and tag 3 is 8x.
        // PopupOpening compares the reported speed with the same index.
        connect(mnuSpeed[tag], &QAction::triggered, this,
                [tag] { Modul::GPS::NmeaDynamic::SetPlaySpeed(tag); });
    }
    mnuRecord->setCheckable(true);
    mnuPlay->setCheckable(true);
    connect(popOptions, &QMenu::aboutToShow, this, &TGPSSingleFrame::PopupOpening);
    connect(mnuPort, &QAction::triggered, this, &TGPSSingleFrame::PortClick);
    connect(mnuColor, &QAction::triggered, this, &TGPSSingleFrame::ColorClick);
    connect(mnuRecord, &QAction::triggered, this, &TGPSSingleFrame::RecordClick);
    connect(mnuPlay, &QAction::triggered, this, &TGPSSingleFrame::PlayClick);

    connect(chkShowPos, &QCheckBox::clicked, this, &TGPSSingleFrame::chkShowPosClick);
    connect(chkCenterPos, &QCheckBox::clicked, this, &TGPSSingleFrame::chkCenterPosClick);
    connect(trackCenterPos, &QSlider::valueChanged, this, &TGPSSingleFrame::chkCenterPosClick);
    connect(btnOptions, &QPushButton::clicked, this,
            [this] { DoButtonPopupMenu(btnOptions, popOptions); });

    // The manager gets a plain pointer while the panel keeps ownership, so the destructor has to
    // unregister it before the painter goes.
    DynaPaintManager::Register(painter_.get());
    window_ = Platform::RegisterMessageWindow(this);
    installed_ = wglInstall() != 0;
}

TGPSSingleFrame::~TGPSSingleFrame() {
    // The order matters: the painter leaves the manager while it still exists, the hook ends
    // before the installation it belongs to, and the message window goes last because the hook
    // posts to it.
    DynaPaintManager::Unregister(painter_.get());
    if (installed_) {
        if (hook_)
            wglDeHook(hook_);
        wglUnInstall(1);
    }
    Platform::UnregisterMessageWindow(window_);
}

QString TGPSSingleFrame::PositionText(int32_t degrees, double minutes, bool longitude) {
    // With whole degrees of 0 the integer cannot carry a sign, so the minutes decide: 0 degrees
    // and -30 minutes as a longitude give "W". The numbers themselves are printed without sign.
    const bool negative = degrees < 0 || (degrees == 0 && minutes < 0);
    const char* letter = longitude ? (negative ? " W" : " O") : (negative ? " S" : " N");
    return QStringLiteral("%1° %2'%3")
        .arg(std::abs(degrees))
        .arg(Platform::FromAnsi(Platform::FormatGerman(std::abs(minutes), 5)))
        .arg(QLatin1String(letter));
}

void TGPSSingleFrame::StartGps() {
    // An existing hook is kept, so repeated calls do not hook twice; after a failed attempt hook_
    // is still 0 and the next call tries again.
    if (installed_ && !hook_) {
        const GpsHookRequest request{window_, kGpsPositionMessage};
        hook_ = wglHookPosition(&request);
    }
    chkCenterPos->setEnabled(hook_ != 0);
    // Has to come before chkShowPosClick, which shows the marker only when the box is enabled as
    // well as checked.
    chkShowPos->setEnabled(hook_ != 0);
    chkShowPosClick();
    chkCenterPosClick();
}

void TGPSSingleFrame::CloseGps() {
    // An empty path ends playback, and likewise recording below. The hook and the check boxes are
    // left alone: positions still reach the painter while it is hidden, and the next StartGps
    // restores the marker from the boxes.
    Modul::GPS::NmeaDynamic::SetPlayFile({});
    Modul::GPS::NmeaDynamic::SetRecordFile({});
    painter_->SetVisible(false);
}

void TGPSSingleFrame::chkShowPosClick() {
    painter_->SetVisible(chkShowPos->isChecked() && chkShowPos->isEnabled());
    // Without a hook no position arrives, so centring stays off.
    chkCenterPos->setEnabled(hook_ != 0 && chkShowPos->isChecked());
    // Enabling or disabling a box by code sends no click, so the strategy and the slider have to
    // be brought up to date here.
    chkCenterPosClick();
}

// Serves both the check box and the slider. Switching centring off passes -1 but leaves the
// slider's value, which applies again when it is switched on.
void TGPSSingleFrame::chkCenterPosClick() {
    const bool on = chkCenterPos->isEnabled() && chkCenterPos->isChecked();
    painter_->SetCenterStrategy(on ? trackCenterPos->value() : -1);
    for (QWidget* w : std::initializer_list<QWidget*>{trackCenterPos, lblCentre, lblEdge})
        w->setEnabled(on);
}

bool TGPSSingleFrame::event(QEvent* event) {
    if (event->type() == Platform::WindowMessageEvent::EventType()) {
        // Other window messages are dropped, yet still reported as handled by the return below.
        if (static_cast<Platform::WindowMessageEvent*>(event)->message == kGpsPositionMessage)
            OnPosition();
        return true;
    }
    return QWidget::event(event);
}

void TGPSSingleFrame::OnPosition() {
    uint8_t record[NMEA32_POSITION_RECORD_SIZE];
    wglGetPosData(record, 0);
    int32_t latDegrees = 0, lonDegrees = 0;
    double latMinutes = 0, lonMinutes = 0;
    // Each value is a 4 byte integer of degrees followed directly by an 8 byte double of minutes.
    // Copying the bytes avoids reading a double from an address that may not be aligned for it.
    std::memcpy(&latDegrees, record + NMEA32_LATITUDE_OFFSET, sizeof latDegrees);
    std::memcpy(&latMinutes, record + NMEA32_LATITUDE_OFFSET + 4, sizeof latMinutes);
    std::memcpy(&lonDegrees, record + NMEA32_LONGITUDE_OFFSET, sizeof lonDegrees);
    std::memcpy(&lonMinutes, record + NMEA32_LONGITUDE_OFFSET + 4, sizeof lonMinutes);
    sleEasting->setText(PositionText(lonDegrees, lonMinutes, true));
    sleNorthing->setText(PositionText(latDegrees, latMinutes, false));
    float height = 0;
    // A return of 0 means that a height is there; otherwise the field is emptied rather than left
    // with an old value.
    sleHeight->setText(nmeaGetHeight(&height) == 0
                           ? Platform::FromAnsi(Platform::FormatGerman(height, 1)) + " m"
                           : QString());

    // Degrees and minutes are added with their own signs, so a western or southern position needs
    // both negative: -9 degrees and -30 minutes give -9.5. Longitude goes in first, then latitude.
    const Transid::CoordRecord source{Transid::GeographicETRS89,    0, lonDegrees + lonMinutes / 60,
                                      latDegrees + latMinutes / 60, 0, 0};
    Transid::CoordRecord target{Transid::GaussKruegerDHDN, 0, 0, 0, 0, 0};
    // The two axes change places on the way from the transform's result to the map coordinate. If
    // the transform fails, the marker stays at its last position although the texts are already
    // new.
    if (Transid::Transform(source, target))
        painter_->SetPosition(Coord{VSK_KIND_GK, 0, target.y, target.x});
    SetLamp(true);
    // Starting a running timer begins its interval anew, so positions less than 500 ms apart keep
    // the lamp lit.
    tmBlinkTimer->start();
}

void TGPSSingleFrame::SetLamp(bool on) {
    shpGPSBlink->setStyleSheet(
        kLampStyle.arg(on ? QStringLiteral("red") : QStringLiteral("white")));
    // Keeps the state readable as a property, without taking the style sheet apart.
    shpGPSBlink->setProperty("lit", on);
}

void TGPSSingleFrame::PopupOpening() {
    NmeaPlayState state{};
    // Without a state from the library all fields are set to zero, which unchecks playback and
    // recording and marks 1x.
    if (!Modul::GPS::NmeaDynamic::GetState(&state))
        state = {};
    // The marks are taken from the library at each opening, because a click turns them over even
    // if the file prompt is then cancelled or the library does not start.
    mnuPlay->setChecked(state.playing != 0);
    mnuRecord->setChecked(state.recording != 0);
    for (int tag = 0; tag < 4; ++tag)
        mnuSpeed[tag]->setChecked(state.speed == tag);
}

void TGPSSingleFrame::RecordClick() {
    // The click has turned the check mark over already.
    if (!mnuRecord->isChecked()) {
        Modul::GPS::NmeaDynamic::SetRecordFile({});
        return;
    }
    Platform::FileRequest request;
    request.kind = Platform::FileRequest::Kind::Save;
    request.filter = QStringLiteral("NMEA-Dateien (*.nme)|*.nme");
    request.defaultExt = QStringLiteral("nme");
    // Without an answer nothing is sent to the library; the mark set by the click is corrected at
    // the next opening of the menu.
    if (const auto answer = Platform::Prompts().File(request))
        Modul::GPS::NmeaDynamic::SetRecordFile(LocalPath(answer->path));
}

void TGPSSingleFrame::PlayClick() {
    // As in RecordClick, the mark already shows the state wanted by the click, so an unchecked
    // entry means stop.
    if (!mnuPlay->isChecked()) {
        Modul::GPS::NmeaDynamic::SetPlayFile({});
        return;
    }
    Platform::FileRequest request;
    request.filter = QStringLiteral("NMEA-Dateien (*.nme)|*.nme|Alle Dateien|*.*");
    if (const auto answer = Platform::Prompts().File(request))
        Modul::GPS::NmeaDynamic::SetPlayFile(LocalPath(answer->path));
}

void TGPSSingleFrame::ColorClick() {
    // No answer means that the prompt was cancelled, and the colour stays.
    if (const auto color = Platform::Prompts().Color(painter_->Color()))
        painter_->SetColor(*color);
}

void TGPSSingleFrame::PortClick() {
    // Made on first use and then kept as a child of the panel; it reloads its settings whenever it
    // is shown.
    if (!portDialog_)
        portDialog_ = new TComPortSetupDialog(this);
    Platform::Prompts().Dialog(*portDialog_);
}
