#pragma once
// The receiver behind the exported functions: the serial port read by a thread of its own, the
// played file read by another, the recording, the hooks and the latest fix.

#include "DevicePath.h"
#include "NMEA32.h"
#include "SentencePath.h"

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace Nmea32 {

class Receiver {
public:
    static Receiver& Instance();
    ~Receiver();

    bool Install();
    void UnInstall();
    uint32_t Hook(uint32_t window, uint32_t message);
    void DeHook(uint32_t hook);
    void GetPosition(uint8_t* record);
    bool GetHeight(float& height);
    bool SetPort(const NmeaPortSettings& settings);
    bool GetPort(NmeaPortSettings& settings);
    bool SetRecordFile(const char* path);
    bool SetPlayFile(const char* path);
    bool SetPlaySpeed(int32_t speed);
    NmeaPlayState State();

private:
    Receiver() = default;
    void StopAll();
    void StopPort();
    void StopPlayback();
    // Runs on the reader threads: the fix under the lock, then a post to every hook.
    void Publish(const Fix& fix);
    void ReadPort(std::stop_token stop, int fd, int32_t sentences);
    void Play(std::stop_token stop, std::FILE* file, int32_t sentences);

    std::mutex mutex_;
    int installs_ = 0;
    std::map<uint32_t, std::pair<uint32_t, uint32_t>> hooks_;
    uint32_t lastHook_ = 0;
    std::optional<Fix> fix_;
    std::optional<NmeaPortSettings> settings_;
    int fd_ = -1;
    std::FILE* record_ = nullptr;
    bool playing_ = false;
    int32_t speed_ = 0;
    std::condition_variable_any speedChanged_;
    std::jthread portThread_;
    std::jthread playThread_;
};

} // namespace Nmea32
