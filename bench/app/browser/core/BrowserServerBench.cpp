// One 50 KB page fetched again and again at concurrency 1 (connect, GET, read to the end, as a
// browser does with HTTP/1.0): from the loopback page server, and from nginx (one worker, the
// same bytes as a plain file, on another loopback port) as the reference. Reports requests per
// second. The nginx case is skipped when nginx is not installed.

#include "QdbFileStoreWriter.h"
#include "browser/core/TQuarnet_BrowserServer.h"
#include "tables/DatabaseCodeword.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

extern char** environ;

namespace {

constexpr size_t PageSize = 50 * 1024;
// The request asks for no kept connection, so the server's close marks the end of the reply.
const std::string Request = "GET /seite.html HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n";

// Connects, asks for the page and reads until the server closes; the bytes received.
size_t FetchOnce(uint16_t port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    size_t total = 0;
    // MSG_NOSIGNAL turns a send to a closed connection into an error instead of a SIGPIPE that
    // would end the benchmark. A failed connect or send leaves the total at 0, which StartNginx
    // takes as not ready yet.
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        send(s, Request.data(), Request.size(), MSG_NOSIGNAL) ==
            static_cast<ssize_t>(Request.size())) {
        char buffer[65536];
        ssize_t got;
        while ((got = recv(s, buffer, sizeof buffer, 0)) > 0)
            total += static_cast<size_t>(got);
    }
    close(s);
    return total;
}

// Binds to port 0 so that the system picks a port, reads the choice back with getsockname and
// closes the socket again, so that nginx can bind the number itself.
uint16_t FreePort() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    close(s);
    return ntohs(address.sin_port);
}

// Both servers and their shared folder, kept for the whole run. A zero nginx process id means
// there is no reference server, and the benchmarks that need it skip themselves.
struct Servers {
    std::filesystem::path folder;
    std::unique_ptr<TQuarnet_BrowserServer> ours;
    pid_t nginx = 0;
    uint16_t nginxPort = 0;

