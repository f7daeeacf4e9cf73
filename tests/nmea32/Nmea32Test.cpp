// The receiver stand-in end to end over a pseudo-terminal pair: the recordings written into the
// terminal bring every fix to a hooked window, the recording file holds the bytes received,
// playback keeps the order at 8x, and ports that cannot be opened as set are refused.

#include "NMEA32.h"
#include "DevicePath.h"
#include "Recordings.h"

#include "BmpFiles.h"
#include "platform/WindowMessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTest>

#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kMessage = 1024;

// A message window that reads the position record at every message, as the GPS panel does.
class Window : public QObject {
public:
    Window() : id(Platform::RegisterMessageWindow(this)) {}
    ~Window() override { Platform::UnregisterMessageWindow(id); }

    bool event(QEvent* e) override {
        if (e->type() != Platform::WindowMessageEvent::EventType())
            return QObject::event(e);
        EXPECT_EQ(static_cast<Platform::WindowMessageEvent*>(e)->message, kMessage);
        uint8_t record[NMEA32_POSITION_RECORD_SIZE + 4];
        std::memset(record, 0xAA, sizeof record);
        wglGetPosData(record, 0);
        // Nothing beyond the record is touched.
        EXPECT_EQ(record[NMEA32_POSITION_RECORD_SIZE], 0xAA);
        Position p;
        std::memcpy(&p.latDegrees, record + NMEA32_LATITUDE_OFFSET, 4);
        std::memcpy(&p.latMinutes, record + NMEA32_LATITUDE_OFFSET + 4, 8);
        std::memcpy(&p.lonDegrees, record + NMEA32_LONGITUDE_OFFSET, 4);
        std::memcpy(&p.lonMinutes, record + NMEA32_LONGITUDE_OFFSET + 4, 8);
        float height = 0;
        p.hasHeight = nmeaGetHeight(&height) == 0;
        p.height = height;
        positions.push_back(p);
        return true;
    }

    struct Position {
        int32_t latDegrees = 0;
        double latMinutes = 0;
        int32_t lonDegrees = 0;
        double lonMinutes = 0;
        bool hasHeight = false;
        float height = 0;
        double Latitude() const { return latDegrees + latMinutes / 60; }
        double Longitude() const { return lonDegrees + lonMinutes / 60; }
    };
    const uint32_t id;
    std::vector<Position> positions;
};

