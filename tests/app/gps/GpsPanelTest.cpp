// The GPS panel offscreen over the receiver stand-in: positions from a pseudo-terminal in the
// fields, the switches with and without a hook, the port dialog, the marker's drawing and
// centring, and every way of closing the dialog.

#include "Recordings.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"

#include "forms/FrameDialog.h"
#include "gps/ComPortSetupDialog.h"
#include "gps/DynaGPSPainter.h"
#include "gps/GPSModule.h"
#include "gps/GPSSingleFrame.h"
#include "gps/NmeaLink.h"
#include "map/transid/Transid.h"
#include "platform/DeviceContext.h"
#include "platform/LibraryLoader.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <pty.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace {

// The library is looked up beside the module that looks it up (this test program): a link there
// to the one in bin/, which the program finds beside itself.
void PutLibraryBesideTheTests() {
    const auto beside = Platform::LibraryLoader::ModuleFolder(
                            reinterpret_cast<const void*>(&PutLibraryBesideTheTests)) /
                        Platform::LibraryLoader::FileName("NMEA32");
    // SetUp calls this before every test of the fixture. Once the link exists, making it again
    // fails, and the error code keeps that from becoming an exception.
    std::error_code error;
    std::filesystem::create_symlink(std::filesystem::path(TALVORA_BINARY_DIR) / "bin" /
                                        Platform::LibraryLoader::FileName("NMEA32"),
                                    beside, error);
}

// A pseudo-terminal in place of the serial port: the test writes to master, and the receiver
// learns the name of the slave from TALVORA_NMEA32_DEVICE. It therefore has to exist before the
// port is opened. The slave is held open here too, so the terminal does not depend on the
// receiver's own handle.
struct Pty {
    Pty() {
        char name[256];
        EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        setenv("TALVORA_NMEA32_DEVICE", name, 1);
    }
    ~Pty() {
        close(master);
        close(slave);
        // Cleared so that a later test does not get the name of a closed terminal.
        unsetenv("TALVORA_NMEA32_DEVICE");
    }
    int master = -1, slave = -1;
};

// What the panel shows of a value in degrees given by gpsd.
QString Shown(double value, bool longitude) {
    // Works from the value itself, without PositionText. As a latitude, -27.25 gives 27 degrees,
    // 0.25 * 60 = 15 minutes and S from the sign: 27° 15,00000' S.
    const double magnitude = std::abs(value);
    const double degrees = std::floor(magnitude);
    return QStringLiteral("%1° %2'%3")
        .arg(static_cast<int>(degrees))
        .arg(QString::number((magnitude - degrees) * 60, 'f', 5).replace('.', ','))
        .arg(longitude ? (value < 0 ? " W" : " O") : (value < 0 ? " S" : " N"));
}

// Runs the event loop in short slices, since timers and queued events need it. The condition is
// asked once more at the end, so the result is right even if it came true in the last slice.
bool WaitUntil(const std::function<bool()>& done, int ms = 2000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

class GpsPanel : public ::testing::Test {
protected:
    void SetUp() override {
        PutLibraryBesideTheTests();
        Transid::Init();
        // Message boxes and file dialogs go to prompts, which answers at once; a real one would
        // block the test.
        Platform::SetPrompts(&prompts);
    }
    // prompts is a member and dies with the fixture, so the pointer to it is taken back first.
    void TearDown() override { Platform::SetPrompts(nullptr); }
    AnsweringPromptService prompts;
};

} // namespace

