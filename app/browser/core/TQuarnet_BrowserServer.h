#pragma once
// The loopback HTTP/1.0 server that hands the information pages to the embedded web browser. The
// pages live in two tables of the data folder: INFO1.QDB lists the files (PATHNAME in upper case,
// INDEX of the first content row, LENGTH in bytes), INFO2.QDB holds their bytes as base64 CONTENT
// rows. One thread accepts connections on 127.0.0.1 and answers "GET /" requests one at a time,
// but only from 127.0.0.1 and only while the browser has a download running (the gate).

#include "BrowserServerStreams.h"
#include "tables/TQDBDataSet.h"

#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace BrowserServer {

// A request path as the page table keys it: "+" is a blank, "%" and two hexadecimal digits
// the byte they give (a "%" whose two characters hold no digit stays a "%"), letters a-z upper
// case, a decoded zero byte ends it. Nothing when a "%" lacks its two characters or the result
// would be longer than 255 characters.
std::optional<std::string> DecodeRequestPath(std::string_view path);

} // namespace BrowserServer

class TQuarnet_BrowserServer {
public:
    static constexpr uint16_t DefaultPort = 43764;

    struct Settings {
        // 0 takes any free port (tests).
        uint16_t port = DefaultPort;
        // How long the gate stays open after the last download ended.
        std::chrono::milliseconds gateHold{10000};
        // A client must send its request line within this time, or it is dropped unanswered.
        std::chrono::milliseconds requestTimeout{1000};
        // A send that the client takes no byte of within this time abandons the reply.
        std::chrono::milliseconds sendTimeout{5000};
        // After the reply, how long the client's remaining input is read before closing.
        std::chrono::milliseconds closeTimeout{500};
    };

    // Opens the page and content tables of the data folder and starts the server, on a free port
    // when the settings' one is taken; when no port can be opened, says "Konnte Server nicht
    // starten" and GetPort() answers 0.
    explicit TQuarnet_BrowserServer(const std::filesystem::path& dataFolder);
    TQuarnet_BrowserServer(const std::filesystem::path& dataFolder, const Settings& settings);
    // Wakes the accept thread and joins it.
    ~TQuarnet_BrowserServer();
    TQuarnet_BrowserServer(const TQuarnet_BrowserServer&) = delete;
    TQuarnet_BrowserServer& operator=(const TQuarnet_BrowserServer&) = delete;

    // Listens on 127.0.0.1 (the settings' port, else a free one) and starts the accept thread;
    // true when listening (already or now).
    bool StartServer();
    // The port listened on, or 0 when not listening.
    uint16_t GetPort() const;

    // Whether a GET of the path would find a stored file. Safe on any thread.
    bool CanServe(std::string_view path);

    // GUI thread: a download of the browser begins (opens the gate) or ends. The gate closes
    // Settings::gateHold after the last download ended; a new one within that time keeps it open.
    void Acquire();
    void Release();
    // The gate timer's work: closes the gate.
    void Timer1Timer();
    bool GateOpen() const { return gateOpen_.load(); }

    // Writes the whole reply for a request path (the text after "GET /"), or nothing when the
    // path is not served; true when a reply was written. Reads the content table, which belongs
    // to the accept thread: call it elsewhere only while no request is being served.
    bool ServeStoredFile(std::string_view path, BrowserServer::OutputStream& out);

private:
    // Positions the page table on the path's record; the caller holds tableLock_.
    bool FindStoredPath(std::string_view path);
    void SendMoviePage(std::string_view moviePath, BrowserServer::OutputStream& out);
    void ServerThread();
    void ServeConnection(int socket);
    void StopServer();

    Settings settings_;
    // Guards tblINFO1_ (and the table file under it): the GUI thread asks CanServe while the
    // accept thread serves.
    std::mutex tableLock_;
    TQDBDataSet tblINFO1_;
    TQDBField* pathName_ = nullptr;
    TQDBField* index_ = nullptr;
    TQDBField* length_ = nullptr;
    TQDBDataSet tblINFO2_;
    TQDBField* content_ = nullptr;
    // The size of the content table's file: more than it holds no stored file can have.
    uint64_t contentTableBytes_ = 0;

    QTimer timer1_;
    std::atomic<bool> gateOpen_{false};
    int downloads_ = 0;

    int listener_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};
