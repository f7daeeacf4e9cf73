#include "TQuarnet_BrowserServer.h"

#include "platform/DataPathResolver.h"
#include "platform/PromptService.h"
#include "platform/Text.h"
#include "tables/DatabaseCodeword.h"
#include "tables/QdbBase64Stream.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace BrowserServer {

std::optional<std::string> DecodeRequestPath(std::string_view path) {
    constexpr size_t MaxLength = 255;
    std::string decoded;
    for (size_t i = 0; i < path.size();) {
        char c = path[i];
        if (c == '+') {
            c = ' ';
            ++i;
        } else if (c == '%') {
            if (path.size() - i < 3)
                return std::nullopt;
            unsigned value = 0;
            const char* digits = path.data() + i + 1;
            if (std::from_chars(digits, digits + 2, value, 16).ec == std::errc())
                c = static_cast<char>(value);
            i += 3;
        } else {
            ++i;
        }
        if (c == '\0')
            break;
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (decoded.size() == MaxLength)
            return std::nullopt;
        decoded.push_back(c);
    }
    return decoded;
}

} // namespace BrowserServer

namespace {

using Clock = std::chrono::steady_clock;

const char* ContentTypeOf(std::string_view path) {
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos)
        return "application/octet-stream";
    const std::string_view ext = path.substr(dot + 1);
    if (ext == "htm" || ext == "html")
        return "text/html";
    if (ext == "jpg" || ext == "jpeg")
        return "image/jpeg";
    if (ext == "gif")
        return "image/gif";
    if (ext == "swf")
        return "application/x-shockwave-flash";
    return "application/octet-stream";
}

std::string_view TrimBlanksAndControls(std::string_view text) {
    const auto kept = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    const auto first = std::find_if(text.begin(), text.end(), kept);
    const auto last = std::find_if(text.rbegin(), text.rend(), kept).base();
    return first < last ? std::string_view(first, last) : std::string_view();
}

// A whole number stored in a numeric field; nothing for a text field or a fraction.
std::optional<double> WholeNumber(const TQDBField& field) {
    if (field.DataType() == TFieldType::String)
        return std::nullopt;
    const double value = field.AsFloat();
    if (!std::isfinite(value) || value != std::floor(value))
        return std::nullopt;
    return value;
}

TQDBField* NumericField(TQDBDataSet& table, std::string_view name) {
    TQDBField* field = table.FindField(name);
    return field && field->DataType() != TFieldType::String ? field : nullptr;
}

// One receive that waits at most until the deadline: the bytes received, 0 when the peer
// closed, -1 on failure or timeout.
ssize_t ReceiveBefore(int socket, char* buffer, size_t size, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return -1;
        pollfd wait{socket, POLLIN, 0};
        const int ready = poll(&wait, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        const ssize_t got = recv(socket, buffer, size, 0);
        if (got < 0 && errno == EINTR)
            continue;
        return got;
    }
}

// Closing a socket that still holds unread input makes the kernel send a reset, which can make
// the client drop the reply it has not read yet. So the reply is ended with a FIN first and the
// client's remaining input read until it closes too, or the time is up.
void CloseAfterReply(int socket, std::chrono::milliseconds timeout) {
    shutdown(socket, SHUT_WR);
    const Clock::time_point deadline = Clock::now() + timeout;
    char sink[4096];
    while (ReceiveBefore(socket, sink, sizeof sink, deadline) > 0) {
    }
    close(socket);
}

// A listening socket on 127.0.0.1 at the port (0: any free one), or -1.
int ListenOnLoopback(uint16_t port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    // Lets a restarted program take the port while replies of the last run are in TIME_WAIT.
    const int on = 1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(socket, 5) != 0) {
        close(socket);
        return -1;
    }
    return socket;
}

} // namespace

TQuarnet_BrowserServer::TQuarnet_BrowserServer(const std::filesystem::path& dataFolder)
    : TQuarnet_BrowserServer(dataFolder, Settings()) {}

