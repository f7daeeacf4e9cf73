// The information browser with its real control (run under Xvfb) on a fixture page table served
// on a free port: a stored page with a picture is shown, read as Windows-1252; a click on a
// "MAP:" link reaches the scheme's handler, leaves the page shown and never reaches the desktop;
// the server answers during the load and no more once the gate's hold after it has passed.

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "InfoPages.h"
#include "WebViewScript.h"
#include "browser/core/BrowserModule.h"
#include "frame/Basis.h"
#include "tables/DatabaseCodeword.h"

#include <QDesktopServices>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using TestSupport::RunScript;

// Stands in for the desktop's program for "map" links: QDesktopServices asks it first.
class DesktopMapHandler : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

std::vector<std::string> mapLinks;
bool MapLink(const std::string& text) {
    mapLinks.push_back(text);
    return true;
}

// A GET of the path from 127.0.0.1: the whole reply, empty when there is none.
std::string Get(uint16_t port, const std::string& path) {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{5, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string reply;
    if (connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) {
        const std::string request = "GET /" + path + " HTTP/1.0\r\n\r\n";
        send(socket, request.data(), request.size(), MSG_NOSIGNAL);
        char buffer[4096];
        ssize_t got;
        while ((got = recv(socket, buffer, sizeof buffer, 0)) > 0)
            reply.append(buffer, size_t(got));
    }
    close(socket);
    return reply;
}

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(BrowserWindow, ShowsStoredPagesAndKeepsMapLinksFromTheDesktop) {
    TestSupport::TempDir dir;
    Modul::Basis basis;
    basis.SetBaseFolder(dir.Path());
    AnsweringPromptService prompts;
    // The sample data set's pages, and one with a map link, in tables spelt as a CD shows them.
    std::vector<QdbWriter::StoredFile> pages = SampleData::InfoPages();
    pages.push_back(
        {"KARTE.HTML",
         Bytes("<html><body><p id=\"text\">Gr\xFC\xDF"
               "e aus dem Tal</p>"
               "<img id=\"bild\" src=\"About/talvora.gif\">"
               "<a id=\"link\" href=\"MAP:3512,5412\" style=\"display:block;width:300px;"
               "height:80px\">Zur Karte</a></body></html>")});
    std::filesystem::create_directories(dir.Path() / "daten");
    ASSERT_TRUE(
        QdbWriter::WriteFileStore(dir.Path() / "daten", "info", pages, {DatabaseCodeword()}));

    Quarnet_Browser::ServerSettings.port = 0;
    Quarnet_Browser::ServerSettings.gateHold = 500ms;
    DesktopMapHandler desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("map"), &desktop, "open");

    QWidget window;
    window.resize(800, 600);
    auto* layout = new QVBoxLayout(&window);
    Modul::Browser module(nullptr);
    module.RegisterScheme("map", MapLink);
    QWidget* frame = module.Page().CreateFrame(&window);
    layout->addWidget(frame);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* view = frame->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(Quarnet_Browser::Server(), nullptr);
    const uint16_t port = Quarnet_Browser::Server()->GetPort();

    // The server answers while the load runs.
    std::string duringLoad;
    QObject::connect(view, &QWebEngineView::loadStarted,
                     [&] { duringLoad = Get(port, "About/talvora.gif"); });
    bool loaded = false;
    QObject::connect(view, &QWebEngineView::loadFinished, [&](bool ok) { loaded = ok; });
    module.Navigate("Karte.html", false, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded; }, 30000));
    EXPECT_NE(duringLoad.find("Content-Type: image/gif"), std::string::npos);

    EXPECT_EQ(RunScript(view, "document.getElementById('text').textContent").toString(),
              QStringLiteral("Grüße aus dem Tal"));
    EXPECT_EQ(RunScript(view, "document.getElementById('bild').naturalWidth").toInt(), 96);

    const QVariantList box =
        RunScript(view,
                  "(() => { const r = document.getElementById('link')"
                  ".getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()")
            .toList();
    ASSERT_EQ(box.size(), 2);
    const QPoint link(box[0].toInt(), box[1].toInt());
    QWidget* input = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseClick(input, Qt::LeftButton, {}, link);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mapLinks.empty(); }, 10000));
    EXPECT_EQ(mapLinks, std::vector<std::string>{"3512,5412"});
    QTest::qWait(500);
    EXPECT_TRUE(desktop.opened.isEmpty());
    EXPECT_EQ(view->url().path(), QStringLiteral("/Karte.html"));
    EXPECT_EQ(RunScript(view, "document.getElementById('text').textContent").toString(),
              QStringLiteral("Grüße aus dem Tal"));

    // Once the hold after the last load has passed, nobody is answered.
    EXPECT_TRUE(QTest::qWaitFor([] { return !Quarnet_Browser::Server()->GateOpen(); }, 5000));
    EXPECT_EQ(Get(port, "About/talvora.gif"), "");
    QDesktopServices::unsetUrlHandler(QStringLiteral("map"));
    Quarnet_Browser::DestroyServer();
}

#include "BrowserWindowTest.moc"