    Servers() {
        folder = std::filesystem::temp_directory_path() /
                 ("talvora-server-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder / "www");
        // A page of HTML-like text.
        std::mt19937 random(7);
        std::string page = "<html><body>";
        while (page.size() < PageSize)
            page += "<p>Wanderweg " + std::to_string(random() % 100000) + " am Hang</p>\n";
        // The loop overshoots by part of a paragraph; the cut brings the page to exactly 51200
        // bytes, the same for the file store and the plain file.
        page.resize(PageSize);
        QdbWriter::WriteFileStore(folder, "INFO",
                                  {{"SEITE.HTML", std::vector<uint8_t>(page.begin(), page.end())}},
                                  {DatabaseCodeword()});
        std::ofstream(folder / "www" / "seite.html", std::ios::binary) << page;

        ours = std::make_unique<TQuarnet_BrowserServer>(
            folder, TQuarnet_BrowserServer::Settings{.port = 0});
        ours->Acquire();
        StartNginx();
    }

    void StartNginx() {
        const char* binary = "/usr/sbin/nginx";
        if (!std::filesystem::exists(binary))
            return;
        nginxPort = FreePort();
        const std::string dir = folder.string();
        // The temporary stream is destroyed at the end of this statement, so the configuration is
        // on disk before nginx starts. "daemon off" keeps nginx the direct child whose id
        // posix_spawn returns, which the destructor needs for kill and waitpid.
        std::ofstream(folder / "nginx.conf")
            << "daemon off;\nworker_processes 1;\npid " << dir << "/nginx.pid;\n"
            << "error_log " << dir << "/error.log;\n"
            << "events { worker_connections 64; }\n"
            << "http {\n access_log off;\n sendfile on;\n"
            << " client_body_temp_path " << dir << "/tmp;\n"
            << " server {\n  listen 127.0.0.1:" << nginxPort << ";\n  root " << dir
            << "/www;\n  default_type text/html;\n }\n}\n";
        const std::string conf = dir + "/nginx.conf";
        const std::string errorLog = dir + "/error.log";
        std::vector<std::string> args = {binary, "-p", dir, "-c", conf, "-e", errorLog};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must stay alive and unchanged until the
        // spawn; the list has to end with a null pointer.
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // posix_spawn reports failure by its return value and may leave the id unset, hence the
        // reset to 0. After a start, up to 200 attempts with pauses of 10 ms give nginx about two
        // seconds to answer.
        if (posix_spawn(&nginx, binary, nullptr, nullptr, argv.data(), environ) != 0) {
            nginx = 0;
            return;
        }
        // Wait until it answers.
        for (int i = 0; i < 200 && FetchOnce(nginxPort) == 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Both servers stop before the folder they serve from is removed. SIGQUIT lets nginx finish
    // its open requests, and waitpid reaps the process. The error code overload keeps a failed
    // removal from throwing out of the destructor.
    ~Servers() {
        ours.reset();
        if (nginx > 0) {
            kill(nginx, SIGQUIT);
            waitpid(nginx, nullptr, 0);
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    // Built on first use, so a run that selects none of these benchmarks starts no server; the
    // static's destructor cleans up at exit.
    static Servers& Instance() {
        static Servers servers;
        return servers;
    }
};

void Serve(benchmark::State& state, uint16_t port) {
    // This untimed fetch sets the expected length, headers included, so a full reply is larger
    // than the page alone. Each timed fetch must match it exactly, and the byte rate therefore
    // counts the headers too.
    size_t first = FetchOnce(port);
    if (first < PageSize) {
        state.SkipWithError("no page from the server");
        return;
    }
    for (auto _ : state) {
        if (FetchOnce(port) != first) {
            state.SkipWithError("short reply");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * first));
}

void BM_PageServer50K(benchmark::State& state) {
    Serve(state, Servers::Instance().ours->GetPort());
}

void BM_Nginx50K(benchmark::State& state) {
    Servers& servers = Servers::Instance();
    if (servers.nginx == 0) {
        state.SkipWithError("nginx is not installed");
        return;
    }
    Serve(state, servers.nginxPort);
}

// ab's figures for one server: requests per second and failed requests, or nothing when ab
// cannot be run.
std::optional<std::pair<double, double>> Ab(uint16_t port) {
    // Without -k, ab opens a new connection for each request, as FetchOnce does.
    const std::string command =
        "ab -q -n 2000 -c 1 http://127.0.0.1:" + std::to_string(port) + "/seite.html 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::optional<double> rate, failed;
    char line[512];
    while (fgets(line, sizeof line, pipe)) {
        double value;
        // A space in the format matches any run of blanks, so ab's padded columns are read as
        // well: "Failed requests:        0" gives 0.
        if (sscanf(line, "Requests per second: %lf", &value) == 1)
            rate = value;
        else if (sscanf(line, "Failed requests: %lf", &value) == 1)
            failed = value;
    }
    // The shell also returns a nonzero status when ab is not installed, which ends here like a
    // failed run.
    if (pclose(pipe) != 0 || !rate || !failed)
        return std::nullopt;
    return std::pair(*rate, *failed);
}

// ab -n 2000 -c 1 against the page server and nginx, one after the other in the same run;
// x_nginx is the page server's rate as a multiple of nginx's.
void BM_Ab50K(benchmark::State& state) {
    Servers& servers = Servers::Instance();
    if (servers.nginx == 0) {
        state.SkipWithError("nginx is not installed");
        return;
    }
    for (auto _ : state) {
        const auto ours = Ab(servers.ours->GetPort());
        const auto nginx = Ab(servers.nginxPort);
        if (!ours || !nginx) {
            state.SkipWithError("ab did not run");
            return;
        }
        state.counters["ours_rps"] = ours->first;
        state.counters["nginx_rps"] = nginx->first;
        // At 3000 requests per second here against 6000 for nginx, the factor is 0.5.
        state.counters["x_nginx"] = ours->first / nginx->first;
        state.counters["failed"] = ours->second + nginx->second;
    }
}

} // namespace

// Real time is the measure because the serving happens outside the benchmark's own thread, which
// spends much of a fetch waiting; its CPU time would make the rate look too high.
BENCHMARK(BM_PageServer50K)->UseRealTime()->MinTime(3);
BENCHMARK(BM_Nginx50K)->UseRealTime()->MinTime(3);
// One iteration is enough: it already sends 2000 requests to each server.
BENCHMARK(BM_Ab50K)->UseRealTime()->Iterations(1)->Unit(benchmark::kSecond);