TQuarnet_BrowserServer::TQuarnet_BrowserServer(const std::filesystem::path& dataFolder,
                                               const Settings& settings)
    : settings_(settings) {
    // The tables are found without regard to case, as every file of the data set is: a CD
    // volume may show them as "info1.qdb".
    const Platform::DataPathResolver folder(dataFolder);
    const std::filesystem::path pageTable =
        folder.Resolve("INFO1.QDB").value_or(std::filesystem::path());
    const std::filesystem::path contentTable =
        folder.Resolve("INFO2.QDB").value_or(std::filesystem::path());
    tblINFO1_.SetCodeword(DatabaseCodeword());
    tblINFO1_.SetPathName(pageTable.string());
    tblINFO1_.Open();
    pathName_ = tblINFO1_.FindField("PATHNAME");
    index_ = NumericField(tblINFO1_, "INDEX");
    length_ = NumericField(tblINFO1_, "LENGTH");

    tblINFO2_.SetCodeword(DatabaseCodeword());
    tblINFO2_.SetPathName(contentTable.string());
    tblINFO2_.Open();
    std::error_code noSize;
    contentTableBytes_ = std::filesystem::file_size(contentTable, noSize);
    if (noSize)
        contentTableBytes_ = 0;
    content_ = tblINFO2_.FindField("CONTENT");
    if (content_ && content_->DataType() != TFieldType::String)
        content_ = nullptr;

    timer1_.setInterval(settings_.gateHold);
    QObject::connect(&timer1_, &QTimer::timeout, [this] { Timer1Timer(); });

    if (!StartServer())
        Platform::ShowMessage(QString(), QStringLiteral("Konnte Server nicht starten"));
}

TQuarnet_BrowserServer::~TQuarnet_BrowserServer() {
    StopServer();
}

bool TQuarnet_BrowserServer::StartServer() {
    if (listener_ >= 0)
        return true;
    // A second instance on another display, or another user of the machine, may hold the usual
    // port: then any free one serves, as the browser's base URL carries the port.
    int socket = ListenOnLoopback(settings_.port);
    if (socket < 0 && settings_.port != 0)
        socket = ListenOnLoopback(0);
    if (socket < 0)
        return false;
    listener_ = socket;
    stopping_ = false;
    try {
        thread_ = std::thread(&TQuarnet_BrowserServer::ServerThread, this);
    } catch (const std::system_error&) {
        close(listener_);
        listener_ = -1;
        return false;
    }
    return true;
}

void TQuarnet_BrowserServer::StopServer() {
    if (listener_ < 0)
        return;
    stopping_ = true;
    // Wakes the accept call; a request being served ends within its timeouts.
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
    listener_ = -1;
}