struct Pty {
    Pty() {
        char name[256];
        EXPECT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
        device = name;
        setenv("TALVORA_NMEA32_DEVICE", name, 1);
    }
    ~Pty() {
        close(master);
        close(slave);
        unsetenv("TALVORA_NMEA32_DEVICE");
    }
    void Write(const std::string& bytes) const {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    int master = -1, slave = -1;
    std::string device;
};

const NmeaPortSettings kPort{3, 1, 4800, 8, 0, 0};

// Installed with one hook to the window for the test's length.
struct Installed {
    explicit Installed(const Window& window) {
        EXPECT_NE(wglInstall(), 0);
        const GpsHookRequest request{window.id, kMessage};
        hook = wglHookPosition(&request);
        EXPECT_NE(hook, 0u);
    }
    ~Installed() {
        wglDeHook(hook);
        wglUnInstall(1);
    }
    uint32_t hook = 0;
};

// Waits for the window to hold `count` positions; false after two seconds.
bool WaitFor(const Window& window, size_t count) {
    QElapsedTimer timer;
    timer.start();
    while (window.positions.size() < count && timer.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return window.positions.size() == count;
}

} // namespace

// Each recording, written into the terminal line by line: a message with the position for every
// line with a fix, agreeing with gpsd's decoding, and none for the others; the recording file
// holds exactly the bytes received.
TEST(Nmea32, RecordingsThroughAPseudoTerminal) {
    for (const char* log : {"haicom-305N.log", "hemi.log", "skytraq-dgps.log", "ublox-8.log"}) {
        SCOPED_TRACE(log);
        Pty pty;
        Window window;
        Installed installed(window);
        ASSERT_NE(nmeaSetComPort(&kPort), 0);
        TestSupport::TempDir dir;
        const std::string recording = (dir.Path() / "aufnahme.nme").string();
        ASSERT_NE(nmeaSetRecordFile(recording.c_str()), 0);

        const auto fixes = NmeaTest::GpsdFixes(log);
        const std::string bytes = NmeaTest::ReadBytes(NmeaTest::Recording(log));
        NMEA::PositionParser reference;
        size_t expected = 0, compared = 0;
        for (size_t start = 0, end; start < bytes.size(); start = end) {
            end = bytes.find('\n', start);
            end = end == std::string::npos ? bytes.size() : end + 1;
            std::string line = bytes.substr(start, end - start);
            pty.Write(line);
            while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
                line.pop_back();
            const bool fix = end <= bytes.size() && bytes[end - 1] == '\n' &&
                             (reference.ParseSentence(line.data()) & NMEA::BaseParser::NewPosition);
            if (!fix)
                continue;
            ++expected;
            ASSERT_TRUE(WaitFor(window, expected)) << line;
            const Window::Position& p = window.positions.back();
            EXPECT_EQ(p.latDegrees, reference.Last().position.latitudeDegrees);
            EXPECT_EQ(p.latMinutes, reference.Last().position.latitudeMinutes);
            EXPECT_EQ(p.lonDegrees, reference.Last().position.longitudeDegrees);
            EXPECT_EQ(p.lonMinutes, reference.Last().position.longitudeMinutes);
            const auto gpsd = fixes.find(NmeaTest::TimeKey(reference.Last().stamp));
            if (gpsd != fixes.end()) {
                ++compared;
                EXPECT_NEAR(p.Latitude(), gpsd->second.first, 1e-7);
                EXPECT_NEAR(p.Longitude(), gpsd->second.second, 1e-7);
            }
        }
        EXPECT_GT(compared, 5u);
        // Nothing more arrives: the lines without a fix posted nothing.
        QTest::qWait(200);
        EXPECT_EQ(window.positions.size(), expected);

        QElapsedTimer timer;
        timer.start();
        while (std::filesystem::file_size(recording) < bytes.size() && timer.elapsed() < 2000)
            QTest::qWait(10);
        ASSERT_NE(nmeaSetRecordFile(""), 0);
        EXPECT_EQ(NmeaTest::ReadBytes(recording), bytes);
    }
}

// GGA's altitude is the height; a GGA without one leaves none; RMC keeps what GGA gave. Only the
// chosen sentences count.
TEST(Nmea32, HeightAndSentenceChoice) {
    Pty pty;
    Window window;
    Installed installed(window);
    NmeaPortSettings rmcOnly = kPort;
    rmcOnly.sentences = 2;
    ASSERT_NE(nmeaSetComPort(&rmcOnly), 0);
    pty.Write(NmeaTest::Gga("120000", "4900.0,N", "01000.0,E") + "\r\n");
    pty.Write(NmeaTest::Sentence("GPRMC,120001,A,4901.0,N,01000.0,E,0.0,0.0,170526,,") + "\r\n");
    ASSERT_TRUE(WaitFor(window, 1));
    EXPECT_EQ(window.positions[0].latMinutes, 1.0);
    EXPECT_FALSE(window.positions[0].hasHeight);

    ASSERT_NE(nmeaSetComPort(&kPort), 0);
    // One line at a time: a message reads the latest fix when it is handled.
    const std::string lines[] = {
        NmeaTest::Gga("120002", "4902.0,N", "01000.0,E") + "\r\n",
        NmeaTest::Sentence("GPRMC,120003,A,4903.0,N,01000.0,E,0.0,0.0,170526,,") + "\n",
        NmeaTest::Sentence("GPGGA,120004,4904.0,N,01000.0,E,1,08,0.9,,M,46.9,M,,") + "\n"};
    for (size_t i = 0; i < 3; ++i) {
        pty.Write(lines[i]);
        ASSERT_TRUE(WaitFor(window, i + 2));
    }
    EXPECT_TRUE(window.positions[1].hasHeight);
    EXPECT_FLOAT_EQ(window.positions[1].height, 545.4f);
    EXPECT_TRUE(window.positions[2].hasHeight);
    EXPECT_FLOAT_EQ(window.positions[2].height, 545.4f);
    EXPECT_FALSE(window.positions[3].hasHeight);
}

// Playback at 8x: the sentences come in the file's order, a second of the file taking an eighth
// of a second, while no port is open.
TEST(Nmea32, PlaybackKeepsTheOrder) {
    Window window;
    Installed installed(window);
    TestSupport::TempDir dir;
    const std::string file = (dir.Path() / "spiel.nme").string();
    std::string content;
    for (int i = 0; i < 9; ++i)
        content += NmeaTest::Gga("1200" + std::to_string(10 + i),
                                 "490" + std::to_string(i) + ".0,N", "01000.0,E") +
                   "\r\n";
    std::ofstream(file, std::ios::binary) << content;
    ASSERT_NE(nmeaSetPlaySpeed(3), 0);
    EXPECT_EQ(nmeaSetPlaySpeed(4), 0);
    QElapsedTimer timer;
    timer.start();
    ASSERT_NE(nmeaSetPlayFile(file.c_str()), 0);
    NmeaPlayState state{};
    ASSERT_NE(nmeaGetState(&state), 0);
    EXPECT_EQ(state.playing, 1);
    EXPECT_EQ(state.speed, 3);
    while (window.positions.size() < 9 && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_GE(timer.elapsed(), 900);
    ASSERT_EQ(window.positions.size(), 9u);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(window.positions[static_cast<size_t>(i)].latMinutes, i);
    QTest::qWait(50);
    ASSERT_NE(nmeaGetState(&state), 0);
    EXPECT_EQ(state.playing, 0);
    // Stopped before its end, playback posts nothing more.
    ASSERT_NE(nmeaSetPlaySpeed(0), 0);
    ASSERT_NE(nmeaSetPlayFile(file.c_str()), 0);
    ASSERT_TRUE(WaitFor(window, 10));
    ASSERT_NE(nmeaSetPlayFile(""), 0);
    QTest::qWait(1200);
    EXPECT_EQ(window.positions.size(), 10u);
    EXPECT_EQ(nmeaSetPlayFile((dir.Path() / "fehlt.nme").string().c_str()), 0);
}

// Ports that cannot be opened as set are refused: no device, a device that does not exist, and
// what termios cannot make.
TEST(Nmea32, PortsThatCannotBeOpened) {
    {
        Pty pty;
        struct Case {
            const char* what;
            NmeaPortSettings settings;
        } cases[] = {
            {"port 0", {3, 0, 4800, 8, 0, 0}},       {"1.5 stop bits", {3, 1, 4800, 8, 0, 1}},
            {"14400 baud", {3, 1, 14400, 8, 0, 0}},  {"28800 baud", {3, 1, 28800, 8, 0, 0}},
            {"4 data bits", {3, 1, 4800, 4, 0, 0}},  {"parity 5", {3, 1, 4800, 8, 5, 0}},
            {"no sentences", {0, 1, 4800, 8, 0, 0}},
        };
        for (const Case& c : cases)
            EXPECT_EQ(nmeaSetComPort(&c.settings), 0) << c.what;
        const NmeaPortSettings good{1, 7, 115200, 7, 3, 2};
        EXPECT_NE(nmeaSetComPort(&good), 0);
        NmeaPortSettings read{};
        ASSERT_NE(nmeaGetComPort(&read), 0);
        EXPECT_EQ(std::memcmp(&read, &good, sizeof read), 0);
    }
    setenv("TALVORA_NMEA32_DEVICE", "/dev/nicht-da", 1);
    EXPECT_EQ(nmeaSetComPort(&kPort), 0);
    unsetenv("TALVORA_NMEA32_DEVICE");
}

TEST(Nmea32, DevicesOfPortNumbers) {
    unsetenv("TALVORA_NMEA32_DEVICE");
    const std::pair<int32_t, const char*> cases[] = {
        {0, ""},
        {1, "/dev/ttyS0"},
        {99, "/dev/ttyS98"},
        {100, "/dev/ttyUSB0"},
        {142, "/dev/ttyUSB42"},
        {200, "/dev/ttyACM0"},
        {299, "/dev/ttyACM99"},
        {300, ""},
        {-1, ""},
    };
    for (const auto& [port, device] : cases)
        EXPECT_EQ(Nmea32::DevicePath(port), device) << port;
    setenv("TALVORA_NMEA32_DEVICE", "/dev/pts/9", 1);
    EXPECT_EQ(Nmea32::DevicePath(3), "/dev/pts/9");
    EXPECT_EQ(Nmea32::DevicePath(0), "");
    unsetenv("TALVORA_NMEA32_DEVICE");
}
