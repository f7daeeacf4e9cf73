/*
 * Runs the GPS receiver behind the exported C functions, which forward to one shared object. Up to
 * two threads feed it, one reading the serial port and one a played file; each turns bytes into
 * fixes through a SentencePath of its own and hands them to Publish, which stores the latest and
 * posts to the hooked windows. Callers and threads share their state under mutex_. Since the
 * threads take that lock too, they must be joined without holding it.
 */
#include "Receiver.h"

#include "platform/ExportGuard.h"
#include "platform/WindowMessages.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace Nmea32 {

namespace {

constexpr int kPollMs = 100;
constexpr size_t kPlayPiece = 4096;
// The longest pause between two sentences of a played file, whatever their stamps say.
constexpr std::chrono::milliseconds kLongestPause{5000};

speed_t Speed(int32_t baud) {
    static const std::pair<int32_t, speed_t> speeds[] = {
        {110, B110},     {300, B300},     {600, B600},       {1200, B1200},
        {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
        {38400, B38400}, {57600, B57600}, {115200, B115200},
    };
    for (const auto& [rate, code] : speeds)
        if (rate == baud)
            return code;
    return B0;
}

// Opens the device raw with the settings; -1 when it does not open or takes them not.
int OpenPort(const std::string& path, const NmeaPortSettings& s) {
    const speed_t speed = Speed(s.baudRate);
    // These checks come before the open, so a refused setting touches no device, and they keep
    // dataBits - 5 within the four entries of sizes.
    if (speed == B0 || s.dataBits < 5 || s.dataBits > 8 || s.parity > 4 ||
        (s.stopBits != 0 && s.stopBits != 2) || (s.sentences & 3) == 0 || path.empty())
        return -1;
    // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the port from
    // becoming the process's controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios t{};
    bool ok = tcgetattr(fd, &t) == 0;
    if (ok) {
        // cfmakeraw sets the character size and parity bits itself, so the chosen ones have to be
        // applied after it.
        cfmakeraw(&t);
        static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
        t.c_cflag |= sizes[s.dataBits - 5] | CLOCAL | CREAD;
        if (s.parity != 0)
            t.c_cflag |= PARENB;
        // With CMSPAR, PARODD selects mark and its absence space: parity 3 sets PARENB, PARODD and
        // CMSPAR, parity 4 only PARENB and CMSPAR.
        if (s.parity == 2 || s.parity == 3)
            t.c_cflag |= PARODD;
        if (s.parity >= 3)
            t.c_cflag |= CMSPAR;
        if (s.stopBits == 2)
            t.c_cflag |= CSTOPB;
        ok = cfsetispeed(&t, speed) == 0 && cfsetospeed(&t, speed) == 0 &&
             tcsetattr(fd, TCSANOW, &t) == 0;
    }
    if (!ok) {
        close(fd);
        return -1;
    }
    return fd;
}

// Milliseconds of the day of a sentence's time field; -1 without one.
int64_t SentenceTime(const std::string& line) {
    // Takes the first field of whatever sentence it is. Second of day 45319 with a fraction of
    // 500000000 gives 45319 * 1000 + 500 = 45319500.
    const size_t comma = line.find(',');
    if (line.empty() || line[0] != '$' || comma == std::string::npos)
        return -1;
    NMEA::TimeStamp stamp;
    NMEA::ParseNmeaTime(line.c_str() + comma + 1, stamp);
    if (!stamp.IsSet())
        return -1;
    return stamp.SecondOfDay() * int64_t{1000} + stamp.Fraction() / 1000000;
}

} // namespace

Receiver& Receiver::Instance() {
    static Receiver receiver;
    return receiver;
}

Receiver::~Receiver() {
    StopAll();
}

bool Receiver::Install() {
    std::lock_guard lock(mutex_);
    ++installs_;
    return true;
}

void Receiver::UnInstall() {
    {
        std::lock_guard lock(mutex_);
        if (installs_ == 0 || --installs_ > 0)
            return;
        hooks_.clear();
    }
    // The lock is released by now: StopAll joins threads that may be waiting for mutex_, and
    // holding it here would deadlock.
    StopAll();
}

void Receiver::StopAll() {
    StopPlayback();
    StopPort();
    std::lock_guard lock(mutex_);
    if (record_)
        std::fclose(record_);
    record_ = nullptr;
}

uint32_t Receiver::Hook(uint32_t window, uint32_t message) {
    std::lock_guard lock(mutex_);
    if (installs_ == 0 || window == 0)
        return 0;
    // Id 0 means failure to callers, so the loop steps over it when the counter wraps, and over
    // ids still in use.
    do {
        ++lastHook_;
    } while (lastHook_ == 0 || hooks_.count(lastHook_));
    hooks_[lastHook_] = {window, message};
    return lastHook_;
}

void Receiver::DeHook(uint32_t hook) {
    std::lock_guard lock(mutex_);
    hooks_.erase(hook);
}

void Receiver::GetPosition(uint8_t* record) {
    std::lock_guard lock(mutex_);
    if (fix_)
        FillPositionRecord(*fix_, record);
    else
        std::memset(record, 0, NMEA32_POSITION_RECORD_SIZE);
}

bool Receiver::GetHeight(float& height) {
    std::lock_guard lock(mutex_);
    if (!fix_ || !fix_->hasHeight)
        return false;
    height = fix_->height;
    return true;
}

bool Receiver::SetPort(const NmeaPortSettings& settings) {
    // The new port is opened before the old one is stopped, so settings that fail leave the
    // running reader and settings_ in place.
    const int fd = OpenPort(DevicePath(settings.comPort), settings);
    if (fd < 0)
        return false;
    StopPort();
    std::lock_guard lock(mutex_);
    fd_ = fd;
    settings_ = settings;
    portThread_ = std::jthread([this, fd, sentences = settings.sentences](std::stop_token stop) {
        ReadPort(stop, fd, sentences);
    });
    return true;
}

bool Receiver::GetPort(NmeaPortSettings& settings) {
    std::lock_guard lock(mutex_);
    if (!settings_)
        return false;
    settings = *settings_;
    return true;
}

void Receiver::StopPort() {
    if (portThread_.joinable()) {
        // The reader notices the request after its poll or sleep, so the join can take about
        // kPollMs. Closing the descriptor first could let the thread read another file that was
        // given the same number.
        portThread_.request_stop();
        portThread_.join();
    }
    std::lock_guard lock(mutex_);
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
}

bool Receiver::SetRecordFile(const char* path) {
    std::lock_guard lock(mutex_);
    // The old file is closed under the lock ReadPort writes under, and before the new one opens: a
    // path that fails leaves no recording.
    if (record_)
        std::fclose(record_);
    record_ = nullptr;
    if (!path || !*path)
        return true;
    record_ = std::fopen(path, "wb");
    return record_ != nullptr;
}

bool Receiver::SetPlayFile(const char* path) {
    StopPlayback();
    if (!path || !*path)
        return true;
    std::FILE* file = std::fopen(path, "rb");
    if (!file)
        return false;
    std::lock_guard lock(mutex_);
    // The choice is fixed for the whole playback, both sentence kinds when no port was ever set; a
    // later SetPort does not change it.
    const int32_t sentences = settings_ ? settings_->sentences : 3;
    // Set before the thread starts, so the false that Play stores at the end of even an empty file
    // comes last.
    playing_ = true;
    playThread_ = std::jthread(
        [this, file, sentences](std::stop_token stop) { Play(stop, file, sentences); });
    return true;
}

void Receiver::StopPlayback() {
    if (playThread_.joinable()) {
        playThread_.request_stop();
        playThread_.join();
    }
    std::lock_guard lock(mutex_);
    playing_ = false;
}

bool Receiver::SetPlaySpeed(int32_t speed) {
    if (speed < 0 || speed > 3)
        return false;
    {
        std::lock_guard lock(mutex_);
        speed_ = speed;
    }
    speedChanged_.notify_all();
    return true;
}

NmeaPlayState Receiver::State() {
    std::lock_guard lock(mutex_);
    return {record_ != nullptr, playing_, speed_};
}

void Receiver::Publish(const Fix& fix) {
    std::vector<std::pair<uint32_t, uint32_t>> hooks;
    {
        std::lock_guard lock(mutex_);
        fix_ = fix;
        for (const auto& [id, hook] : hooks_)
            hooks.push_back(hook);
    }
    // Posted from a copy without the lock, so posting does not hold up other calls; a hook removed
    // meanwhile may still get this message.
    for (const auto& [window, message] : hooks)
        Platform::PostWindowMessage(window, message);
}

void Receiver::ReadPort(std::stop_token stop, int fd, int32_t sentences) {
    SentencePath path;
    path.SetSentenceChoice(sentences);
    char buffer[4096];
    while (!stop.stop_requested()) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, kPollMs);
        if (ready <= 0)
            continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) {
            // The far end went away (a pseudo-terminal's master closed): wait for it.
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            continue;
        }
        bool playing;
        {
            std::lock_guard lock(mutex_);
            // Records the raw bytes before any choice of sentences, during a playback too.
            if (record_) {
                std::fwrite(buffer, 1, static_cast<size_t>(got), record_);
                std::fflush(record_);
            }
            playing = playing_;
        }
        // While a file plays the port is still drained, but its sentences are not parsed, so they
        // do not mix with the played positions.
        if (!playing)
            path.Feed(buffer, static_cast<size_t>(got), [this](const Fix& fix) { Publish(fix); });
    }
}