// Degrees and minutes carry the same sign. An integer has no negative zero, so below one degree
// only the minutes show the side: 0 and -5.25 gives W. A latitude of exactly zero counts as N.
TEST(GpsPositionText, MagnitudeAndTheLetterOfTheSign) {
    struct Case {
        int32_t degrees;
        double minutes;
        bool longitude;
        const char* text;
    } cases[] = {
        {-121, -18.85628, true, "121° 18,85628' W"},
        {8, 30.5, true, "8° 30,50000' O"},
        {49, 16.45, false, "49° 16,45000' N"},
        {-27, -12.64040, false, "27° 12,64040' S"},
        {0, -5.25, true, "0° 5,25000' W"},
        {0, -0.00001, false, "0° 0,00001' S"},
        {0, 0, false, "0° 0,00000' N"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TGPSSingleFrame::PositionText(c.degrees, c.minutes, c.longitude).toStdString(),
                  c.text);
}

// The limit is inclusive and grows with the strategy. At 800 pixels, 0 allows 16, 128 allows 200
// and 255 allows 384, which is 16 short of half the size. It does not fall below 16: at size 40,
// half less 16 would be only 4, yet 16 is still inside.
TEST(GpsCentring, HowFarFromTheCentreAPointMayGo) {
    struct Case {
        int strategy, size, offset;
        bool inside;
    } cases[] = {
        {128, 800, 200, true},  {128, 800, -200, true}, {128, 800, 201, false},
        {0, 800, 16, true},     {0, 800, 17, false},    {255, 800, 384, true},
        {255, 800, 385, false}, {255, 40, 16, true},    {255, 40, 17, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DynaGPSPainter::Inside(c.strategy, c.size, c.offset), c.inside)
            << c.strategy << " " << c.size << " " << c.offset;
}

TEST(GpsPainter, RingAndCrossInTheirDirtyRectangle) {
    QImage image(60, 60, QImage::Format_RGB32);
    image.fill(Qt::black);
    Platform::ImageDeviceContext canvas(image);
    // The rectangle reaches 10 pixels from the centre each way: 30 - 10 = 20, 25 - 10 = 15 and 2 *
    // 10 + 1 = 21. The pixels tested on the arms of the cross lie 4 from the centre, those on the
    // ring 8.
    const QRect dirty = DynaGPSPainter::DrawMarker(canvas, QPoint(30, 25), 0x0000FF00);
    EXPECT_EQ(dirty, QRect(20, 15, 21, 21));
    const QColor lime(0, 255, 0);
    EXPECT_EQ(image.pixelColor(30, 25), lime); // the cross
    EXPECT_EQ(image.pixelColor(26, 25), lime);
    EXPECT_EQ(image.pixelColor(30, 29), lime);
    EXPECT_EQ(image.pixelColor(38, 25), lime); // the ring
    EXPECT_EQ(image.pixelColor(30, 17), lime);
    // 4 right and 4 up is about 5.7 from the centre, in the gap between the cross and the ring.
    EXPECT_EQ(image.pixelColor(34, 21), Qt::black);
    // Nothing outside the dirty rectangle.
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            if (!dirty.contains(x, y)) {
                ASSERT_EQ(image.pixelColor(x, y), Qt::black) << x << "," << y;
            }
        }
    }
}

// The check boxes and the track bar: without a hook all stay disabled; with one "&zentrieren
// wenn" follows "&aktiv", the track bar and its labels follow "&zentrieren wenn".
TEST_F(GpsPanel, SwitchesFollowTheHook) {
    {
        TGPSSingleFrame frame(nullptr);
        wglUnInstall(1); // the receiver refuses the hook
        frame.StartGps();
        EXPECT_FALSE(frame.Hooked());
        for (QWidget* w : std::initializer_list<QWidget*>{frame.chkShowPos, frame.chkCenterPos,
                                                          frame.trackCenterPos, frame.lblEdge})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // -1 means that centring is off; with centring on, the painter gets the value of the track
        // bar.
        EXPECT_EQ(frame.Painter().CenterStrategy(), -1);
    }
    TGPSSingleFrame frame(nullptr);
    frame.show();
    frame.StartGps();
    ASSERT_TRUE(frame.Hooked());
    EXPECT_TRUE(frame.chkShowPos->isEnabled());
    EXPECT_TRUE(frame.chkCenterPos->isEnabled());
    EXPECT_TRUE(frame.trackCenterPos->isEnabled());
    EXPECT_TRUE(frame.Painter().Visible());
    EXPECT_EQ(frame.Painter().CenterStrategy(), 128);

    // Clicks further apart than a double click.
    const auto click = [](QWidget* box) {
        // A check box reacts on its indicator and label only, so the click goes near the left edge
        // instead of the middle, which may be empty.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
        QTest::qWait(QApplication::doubleClickInterval() + 50);
    };
    click(frame.chkCenterPos);
    EXPECT_FALSE(frame.trackCenterPos->isEnabled());
    EXPECT_FALSE(frame.lblCentre->isEnabled());
    EXPECT_EQ(frame.Painter().CenterStrategy(), -1);
    click(frame.chkCenterPos);
    frame.trackCenterPos->setValue(200);
    EXPECT_EQ(frame.Painter().CenterStrategy(), 200);

    // The centring box stays checked while it is disabled. That is why the track bar is enabled
    // again at the end without another click on that box.
    click(frame.chkShowPos);
    EXPECT_FALSE(frame.Painter().Visible());
    EXPECT_FALSE(frame.chkCenterPos->isEnabled());
    EXPECT_FALSE(frame.trackCenterPos->isEnabled());
    EXPECT_EQ(frame.Painter().CenterStrategy(), -1);
    click(frame.chkShowPos);
    EXPECT_TRUE(frame.Painter().Visible());
    EXPECT_TRUE(frame.trackCenterPos->isEnabled());
}