uint16_t TQuarnet_BrowserServer::GetPort() const {
    if (listener_ < 0)
        return 0;
    sockaddr_in address{};
    socklen_t size = sizeof address;
    if (getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
        return 0;
    return ntohs(address.sin_port);
}

void TQuarnet_BrowserServer::Acquire() {
    timer1_.stop();
    ++downloads_;
    gateOpen_ = true;
}

void TQuarnet_BrowserServer::Release() {
    if (downloads_ == 0)
        return;
    if (--downloads_ == 0)
        timer1_.start();
}

void TQuarnet_BrowserServer::Timer1Timer() {
    gateOpen_ = false;
    timer1_.stop();
}

bool TQuarnet_BrowserServer::CanServe(std::string_view path) {
    std::lock_guard lock(tableLock_);
    return FindStoredPath(path);
}

bool TQuarnet_BrowserServer::FindStoredPath(std::string_view path) {
    const std::optional<std::string> decoded = BrowserServer::DecodeRequestPath(path);
    if (!decoded || !pathName_ || !tblINFO1_.FindNearest(*decoded))
        return false;
    return TrimBlanksAndControls(pathName_->AsString()) == *decoded;
}

bool TQuarnet_BrowserServer::ServeStoredFile(std::string_view path,
                                             BrowserServer::OutputStream& out) {
    if (path.size() >= 8 && Platform::EqualsNoCase(path.substr(path.size() - 8), ".swfhtml")) {
        const std::string_view moviePath = path.substr(0, path.size() - 4);
        std::unique_lock lock(tableLock_);
        if (!FindStoredPath(moviePath))
            return false;
        lock.unlock();
        SendMoviePage(moviePath, out);
        return true;
    }

    std::optional<double> firstRow, length;
    {
        std::lock_guard lock(tableLock_);
        if (!index_ || !length_ || !FindStoredPath(path))
            return false;
        firstRow = WholeNumber(*index_);
        length = WholeNumber(*length_);
    }
    if (!firstRow || !length || *length < 0 || !content_)
        return false;

    // The content table's page counts are checked only against what its file can hold: it may
    // claim rows its pages do not hold, and pages that are each other's children give the same
    // rows many times.
    // No stored file can be larger than the table's file, though, so LENGTH is cut to that, and
    // the reply grows only by the rows actually decoded. A file with bytes needs its first row in
    // the table: the rows are read by number, never from wherever the table stood last.
    const int32_t rowCount = tblINFO2_.RecordCount();
    int32_t row = 1;
    int64_t wanted = 0;
    if (*length > 0) {
        if (*firstRow < 1 || *firstRow > rowCount)
            return false;
        row = static_cast<int32_t>(*firstRow);
        wanted = static_cast<int64_t>(std::min(static_cast<double>(contentTableBytes_), *length));
    }

    std::string reply = "HTTP/1.0 200 \r\nConnection: close\r\nContent-Type: ";
    reply += ContentTypeOf(path);
    reply += "\r\nExpires: Thu, 01 Dec 1994 16:00:00 GMT\r\n\r\n";
    const auto* field = dynamic_cast<const QDB::StringField*>(&content_->FileField());
    if (!field)
        return false;
    std::vector<uint8_t> bytes((field->GetSize() + 3) / 4 * 3);
    int64_t decoded = 0;
    if (wanted > 0)
        tblINFO2_.ReadRows(row, [&](const uint8_t* record) {
            const std::string_view row64 = field->TextIn(record);
            // The decoder counts padding as bytes; the file's last row ends before it.
            size_t padding = 0;
            while (padding < 2 && padding < row64.size() &&
                   row64[row64.size() - 1 - padding] == '=')
                ++padding;
            const size_t n = DecodeBase64Chunk(row64, bytes.data());
            if (n <= padding)
                return false;
            // Never beyond LENGTH.
            const size_t take =
                static_cast<size_t>(std::min<int64_t>(n - padding, wanted - decoded));
            reply.append(reinterpret_cast<const char*>(bytes.data()), take);
            decoded += static_cast<int64_t>(take);
            return decoded < wanted;
        });
    out.WriteBytes(reply.data(), reply.size());
    return true;
}

void TQuarnet_BrowserServer::SendMoviePage(std::string_view moviePath,
                                           BrowserServer::OutputStream& out) {
    std::string page = "HTTP/1.0 200 \r\nConnection: close\r\nContent-Type: text/html\r\n\r\n";
    page += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\"><html><head>"
            "<style type=\"text/css\"><!-- .full { margin:0px; overflow:hidden; width:100%; "
            "height:100%; } --></style></head><body class=\"full\"><object "
            "classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" codebase=\"";
    // The player plug-in is no longer offered for download anywhere, so the page names no
    // address; the fragment still tells a browser that has the plug-in which version to use.
    page += "#version=6,0,29,0";
    page += "\" class=\"full\"><param name=\"movie\" value=\"/";
    page += moviePath;
    page += "\"></object></body></html>";
    out.WriteText(page.data(), page.size());
}

void TQuarnet_BrowserServer::ServerThread() {
    for (;;) {
        sockaddr_in peer{};
        socklen_t size = sizeof peer;
        const int socket =
            accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
        if (stopping_) {
            if (socket >= 0)
                close(socket);
            return;
        }
        if (socket < 0) {
            // Out of descriptors or memory: wait a little rather than spin.
            if (errno != EINTR && errno != ECONNABORTED)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        if (peer.sin_family == AF_INET && peer.sin_addr.s_addr == htonl(INADDR_LOOPBACK) &&
            gateOpen_)
            ServeConnection(socket);
        else
            close(socket);
    }
}

void TQuarnet_BrowserServer::ServeConnection(int socket) {
    // A client that stops reading must not hold the thread for longer than the send timeout.
    timeval sendTimeout{};
    sendTimeout.tv_sec = static_cast<time_t>(settings_.sendTimeout.count() / 1000);
    sendTimeout.tv_usec = static_cast<suseconds_t>(settings_.sendTimeout.count() % 1000 * 1000);
    setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof sendTimeout);

    // Only the request line counts; it has to end within the buffer and within the request
    // timeout, so a client that sends nothing, or never ends its line, cannot stall the others.
    char request[1024];
    size_t used = 0;
    bool lineEnded = false;
    const Clock::time_point deadline = Clock::now() + settings_.requestTimeout;
    while (!lineEnded && used < sizeof request) {
        const ssize_t got = ReceiveBefore(socket, request + used, sizeof request - used, deadline);
        if (got <= 0)
            break;
        const size_t from = used > 0 ? used - 1 : 0;
        used += static_cast<size_t>(got);
        lineEnded =
            std::string_view(request + from, used - from).find("\r\n") != std::string_view::npos;
    }
    const std::string_view text(request, used);
    if (lineEnded && text.starts_with("GET /")) {
        std::string_view path = text.substr(5);
        path = path.substr(0, std::min(path.find_first_of(" \t\r\n\v\f"), path.size()));
        BrowserServer::SocketOutputStream out(socket);
        bool replied = false;
        try {
            replied = ServeStoredFile(path, out);
        } catch (...) {
            // Whatever a request runs into (memory, above all) ends that request only: it gets
            // no reply, and the thread goes on serving the next one.
        }
        if (replied) {
            CloseAfterReply(socket, settings_.closeTimeout);
            return;
        }
    }
    // Without a reply there is nothing a reset could cut short.
    close(socket);
}