void Receiver::Play(std::stop_token stop, std::FILE* file, int32_t sentences) {
    SentencePath path;
    path.SetSentenceChoice(sentences);
    std::string line;
    int64_t last = -1;
    for (int c; !stop.stop_requested() && (c = std::fgetc(file)) != EOF;) {
        line.push_back(static_cast<char>(c));
        // Bytes without a line break go on in pieces; the path drops such long lines whole.
        if (c != '\n' && line.size() < kPlayPiece)
            continue;
        // Sentences of a later moment wait for it, at the chosen speed.
        const int64_t time = SentenceTime(line);
        if (time >= 0) {
            // The first stamp has nothing to wait for, and one that goes back, as at midnight, is
            // fed at once.
            if (last >= 0 && time > last) {
                std::unique_lock lock(mutex_);
                // The cap comes before the speed: stamps 60 s apart give 5000 ms, which at speed_
                // 2 becomes 5000 / 4 = 1250 ms.
                const auto pause = std::min(kLongestPause, std::chrono::milliseconds(time - last));
                const auto until = std::chrono::steady_clock::now() + pause / (1 << speed_);
                // Waiting releases mutex_ so other calls go on, and a stop request ends it early.
                // The lock ends with this block, because Publish takes it again under Feed.
                speedChanged_.wait_until(lock, stop, until, [] { return false; });
                if (stop.stop_requested())
                    break;
            }
            last = time;
        }
        path.Feed(line.data(), line.size(), [this](const Fix& fix) { Publish(fix); });
        line.clear();
    }
    // This thread owns the file. Clearing playing_ afterwards lets ReadPort parse the port's
    // sentences again.
    std::fclose(file);
    std::lock_guard lock(mutex_);
    playing_ = false;
}

} // namespace Nmea32