// A recording written into the device brings every fix to the fields, as gpsd decodes it.
TEST_F(GpsPanel, PositionsFromThePortReachTheFields) {
    Pty pty;
    TGPSSingleFrame frame(nullptr);
    frame.StartGps();
    // The settings are sentences, port, baud rate, data bits, parity and stop bits. An empty
    // string means the port was opened; otherwise it would hold no fix to wait for.
    ASSERT_EQ(Modul::GPS::SetNmeaComPort({3, 1, 4800, 8, 0, 0}), QString());
    const auto fixes = NmeaTest::GpsdFixes("haicom-305N.log");
    // A second parser reads the same sentences to tell which of them bring a new position and at
    // what time, which is the key to the fix of gpsd.
    NMEA::PositionParser reference;
    int compared = 0;
    // The height of the last GGA sentence, as the panel shows it.
    QString height;
    for (std::string line :
         NmeaTest::Lines(NmeaTest::ReadBytes(NmeaTest::Recording("haicom-305N.log")))) {
        // Emptied before each write, so text in the field shows that a new position has arrived.
        frame.sleEasting->clear();
        // The comparison skips the dollar sign and the two letters of the talker, so GGA from any
        // talker matches. Its field 9 is the height above sea level.
        if (line.size() > 7 && line.compare(3, 4, "GGA,") == 0) {
            QStringList fields = QString::fromStdString(line).split(',');
            height = fields[9].replace('.', ',') + " m";
        }
        const std::string bytes = line + "\n";
        ASSERT_EQ(write(pty.master, bytes.data(), bytes.size()), ssize_t(bytes.size()));
        // Without a new position there is nothing to wait for, and the wait below would only time
        // out.
        if (!(reference.ParseSentence(line.data()) & NMEA::BaseParser::NewPosition))
            continue;
        ASSERT_TRUE(WaitUntil([&] { return !frame.sleEasting->text().isEmpty(); })) << line;
        EXPECT_TRUE(frame.shpGPSBlink->property("lit").toBool());
        const auto gpsd = fixes.find(NmeaTest::TimeKey(reference.Last().stamp));
        if (gpsd == fixes.end())
            continue;
        ++compared;
        EXPECT_EQ(frame.sleNorthing->text(), Shown(gpsd->second.first, false)) << line;
        EXPECT_EQ(frame.sleEasting->text(), Shown(gpsd->second.second, true)) << line;
        EXPECT_EQ(frame.sleHeight->text(), height);
    }
    // Fixes that gpsd does not list are skipped above, so this makes sure the loop did not pass by
    // comparing next to nothing.
    EXPECT_GT(compared, 100);
    // The lamp goes out half a second after the last position.
    EXPECT_TRUE(WaitUntil([&] { return !frame.shpGPSBlink->property("lit").toBool(); }, 1500));
}

