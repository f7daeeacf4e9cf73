// The loopback page server: path decoding, replies from fixture page and content tables (in
// memory and over sockets, checked with curl and ab), the gate, the peer check, clients that
// misbehave, and start-up failure.

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "NoFreeFileDescriptors.h"
#include "QdbFileStoreWriter.h"
#include "browser/core/TQuarnet_BrowserServer.h"
#include "tables/DatabaseCodeword.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <thread>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TALVORA_TEST_SANITIZED
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define TALVORA_TEST_SANITIZED
#endif
#endif

// While not 0, every allocation of more bytes fails: this program's stand-in for running out of
// memory, on whichever thread allocates.
static std::atomic<size_t> refusedAllocationsAbove{0};

#ifndef TALVORA_TEST_SANITIZED
void* operator new(size_t size) {
    const size_t limit = refusedAllocationsAbove.load();
    if (limit == 0 || size <= limit)
        if (void* block = std::malloc(size == 0 ? 1 : size))
            return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept {
    std::free(block);
}

void operator delete(void* block, size_t) noexcept {
    std::free(block);
}
#endif

using namespace std::chrono_literals;
using Settings = TQuarnet_BrowserServer::Settings;

namespace {

using TestSupport::RandomBytes;

const std::string FileHeader = "HTTP/1.0 200 \r\nConnection: close\r\nContent-Type: ";
const std::string FileHeaderEnd = "\r\nExpires: Thu, 01 Dec 1994 16:00:00 GMT\r\n\r\n";

std::string HeaderFor(const std::string& contentType) {
    return FileHeader + contentType + FileHeaderEnd;
}

std::string AsText(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Replies are compared whole; a failure names the sizes and the first differing byte instead of
// printing kilobytes of binary.
::testing::AssertionResult SameBytes(const std::string& got, const std::string& want) {
    if (got == want)
        return ::testing::AssertionSuccess();
    const auto diff = std::mismatch(got.begin(), got.end(), want.begin(), want.end());
    return ::testing::AssertionFailure()
           << "got " << got.size() << " bytes, want " << want.size() << ", first difference at "
           << (diff.first - got.begin()) << "; got begins "
           << ::testing::PrintToString(got.substr(0, 120));
}

class StringOutputStream : public BrowserServer::OutputStream {
public:
    std::string text;
    void WriteText(const char* t, size_t length) override { text.append(t, length); }
    void WriteBytes(const void* data, size_t length) override {
        text.append(static_cast<const char*>(data), length);
    }
};

// The stored files of most tests; rows of 57 bytes, few records per page so the page table's
// look-ups walk a tree of several levels.
std::map<std::string, std::vector<uint8_t>> SampleFiles() {
    return {
        {"LEGENDE/LEGENDE_OBEN.HTML", RandomBytes(100, 1)},
        {"A B C.GIF", RandomBytes(57, 2)},
        {"PHOTO.JPG", RandomBytes(3000, 3)},
        {"BILD.JPEG", RandomBytes(1, 4)},
        {"INDEX.HTM", RandomBytes(50 * 1024, 5)},
        {"INTRO.SWF", RandomBytes(700, 6)},
        {"DATEN", RandomBytes(58, 7)},
        {"LEER.HTML", {}},
    };
}

class BrowserServerTest : public ::testing::Test {
protected:
    void SetUp() override { WriteStore(SampleFiles()); }

    void WriteStore(const std::map<std::string, std::vector<uint8_t>>& files,
                    uint32_t recordsPerPage = 7) {
        files_ = files;
        std::vector<QdbWriter::StoredFile> stored;
        for (const auto& [name, bytes] : files)
            stored.push_back({name, bytes});
        ASSERT_TRUE(QdbWriter::WriteFileStore(dir_.Path(), "INFO", stored,
                                              {DatabaseCodeword(), 76, recordsPerPage}));
    }

    // Replaces the page table by one with these records (PATHNAME, INDEX, LENGTH); LENGTH is
    // stored as text here, so that it can hold any number.
    void WritePageTable(const std::vector<std::vector<std::string>>& records) {
        QdbWriter::QdbTableWriter table({{"PATHNAME", QdbWriter::Text, 60},
                                         {"INDEX", QdbWriter::Number, 9},
                                         {"LENGTH", QdbWriter::Number, 12, 1}});
        for (const auto& record : records)
            table.AddRecord(record);
        ASSERT_TRUE(table.Write(dir_.Path() / "INFO1.QDB", {DatabaseCodeword()}));
    }

    // Replaces the content table by one page of these CONTENT rows whose child slot after the
    // last row claims `claimed` more rows: in a page that is not there, or, with `ownChild`, in
    // the page itself, which then gives its rows again and again.
    void WriteClaimingContentTable(const std::vector<std::string>& rows, uint32_t claimed,
                                   bool ownChild) {
        QdbWriter::QdbTableWriter table({{"CONTENT", QdbWriter::Text, 76}});
        for (const std::string& row : rows)
            table.AddRecord({row});
        // Built plain, changed, then scrambled block by block as the reader expects.
        std::vector<uint8_t> file = table.Build({.codeword = "", .sortByKey = false});
        const auto get32 = [&](size_t at) {
            return uint32_t(file[at]) | uint32_t(file[at + 1]) << 8 | uint32_t(file[at + 2]) << 16 |
                   uint32_t(file[at + 3]) << 24;
        };
        const auto put32 = [&](size_t at, uint32_t value) {
            for (size_t i = 0; i < 4; ++i)
                file[at + i] = uint8_t(value >> (8 * i));
        };
        const uint32_t root = get32(4);
        put32(root + 8 + 4 * rows.size(), ownChild ? root : 0);
        put32(root + 1028 + 4 * rows.size(), claimed);
        const std::pair<size_t, size_t> blocks[] = {{16, get32(12)},
                                                    {root, 2048 + 254 * table.RecordLength()}};
        for (const auto& [at, size] : blocks) {
            std::vector<uint8_t> block(file.begin() + long(at), file.begin() + long(at + size));
            QdbWriter::ScrambleBlock(block, DatabaseCodeword());
            std::copy(block.begin(), block.end(), file.begin() + long(at));
        }
        std::ofstream(dir_.Path() / "INFO2.QDB", std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        // Room for the claimed rows, so that the claim is one the file could hold: the rows are
        // simply not in its pages.
        const size_t pageSize = 2048 + 254 * size_t(table.RecordLength());
        std::filesystem::resize_file(dir_.Path() / "INFO2.QDB",
                                     ((rows.size() + claimed) / 254 + 2) * pageSize);
    }

    std::unique_ptr<TQuarnet_BrowserServer> Start(Settings settings = {}) {
        settings.port = 0;
        auto server = std::make_unique<TQuarnet_BrowserServer>(dir_.Path(), settings);
        EXPECT_NE(server->GetPort(), 0);
        return server;
    }

    std::string Url(const TQuarnet_BrowserServer& server, const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server.GetPort()) + "/" + path;
    }

    TestSupport::TempDir dir_;
    std::map<std::string, std::vector<uint8_t>> files_;
    AnsweringPromptService prompts_;
};

// Connects from `from`, sends the request and answers everything received until the server
// closes (empty: no reply). Gives up after five seconds so that a stalled server fails the test
// instead of hanging it.
std::string Fetch(uint16_t port, const std::string& request, const char* from = "127.0.0.1") {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{5, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, from, &local.sin_addr);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0 &&
        connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) {
        send(socket, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[65536];
        ssize_t got;
        while ((got = recv(socket, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, static_cast<size_t>(got));
    } else {
        ADD_FAILURE() << "cannot connect from " << from;
    }
    close(socket);
    return reply;
}

std::string Get(uint16_t port, const std::string& path) {
    return Fetch(port, "GET /" + path + " HTTP/1.0\r\nHost: x\r\n\r\n");
}

// The exit status of a shell command as text.
std::string ExitStatus(const std::string& command) {
    return TestSupport::RunCommand(command + " >/dev/null 2>&1; echo $?").value_or("none");
}

void ProcessEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(5ms);
    }
}

} // namespace

TEST(BrowserServerPath, DecodesAsThePageTableKeysPaths) {
    const std::string longest(255, 'a');
    const struct {
        std::string path;
        std::optional<std::string> decoded;
    } cases[] = {
        {"legende/legende_oben.html", "LEGENDE/LEGENDE_OBEN.HTML"},
        {"a%20b+c.gif", "A B C.GIF"},
        {"%4a%4A", "JJ"},
        {"%e4%C4.htm", "\xE4\xC4.HTM"}, // only a-z change case
        {"x%4", std::nullopt},          // "%" without its two characters
        {"x%", std::nullopt},
        {"%zz1", "%1"},    // nothing converts: the "%" stays, both characters are used up
        {"%4z", "\x04"},   // one digit converts
        {"ab%00cd", "AB"}, // a zero byte ends the path
        {longest, std::string(255, 'A')},
        {longest + "b", std::nullopt},
        {longest + "%00", std::string(255, 'A')},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrowserServer::DecodeRequestPath(c.path), c.decoded) << c.path;
}

TEST_F(BrowserServerTest, RepliesWithTheStoredBytesAndTheContentTypeOfTheReceivedPath) {
    auto server = Start();
    const struct {
        std::string path;
        std::string stored; // empty: not served
        std::string contentType;
    } cases[] = {
        {"legende/legende_oben.html", "LEGENDE/LEGENDE_OBEN.HTML", "text/html"},
        {"a%20b+c.gif", "A B C.GIF", "image/gif"},
        {"photo.JPG", "PHOTO.JPG", "application/octet-stream"}, // the type is case-sensitive
        {"photo.jpg", "PHOTO.JPG", "image/jpeg"},
        {"bild.jpeg", "BILD.JPEG", "image/jpeg"},
        {"index.htm", "INDEX.HTM", "text/html"},
        {"intro.swf", "INTRO.SWF", "application/x-shockwave-flash"},
        {"daten", "DATEN", "application/octet-stream"},
        {"leer.html", "LEER.HTML", "text/html"},
        {"index.html", "", ""},  // only a longer name than the stored one
        {"inde", "", ""},        // only a prefix of a stored name
        {"zzz.html", "", ""},    // above every stored name
        {"photo.jpg%4", "", ""}, // ends in "%" and one character
        {"legende%2Flegende_oben.html", "LEGENDE/LEGENDE_OBEN.HTML", "text/html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        StringOutputStream out;
        const bool served = server->ServeStoredFile(c.path, out);
        EXPECT_EQ(server->CanServe(c.path), !c.stored.empty());
        if (c.stored.empty()) {
            EXPECT_FALSE(served);
            EXPECT_EQ(out.text, "");
        } else {
            EXPECT_TRUE(served);
            EXPECT_TRUE(
                SameBytes(out.text, HeaderFor(c.contentType) + AsText(files_.at(c.stored))));
        }
    }
}

TEST_F(BrowserServerTest, MoviePageNamesTheMovieAsReceived) {
    auto server = Start();
    StringOutputStream out;
    ASSERT_TRUE(server->ServeStoredFile("intro.swfhtml", out));
    const std::string header =
        "HTTP/1.0 200 \r\nConnection: close\r\nContent-Type: text/html\r\n\r\n";
    ASSERT_EQ(header.size(), 61u);
    EXPECT_EQ(out.text.substr(0, 61), header);
    const std::string page = out.text.substr(61);
    EXPECT_TRUE(
        page.starts_with("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">"));
    EXPECT_NE(page.find("classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\""),
              std::string::npos);
    EXPECT_NE(
        page.find("#version=6,0,29,0\" class=\"full\"><param name=\"movie\" value=\"/intro.swf\">"
                  "</object></body></html>"),
        std::string::npos);
    EXPECT_EQ(page.find('\n'), std::string::npos);

    StringOutputStream upper;
    EXPECT_TRUE(server->ServeStoredFile("INTRO.SWFHTML", upper));
    EXPECT_NE(upper.text.find("value=\"/INTRO.SWF\""), std::string::npos);
    for (const char* missing : {"outro.swfhtml", ".swfhtml", "index.htmhtml"}) {
        StringOutputStream none;
        EXPECT_FALSE(server->ServeStoredFile(missing, none)) << missing;
        EXPECT_EQ(none.text, "");
    }
}

// Page tables whose INDEX or LENGTH do not fit the content rows. The content table holds
// A B C.GIF (57 bytes, row 1) then BILD.JPEG (1 byte, row 2) then DATEN (58 bytes, rows 3-4).
TEST_F(BrowserServerTest, WrongRowNumbersAndLengthsNeverSendStrayBytes) {
    WriteStore({{"A B C.GIF", RandomBytes(57, 2)},
                {"BILD.JPEG", RandomBytes(1, 4)},
                {"DATEN", RandomBytes(58, 7)}});
    const std::string daten = AsText(files_.at("DATEN"));
    const std::string gif = AsText(files_.at("A B C.GIF"));
    WritePageTable({
        {"LONG", "3", "99999999999"}, // cut where the rows end
        {"LONGER", "1", "999999999"}, // every row from the first on
        {"SHORT", "3", "10"},         // cut to LENGTH
        {"ROW0", "0", "5"},           // INDEX outside the content rows
        {"ROW5", "5", "5"},
        {"HUGE", "2000000000", "5"},
        {"NEGATIVE", "3", "-1"},
        {"FRACTION", "3", "2.5"},
        {"EMPTY", "99", "0"}, // nothing to read, so the row number does not matter
    });
    auto server = Start();
    const struct {
        std::string path;
        std::optional<std::string> body;
    } cases[] = {
        {"long", daten},
        {"longer", gif + AsText(files_.at("BILD.JPEG")) + daten},
        {"short", daten.substr(0, 10)},
        {"row0", std::nullopt},
        {"row5", std::nullopt},
        {"huge", std::nullopt},
        {"negative", std::nullopt},
        {"fraction", std::nullopt},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // Position the content table on another file's rows first, as a reply before would.
        StringOutputStream before;
        server->ServeStoredFile("long", before);
        StringOutputStream out;
        EXPECT_EQ(server->ServeStoredFile(c.path, out), c.body.has_value());
        EXPECT_TRUE(
            SameBytes(out.text, c.body ? HeaderFor("application/octet-stream") + *c.body : ""));
    }
}

// A content table's page counts can claim about 2^31 rows where it holds a few, and a page that
// is its own child gives its rows without end: the reply holds the rows there are, never more
// than the table's file, and the server goes on serving.
TEST_F(BrowserServerTest, ContentTableClaimingRowsItDoesNotHoldGivesOnlyItsRows) {
    constexpr uint32_t kClaimed = 2000;
    std::vector<std::string> rows;
    std::string bytes;
    for (uint32_t seed = 20; seed < 20 + 254; ++seed) {
        const std::vector<uint8_t> row = RandomBytes(57, seed);
        rows.push_back(QdbWriter::EncodeBase64(row.data(), row.size()));
        bytes += AsText(row);
    }
    const std::string header = HeaderFor("application/octet-stream");
    const struct {
        const char* name;
        size_t rows;
        bool ownChild;
        const char* length;
    } cases[] = {
        {"OneRowThenNothing", 1, false, "100000000000"},
        // 10 MB: enough to pass the table's file many times over.
        {"PageIsItsOwnChild", 254, true, "10000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritePageTable({{"DATEN", "1", c.length}, {"ERSTE", "1", "57"}});
        WriteClaimingContentTable({rows.begin(), rows.begin() + long(c.rows)}, kClaimed,
                                  c.ownChild);
        const auto tableBytes = std::filesystem::file_size(dir_.Path() / "INFO2.QDB");
        auto server = Start();
        server->Acquire();
        const std::string reply = Get(server->GetPort(), "daten");
        ASSERT_TRUE(reply.starts_with(header));
        const std::string body = reply.substr(header.size());
        if (c.ownChild) {
            EXPECT_TRUE(body.starts_with(bytes));
            EXPECT_LE(body.size(), tableBytes);
        } else {
            EXPECT_TRUE(SameBytes(body, bytes.substr(0, 57)));
        }
        EXPECT_TRUE(SameBytes(Get(server->GetPort(), "erste"), header + bytes.substr(0, 57)));
    }
}

TEST_F(BrowserServerTest, MissingOrIncompleteTablesServeNothing) {
    StringOutputStream out;
    {
        // A page table without LENGTH.
        QdbWriter::QdbTableWriter table(
            {{"PATHNAME", QdbWriter::Text, 60}, {"INDEX", QdbWriter::Number, 9}});
        table.AddRecord({"DATEN", "1"});
        ASSERT_TRUE(table.Write(dir_.Path() / "INFO1.QDB", {DatabaseCodeword()}));
        auto server = Start();
        EXPECT_TRUE(server->CanServe("daten"));
        EXPECT_FALSE(server->ServeStoredFile("daten", out));
    }
    {
        WriteStore(SampleFiles());
        std::filesystem::remove(dir_.Path() / "INFO2.QDB");
        auto server = Start();
        EXPECT_TRUE(server->CanServe("daten"));
        EXPECT_FALSE(server->ServeStoredFile("daten", out));
        EXPECT_TRUE(server->ServeStoredFile("intro.swfhtml", out)); // the page needs no content
    }
    {
        std::filesystem::remove(dir_.Path() / "INFO1.QDB");
        auto server = Start();
        EXPECT_FALSE(server->CanServe("daten"));
        EXPECT_FALSE(server->CanServe(""));
        out.text.clear();
        EXPECT_FALSE(server->ServeStoredFile("intro.swfhtml", out));
        EXPECT_EQ(out.text, "");
    }
}

TEST_F(BrowserServerTest, GateOpensPerDownloadAndClosesAfterTheLastOne) {
    auto server = Start({.gateHold = 60ms});
    EXPECT_FALSE(server->GateOpen());
    server->Release(); // without a download: nothing happens
    server->Acquire();
    server->Acquire();
    server->Release();
    ProcessEventsUntil([&] { return !server->GateOpen(); }, 200ms);
    EXPECT_TRUE(server->GateOpen()) << "one download still runs";
    server->Release();
    EXPECT_TRUE(server->GateOpen()) << "open for the hold time after the last download";
    // A new download within the hold time stops the timer.
    server->Acquire();
    ProcessEventsUntil([&] { return !server->GateOpen(); }, 200ms);
    EXPECT_TRUE(server->GateOpen());
    server->Release();
    server->Release(); // one more than acquired
    ProcessEventsUntil([&] { return !server->GateOpen(); }, 2s);
    EXPECT_FALSE(server->GateOpen());
    server->Acquire();
    EXPECT_TRUE(server->GateOpen());
    server->Timer1Timer();
    EXPECT_FALSE(server->GateOpen());
}

TEST_F(BrowserServerTest, CurlGetsTheStatusLineTheHeadersAndTheStoredFile) {
    auto server = Start();
    server->Acquire();
    const std::filesystem::path headers = dir_.Path() / "headers";
    const std::filesystem::path body = dir_.Path() / "body";
    const std::filesystem::path original = dir_.Path() / "original";
    std::ofstream(original, std::ios::binary) << AsText(files_.at("INDEX.HTM"));
    ASSERT_EQ(ExitStatus("curl --http1.0 -s -m 5 -D '" + headers.string() + "' -o '" +
                         body.string() + "' " + Url(*server, "index.htm")),
              "0\n");
    std::ifstream in(headers, std::ios::binary);
    const std::string received((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(received, HeaderFor("text/html"));
    EXPECT_EQ(ExitStatus("cmp '" + body.string() + "' '" + original.string() + "'"), "0\n");

    // No reply at all: curl reports an empty reply (52).
    const std::string curl = "curl --http1.0 -s -m 5 ";
    EXPECT_EQ(ExitStatus(curl + Url(*server, "fehlt.html")), "52\n");
    EXPECT_EQ(ExitStatus(curl + "-I " + Url(*server, "index.htm")), "52\n");
    EXPECT_EQ(ExitStatus(curl + "-X get " + Url(*server, "index.htm")), "52\n");
    server->Timer1Timer();
    EXPECT_NE(ExitStatus(curl + Url(*server, "index.htm")), "0\n");
}

TEST_F(BrowserServerTest, AnswersOnlyCompleteGetLinesFromTheLocalPeerWhileTheGateIsOpen) {
    auto server = Start({.requestTimeout = 200ms});
    const uint16_t port = server->GetPort();
    const std::string file =
        HeaderFor("text/html") + AsText(files_.at("LEGENDE/LEGENDE_OBEN.HTML"));
    const std::string request = "GET /legende/legende_oben.html HTTP/1.0\r\n\r\n";
    EXPECT_EQ(Fetch(port, request), "") << "gate closed";
    server->Acquire();
    EXPECT_EQ(Fetch(port, request), file);
    EXPECT_EQ(Fetch(port, request, "127.0.0.2"), "");
    const std::string noReply[] = {
        "HEAD /legende/legende_oben.html HTTP/1.0\r\n\r\n",
        "get /legende/legende_oben.html HTTP/1.0\r\n\r\n",
        "GET legende/legende_oben.html HTTP/1.0\r\n\r\n",
        "GET /legende/legende_oben.html HTTP/1.0\n\n",                      // no CR LF
        "GET /legende/legende_oben.html" + std::string(1100, ' ') + "\r\n", // line end too late
    };
    for (const std::string& r : noReply)
        EXPECT_EQ(Fetch(port, r), "") << r.substr(0, 40);
    // The path ends at the line end when nothing else follows it; the headers do not matter.
    EXPECT_EQ(Fetch(port, "GET /legende/legende_oben.html\r\n"), file);
    EXPECT_EQ(Fetch(port, "GET /legende/legende_oben.html\tHTTP/1.1\r\nX: " +
                              std::string(5000, 'x') + "\r\n\r\n"),
              file);
}

TEST_F(BrowserServerTest, AbReportsNoFailedRequests) {
    auto server = Start();
    server->Acquire();
    const std::optional<std::string> report =
        TestSupport::RunCommand("ab -q -n 2000 -c 1 " + Url(*server, "photo.jpg") + " 2>&1");
    ASSERT_TRUE(report);
    EXPECT_NE(report->find("Complete requests:      2000"), std::string::npos) << *report;
    EXPECT_NE(report->find("Failed requests:        0"), std::string::npos) << *report;
}

TEST_F(BrowserServerTest, IdleSilentAndAbortingClientsLeaveTheServerServing) {
    auto files = SampleFiles();
    files["BIG.BIN"] = RandomBytes(2 << 20, 8);
    WriteStore(files, 254);
    auto server = Start({.requestTimeout = 300ms, .sendTimeout = 1s});
    server->Acquire();
    const uint16_t port = server->GetPort();
    const std::string file = HeaderFor("image/jpeg") + AsText(files_.at("PHOTO.JPG"));

    auto connectTo = [&](int receiveBuffer) {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (receiveBuffer > 0)
            setsockopt(s, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        return s;
    };

    // One client says nothing, the next never ends its request line; both hold their
    // connection open while another client asks.
    const int idle = connectTo(0);
    const int unfinished = connectTo(0);
    send(unfinished, "GET /photo.jpg", 14, MSG_NOSIGNAL);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(SameBytes(Get(port, "photo.jpg"), file));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3s);
    close(idle);
    close(unfinished);

    // A client that takes a little of a large file and resets the connection.
    for (int i = 0; i < 3; ++i) {
        const int aborting = connectTo(4096);
        const std::string request = "GET /big.bin HTTP/1.0\r\n\r\n";
        send(aborting, request.data(), request.size(), MSG_NOSIGNAL);
        char some[1000];
        EXPECT_GT(recv(aborting, some, sizeof some, 0), 0);
        const linger reset{1, 0};
        setsockopt(aborting, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        close(aborting);
        EXPECT_TRUE(SameBytes(Get(port, "photo.jpg"), file));
    }
}

// Whatever one request runs into ends that request only. Here the memory for the reply is
// refused: that connection closes without a reply, and once memory is back the same request is
// served.
TEST_F(BrowserServerTest, RequestThatRunsOutOfMemoryEndsOnlyItsConnection) {
#ifdef TALVORA_TEST_SANITIZED
    GTEST_SKIP() << "the sanitizers bring their own allocation functions";
#endif
    auto files = SampleFiles();
    files["BIG.BIN"] = RandomBytes(2 << 20, 10);
    WriteStore(files, 254);
    auto server = Start();
    server->Acquire();
    const uint16_t port = server->GetPort();
    refusedAllocationsAbove = 1 << 20;
    const std::string refused = Get(port, "big.bin");
    refusedAllocationsAbove = 0;
    EXPECT_EQ(refused, "");
    EXPECT_TRUE(SameBytes(Get(port, "big.bin"),
                          HeaderFor("application/octet-stream") + AsText(files_.at("BIG.BIN"))));
}

// Closing a socket with unread input sends a reset, which throws away whatever of the reply the
// kernel had not sent yet. A client that sends more than the server reads and is slow to read
// must still get the whole file.
TEST_F(BrowserServerTest, ReplyIsNotCutShortByUnreadInput) {
    auto server = Start();
    server->Acquire();
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    const int small = 4096;
    setsockopt(s, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    timeval timeout{5, 0};
    setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server->GetPort());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const std::string request =
        "GET /index.htm HTTP/1.0\r\nX: " + std::string(3000, 'x') + "\r\n\r\n";
    send(s, request.data(), request.size(), MSG_NOSIGNAL);
    std::this_thread::sleep_for(100ms);
    std::string reply;
    char buffer[8192];
    ssize_t got;
    while ((got = recv(s, buffer, sizeof buffer, 0)) > 0)
        reply.append(buffer, static_cast<size_t>(got));
    EXPECT_EQ(got, 0) << "ended by " << std::strerror(errno);
    close(s);
    const std::string expected = HeaderFor("text/html") + AsText(files_.at("INDEX.HTM"));
    EXPECT_TRUE(SameBytes(reply, expected));
}

TEST_F(BrowserServerTest, CanServeOnAnotherThreadWhileRequestsAreServed) {
    auto server = Start();
    server->Acquire();
    std::atomic<bool> done{false};
    std::atomic<int> wrong{0};
    std::thread asking([&] {
        const std::pair<const char*, bool> paths[] = {
            {"daten", true}, {"photo.jpg", true}, {"fehlt", false}, {"zzz", false}};
        while (!done)
            for (const auto& [path, stored] : paths)
                if (server->CanServe(path) != stored)
                    ++wrong;
    });
    const std::string photo = HeaderFor("image/jpeg") + AsText(files_.at("PHOTO.JPG"));
    const std::string daten = HeaderFor("application/octet-stream") + AsText(files_.at("DATEN"));
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(SameBytes(Get(server->GetPort(), "photo.jpg"), photo));
        EXPECT_TRUE(SameBytes(Get(server->GetPort(), "daten"), daten));
    }
    done = true;
    asking.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(BrowserServerTest, PortInUseGivesWayToAFreePortThatServes) {
    // Another program (or a second instance on another display) listens on the usual port.
    const int taken = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    socklen_t size = sizeof address;
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &size);
    const uint16_t takenPort = ntohs(address.sin_port);

    TQuarnet_BrowserServer server(dir_.Path(), {.port = takenPort});
    EXPECT_TRUE(prompts_.messages.empty());
    ASSERT_NE(server.GetPort(), 0);
    EXPECT_NE(server.GetPort(), takenPort);
    server.Acquire();
    EXPECT_EQ(Get(server.GetPort(), "bild.jpeg"),
              HeaderFor("image/jpeg") + AsText(files_.at("BILD.JPEG")));
    close(taken);
}

TEST_F(BrowserServerTest, NoPortAtAllIsReportedAndLeavesNoServer) {
    if (TestSupport::kNoFreeFileDescriptorsUnderSanitizers)
        GTEST_SKIP() << "the sanitizers need free file descriptors";
    // No socket can be made: every file descriptor the process may have is in use.
    std::optional<TQuarnet_BrowserServer> server;
    {
        const TestSupport::NoFreeFileDescriptors none;
        server.emplace(dir_.Path(), Settings{.port = 0});
    }
    EXPECT_EQ(server->GetPort(), 0);
    ASSERT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(prompts_.messages[0].text, "Konnte Server nicht starten");
    EXPECT_EQ(prompts_.messages[0].caption, "");
    EXPECT_EQ(prompts_.messages[0].buttons, Platform::MsgButtons::Ok);
}

TEST_F(BrowserServerTest, ServersStopPromptlyEvenWithAClientConnected) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i) {
        auto server = Start({.requestTimeout = 200ms});
        server->Acquire();
        ASSERT_EQ(Get(server->GetPort(), "bild.jpeg"),
                  HeaderFor("image/jpeg") + AsText(files_.at("BILD.JPEG")));
        if (i % 5 == 0) {
            // A silent client keeps the thread in its request read while the server goes.
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(server->GetPort());
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
            std::this_thread::sleep_for(20ms);
            server.reset();
            close(s);
        }
    }
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    EXPECT_TRUE(prompts_.messages.empty());
}

// The socket stream over a socket pair: a slow reader gets every byte in order, a peer that is
// gone or never reads makes the stream fail instead of ending the process or hanging.
TEST(BrowserServerStream, SendsWholeOrGivesUp) {
    const std::vector<uint8_t> bytes = RandomBytes(3 << 20, 11);
    enum class Peer { SlowReader, Gone, NeverReads };
    for (const Peer peer : {Peer::SlowReader, Peer::Gone, Peer::NeverReads}) {
        SCOPED_TRACE(static_cast<int>(peer));
        int pair[2];
        ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        timeval timeout{0, 200000};
        setsockopt(pair[0], SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        std::string received;
        std::thread reader;
        if (peer == Peer::SlowReader) {
            reader = std::thread([&] {
                char buffer[65536];
                ssize_t got;
                while ((got = recv(pair[1], buffer, sizeof buffer, 0)) > 0) {
                    received.append(buffer, static_cast<size_t>(got));
                    std::this_thread::sleep_for(1ms);
                }
            });
        }
        if (peer == Peer::Gone)
            close(pair[1]);
        BrowserServer::SocketOutputStream out(pair[0]);
        out.WriteText("HTTP", 4);
        out.WriteBytes(bytes.data(), bytes.size());
        EXPECT_EQ(out.Failed(), peer != Peer::SlowReader);
        close(pair[0]);
        if (reader.joinable())
            reader.join();
        if (peer == Peer::SlowReader) {
            EXPECT_TRUE(SameBytes(received, "HTTP" + AsText(bytes)));
        } else if (peer == Peer::NeverReads) {
            close(pair[1]);
        }
    }
}