extern "C" {

int32_t wglInstall(void) {
    return Platform::Guarded(0, [] { return Nmea32::Receiver::Instance().Install() ? 1 : 0; });
}

void wglUnInstall(int32_t /*flag*/) {
    Platform::Guarded(0, [] {
        Nmea32::Receiver::Instance().UnInstall();
        return 0;
    });
}

uint32_t wglHookPosition(const GpsHookRequest* request) {
    return Platform::Guarded(0u, [request] {
        return request ? Nmea32::Receiver::Instance().Hook(request->window, request->message) : 0u;
    });
}

void wglDeHook(uint32_t hook) {
    Platform::Guarded(0, [hook] {
        Nmea32::Receiver::Instance().DeHook(hook);
        return 0;
    });
}

void wglGetPosData(uint8_t* record, int32_t /*flag*/) {
    Platform::Guarded(0, [record] {
        if (record)
            Nmea32::Receiver::Instance().GetPosition(record);
        return 0;
    });
}

int32_t nmeaGetHeight(float* height) {
    // Here 0 is success, unlike in nmeaGetComPort, so a null pointer, no fix or a fix without
    // height gives 1.
    return Platform::Guarded(
        1, [height] { return height && Nmea32::Receiver::Instance().GetHeight(*height) ? 0 : 1; });
}

int32_t nmeaSetComPort(const NmeaPortSettings* settings) {
    return Platform::Guarded(0, [settings] {
        return settings && Nmea32::Receiver::Instance().SetPort(*settings) ? 1 : 0;
    });
}

int32_t nmeaGetComPort(NmeaPortSettings* settings) {
    return Platform::Guarded(0, [settings] {
        return settings && Nmea32::Receiver::Instance().GetPort(*settings) ? 1 : 0;
    });
}

int32_t nmeaSetRecordFile(const char* path) {
    return Platform::Guarded(
        0, [path] { return Nmea32::Receiver::Instance().SetRecordFile(path) ? 1 : 0; });
}

int32_t nmeaSetPlayFile(const char* path) {
    return Platform::Guarded(
        0, [path] { return Nmea32::Receiver::Instance().SetPlayFile(path) ? 1 : 0; });
}

int32_t nmeaSetPlaySpeed(int32_t speed) {
    return Platform::Guarded(
        0, [speed] { return Nmea32::Receiver::Instance().SetPlaySpeed(speed) ? 1 : 0; });
}

int32_t nmeaGetState(NmeaPlayState* state) {
    return Platform::Guarded(0, [state] {
        if (!state)
            return 0;
        *state = Nmea32::Receiver::Instance().State();
        return 1;
    });
}

} // extern "C"