TEST_F(GpsPanel, PortDialog) {
    TComPortSetupDialog dialog(nullptr);
    EXPECT_EQ(dialog.cbBaud->currentText(), "4800");
    EXPECT_EQ(dialog.cbBits->currentText(), "8 Bits");
    EXPECT_EQ(dialog.cbNmea->currentText(), "GGA und RMC");
    // 4711 baud shows as 4800, and port 0 as an empty field.
    dialog.Fill({2, 0, 4711, 7, 2, 1});
    EXPECT_EQ(dialog.cbBaud->currentText(), "4800");
    EXPECT_EQ(dialog.sleComPort->text(), "");
    EXPECT_EQ(dialog.cbNmea->currentText(), "nur RMC");
    EXPECT_EQ(dialog.cbBits->currentText(), "7 Bits");
    EXPECT_EQ(dialog.cbParity->currentText(), "ungerade");
    EXPECT_EQ(dialog.cbStopBits->currentText(), "1,5 Stoppbits");
    // What is filled in here must come back unchanged from the fields, including a port number of
    // three digits.
    dialog.Fill({1, 142, 115200, 5, 4, 2});
    const NmeaPortSettings s = dialog.Settings();
    EXPECT_EQ(s.sentences, 1);
    EXPECT_EQ(s.comPort, 142);
    EXPECT_EQ(s.baudRate, 115200);
    EXPECT_EQ(s.dataBits, 5);
    EXPECT_EQ(s.parity, 4);
    EXPECT_EQ(s.stopBits, 2);

    // A port that cannot be opened, and settings termios cannot make, keep the dialog open.
    const QString busy = QString::fromUtf8(
        "Die gewählte Schnittstelle konnte nicht geöffnet werden.\r\n\r\nMöglicherweise ist sie "
        "von einem anderen Programm belegt.");
    Pty pty;
    struct Case {
        const char* what;
        NmeaPortSettings settings;
        const char* device;
    } cases[] = {
        {"no such device", {3, 1, 4800, 8, 0, 0}, "/dev/nicht-da"},
        {"1.5 stop bits", {3, 1, 4800, 8, 0, 1}, nullptr},
        {"14400 baud", {3, 1, 14400, 8, 0, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.device)
            setenv("TALVORA_NMEA32_DEVICE", c.device, 1);
        dialog.Fill(c.settings);
        dialog.sleComPort->setText("1");
        // Messages pile up in prompts, so they are cleared to count those of this case alone.
        prompts.messages.clear();
        dialog.show();
        QTest::mouseClick(dialog.btnOk, Qt::LeftButton);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, "Schnittstelle");
        EXPECT_EQ(prompts.messages[0].text, busy);
        EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Error);
        EXPECT_TRUE(dialog.isVisible());
    }
    unsetenv("TALVORA_NMEA32_DEVICE");
}

// Escape, the dialog's close button and "GPS &schließen" each stop playback and recording and
// hide the marker; the hook stays.
TEST_F(GpsPanel, EveryWayOfClosingStopsPlayback) {
    TestSupport::TempDir dir;
    const std::string file = (dir.Path() / "spiel.nme").string();
    {
        std::ofstream out(file, std::ios::binary);
        // The times run from 120010 to 120059; starting at 10 keeps the seconds at two digits.
        for (int i = 0; i < 50; ++i)
            out << NmeaTest::Gga("1200" + std::to_string(10 + i), "4900.0,N", "01000.0,E") << "\n";
    }
    const std::vector<std::function<void(TFrameDialog&, TGPSSingleFrame&)>> ways = {
        [](TFrameDialog& d, TGPSSingleFrame&) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](TFrameDialog& d, TGPSSingleFrame&) { d.close(); },
        [](TFrameDialog&, TGPSSingleFrame& f) { QTest::mouseClick(f.btnClose, Qt::LeftButton); },
    };
    for (size_t i = 0; i < ways.size(); ++i) {
        SCOPED_TRACE(i);
        // Each round executes the dialog again, so this also shows that it works after the way of
        // closing tried before.
        Modul::GPS_AsSingleDialog::Execute();
        TFrameDialog* dialog = Modul::GPS_AsSingleDialog::Dialog();
        TGPSSingleFrame* frame = Modul::GPS_AsSingleDialog::Frame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "GPS");
        EXPECT_EQ(frame->size(), QSize(232, 323));
        // The answer must be in place before the menu item is triggered, because the file prompt
        // is answered at once.
        prompts.fileAnswers = {Platform::FileAnswer{QString::fromStdString(file), 1, {}}};
        // The check marks are brought up to date when the menu is about to show; sending the
        // signal by hand does this without opening a menu.
        emit frame->popOptions->aboutToShow();
        EXPECT_FALSE(frame->mnuPlay->isChecked());
        frame->mnuPlay->trigger();
        // Prompts of earlier rounds are kept, so round i has i + 1 of them: the menu item asked
        // for a file exactly once.
        ASSERT_EQ(prompts.files.size(), i + 1);
        EXPECT_EQ(prompts.files.back().filter, "NMEA-Dateien (*.nme)|*.nme|Alle Dateien|*.*");
        NmeaPlayState state{};
        ASSERT_NE(Modul::GPS::NmeaDynamic::GetState(&state), 0);
        EXPECT_EQ(state.playing, 1);
        // Waits for a position, so that playback is really delivering when the dialog is closed.
        ASSERT_TRUE(WaitUntil([&] { return !frame->sleEasting->text().isEmpty(); }));
        EXPECT_TRUE(frame->Painter().Visible());
        ways[i](*dialog, *frame);
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_NE(Modul::GPS::NmeaDynamic::GetState(&state), 0);
        EXPECT_EQ(state.playing, 0);
        EXPECT_FALSE(frame->Painter().Visible());
        EXPECT_TRUE(frame->Hooked());
    }
}
