// The information browser over a fake web browser control, offscreen: URLs of the stored pages,
// the last URL, schemes, rewriters, vetoes and the blocked site, right clicks and the busy
// cursor, PageExists, and the server's gate held by each control at most once.

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "NoFreeFileDescriptors.h"
#include "QdbFileStoreWriter.h"
#include "browser/core/BrowserModule.h"
#include "frame/Basis.h"
#include "tables/DatabaseCodeword.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Counts the mouse presses that reach it: the control's inner window.
class ChildWindow : public QWidget {
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

// Loads nothing: records what it is told to load and plays the events of a load on request.
class FakeControl : public QWidget, public TWebBrowser {
public:
    explicit FakeControl(QWidget* owner) : QWidget(owner), child(new ChildWindow(this)) {}
    QWidget* Widget() override { return this; }
    // Only recorded: no event follows, so a page counts as shown only after the test plays
    // Before() and End() itself.
    void Navigate(const std::string& url) override { navigated.push_back(url); }

    // The control is about to navigate; true when it was cancelled.
    bool Before(const std::string& url, bool topFrame = true) {
        return handlers.beforeNavigate(url, topFrame);
    }
    void Begin() { handlers.downloadBegin(); }
    // A load ends: finished, failed or stopped.
    void End() {
        // Every end plays both events, even when Begin() never ran, so the browser has to cope
        // with a completed download that has no matching start.
        handlers.navigationDone();
        handlers.downloadComplete();
    }

    std::vector<std::string> navigated;
    ChildWindow* child;
};

// MapHandler is a free function and leaves its trace in the global mapCall. The test sets cancel
// beforehand as the answer to give; text and calls are read afterwards.
struct SchemeCall {
    std::string text;
    int calls = 0;
    bool cancel = false;
};
SchemeCall mapCall;
bool MapHandler(const std::string& text) {
    mapCall.text = text;
    ++mapCall.calls;
    return mapCall.cancel;
}

int vetoCalls = 0;
bool VetoVerboten(const std::string& url) {
    ++vetoCalls;
    return url.find("verboten") != std::string::npos;
}

// True means the URL was changed. The match is exact, so "a" becomes "c" only if BtoC gets to see
// what this function produced.
bool AtoB(std::string& url) {
    if (url != "a")
        return false;
    url = "b";
    return true;
}
bool BtoC(std::string& url) {
    if (url != "b")
        return false;
    url = "c";
    return true;
}

// The browser keeps its server, settings, schemes, vetoes and rewriters in static members, so
// SetUp and TearDown set and clear them around each test. Otherwise a handler left registered by
// one test would act in the next one run in the same process.
class BrowserTest : public ::testing::Test {
protected:
    void SetUp() override {
        basis_.SetBaseFolder(dir_.Path());
        std::filesystem::create_directories(dir_.Path() / "DATEN");
        // The store holds a single page, in upper case, which the PageExists checks look up in
        // other spellings. A failure here is fatal, so the test body is skipped while TearDown
        // still runs.
        ASSERT_TRUE(QdbWriter::WriteFileStore(dir_.Path() / "DATEN", "INFO",
                                              {{"ABOUT/INDEX.HTML", {'<', 'p', '>'}}},
                                              {DatabaseCodeword()}));
        // Port 0 names no fixed port; the tests read the real one back through GetPort().
        Quarnet_Browser::ServerSettings.port = 0;
        // Kept short so that the waits of 60 and 100 ms below clearly outlast it: a gate still
        // open after them is being held, not just lingering.
        Quarnet_Browser::ServerSettings.gateHold = 30ms;
        // Each control built is appended to fakes_, so fakes_.back() is the one created last. The
        // pointers do not own: the controls belong to their parent widget.
        Quarnet_Browser::NewControl = [this](QWidget* owner) {
            auto* control = new FakeControl(owner);
            fakes_.push_back(control);
            return control;
        };
        mapCall = {};
        vetoCalls = 0;
    }

    void TearDown() override {
        Quarnet_Browser::DestroyServer();
        Quarnet_Browser::Schemes.clear();
        Quarnet_Browser::Vetoes.clear();
        Quarnet_Browser::Rewriters.clear();
        Quarnet_Browser::BlockedSite.clear();
        Quarnet_Browser::ServerSettings = {};
    }

    // A browser whose control is fake; it navigates at once, having no tab sheets around it.
    std::pair<std::unique_ptr<Quarnet_Browser>, FakeControl*> NewBrowser() {
        // The constructor has to call NewControl before it returns, since the next line takes the
        // newest entry of fakes_.
        auto browser = std::make_unique<Quarnet_Browser>(&owner_);
        return {std::move(browser), fakes_.back()};
    }

    static bool GateClosesWithin(std::chrono::milliseconds limit) {
        // qWaitFor keeps the event loop running while it polls, and returns as soon as the gate is
        // closed or false once the limit has passed.
        return QTest::qWaitFor([] { return !Quarnet_Browser::Server()->GateOpen(); },
                               int(limit.count()));
    }

    // Members are destroyed in reverse order: owner_ goes before the prompt service, the basis and
    // the folder, and takes the fake controls still parented to it along.
    TestSupport::TempDir dir_;
    Modul::Basis basis_;
    AnsweringPromptService prompts_;
    QWidget owner_;
    std::vector<FakeControl*> fakes_;
};

} // namespace

TEST_F(BrowserTest, NavigatePutsTheServersBaseUrlBeforePathsAndLeavesUrlsAlone) {
    auto [browser, control] = NewBrowser();
    ASSERT_NE(Quarnet_Browser::Server(), nullptr);
    const std::string base =
        "http://127.0.0.1:" + std::to_string(Quarnet_Browser::Server()->GetPort()) + "/";
    EXPECT_EQ(Quarnet_Browser::BaseUrl(), base);
    // A server path ending in .swf in any case gets "html" appended, so "film/intro.swf" is loaded
    // as "film/intro.swfhtml"; .swfx is a different ending and stays. A full URL is untouched even
    // when it ends in .swf, and about:blank counts as one although it has no ":/".
    const std::pair<std::string, std::string> cases[] = {
        {"About/index.html", base + "About/index.html"},
        {"film/intro.swf", base + "film/intro.swfhtml"},
        {"Film/Intro.SWF", base + "Film/Intro.SWFhtml"},
        {"film/intro.swfx", base + "film/intro.swfx"},
        {"http://example.org/intro.swf", "http://example.org/intro.swf"},
        {"file:///tmp/seite.html", "file:///tmp/seite.html"},
        {"about:blank", "about:blank"},
        {"About:Blank", "About:Blank"},
        // A scheme without ":/" is a path of the server.
        {"map:3512,5412", base + "map:3512,5412"},
    };
    for (const auto& [url, loaded] : cases) {
        browser->Navigate(url, false, false);
        ASSERT_FALSE(control->navigated.empty());
        EXPECT_EQ(control->navigated.back(), loaded) << url;
        EXPECT_TRUE(browser->PendingUrl().empty());
    }
}

TEST_F(BrowserTest, ThePageShownLastLoadsAgainOnlyWithForce) {
    auto [browser, control] = NewBrowser();
    const std::string url = Quarnet_Browser::BaseUrl() + "About/index.html";
    browser->Navigate("About/index.html", false, false);
    ASSERT_EQ(control->navigated.size(), 1u);
    EXPECT_FALSE(control->Before(url));
    control->End();
    EXPECT_EQ(browser->LastTopLevelUrl(), url);
    // A frame of the page does not count as the page shown.
    EXPECT_FALSE(control->Before("http://example.org/rahmen.html", false));
    control->End();

    // Had the frame's URL replaced the last one, this call would differ from it and load again,
    // giving two entries instead of one.
    browser->Navigate("About/index.html", false, false);
    EXPECT_EQ(control->navigated.size(), 1u);
    browser->Navigate("About/index.html", false, true);
    EXPECT_EQ(control->navigated, std::vector<std::string>(2, url));
}

TEST_F(BrowserTest, SchemesReachTheirHandlerInAnyCase) {
    Modul::Browser module(nullptr);
    // The control is built in CreateFrame, not in the module's constructor, so fakes_ may be read
    // only after this line.
    module.Page().CreateFrame(&owner_);
    FakeControl* control = fakes_.back();
    module.RegisterScheme("Map", MapHandler);
    struct Case {
        std::string url;
        bool handlerCancels;
        bool cancelled;
        int calls;
        std::string text;
    };
    // The handler gets everything after the first colon: "Map:3512,5412:x" yields "3512,5412:x",
    // and "map:" an empty text. The last two rows set the handler to cancel, so a wrong match on a
    // path or on the longer name "mapx" would show in the result as well as in the count.
    const Case cases[] = {
        {"MAP:3512,5412", true, true, 1, "3512,5412"},
        {"map:", true, true, 1, ""},
        {"Map:3512,5412:x", false, false, 1, "3512,5412:x"},
        {"http://127.0.0.1/map:3512", true, false, 0, ""},
        {"mapx:1", true, false, 0, ""},
    };
    for (const Case& c : cases) {
        mapCall = {};
        mapCall.cancel = c.handlerCancels;
        EXPECT_EQ(control->Before(c.url), c.cancelled) << c.url;
        EXPECT_EQ(mapCall.calls, c.calls) << c.url;
        EXPECT_EQ(mapCall.text, c.text) << c.url;
        // A navigation that goes ahead runs until its load ends.
        EXPECT_EQ(Quarnet_Browser::Busy(), !c.cancelled) << c.url;
        control->End();
    }
    // Registered as "Map" and removed as "MAP": removal ignores case too. The handler is set to
    // cancel again, so one that was still registered would stop the navigation below.
    module.UnregisterScheme("MAP");
    mapCall = {};
    mapCall.cancel = true;
    EXPECT_FALSE(control->Before("map:1"));
    EXPECT_EQ(mapCall.calls, 0);
    control->End();
}

TEST_F(BrowserTest, RewritersChainWhicheverOrderTheyWereAddedIn) {
    Modul::Browser module(nullptr);
    module.Page().CreateFrame(&owner_);
    const std::vector<std::vector<Quarnet_Browser::UrlRewriter>> orders = {{AtoB, BtoC},
                                                                           {BtoC, AtoB}};
    // In the second order BtoC declines "a" and AtoB then makes it "b", so one pass would end at
    // "b". Reaching "c" means the rewriters are asked again after a change.
    for (const auto& order : orders) {
        for (auto rewriter : order)
            module.AddUrlRewriter(rewriter);
        module.Navigate("a", false, true);
        EXPECT_EQ(fakes_.back()->navigated.back(), Quarnet_Browser::BaseUrl() + "c");
        for (auto rewriter : order)
            module.RemoveUrlRewriter(rewriter);
    }
    // With both removed "a" passes unchanged, which shows that no rewriter was left over from the
    // loop.
    module.Navigate("a", false, true);
    EXPECT_EQ(fakes_.back()->navigated.back(), Quarnet_Browser::BaseUrl() + "a");
}

TEST_F(BrowserTest, VetoesAndTheBlockedSiteCancelAndLeaveThePageShown) {
    Modul::Browser module(nullptr);
    module.Page().CreateFrame(&owner_);
    FakeControl* control = fakes_.back();
    Quarnet_Browser::BlockedSite = "http://werbung.example/";
    module.AddNavigateVeto(VetoVerboten);
    // The same veto added twice is kept twice, so one permitted navigation asks it two times.
    module.AddNavigateVeto(VetoVerboten);

    EXPECT_FALSE(control->Before("http://example.org/seite.html"));
    control->End();
    EXPECT_EQ(vetoCalls, 2);
    vetoCalls = 0;
    // The blocked site is refused before any veto is asked.
    EXPECT_TRUE(control->Before("http://werbung.example/banner.html"));
    EXPECT_EQ(vetoCalls, 0);
    EXPECT_FALSE(control->Before("http://werbung.example.org/"));
    control->End();
    // The first veto that says no ends the asking.
    vetoCalls = 0;
    EXPECT_TRUE(control->Before("http://example.org/verboten.html"));
    EXPECT_EQ(vetoCalls, 1);
    EXPECT_FALSE(Quarnet_Browser::Busy());
    // The last navigation that went ahead is still the page shown; neither the blocked nor the
    // vetoed URL has replaced it.
    EXPECT_EQ(module.Current()->LastTopLevelUrl(), "http://werbung.example.org/");

    // Removing takes one entry away.
    module.RemoveNavigateVeto(VetoVerboten);
    EXPECT_TRUE(control->Before("http://example.org/verboten.html"));
    module.RemoveNavigateVeto(VetoVerboten);
    EXPECT_FALSE(control->Before("http://example.org/verboten.html"));
    control->End();
}

TEST_F(BrowserTest, RightClicksNeverReachTheControlAndABusyNavigationShowsTheBusyCursor) {
    auto [browser, control] = NewBrowser();
    control->Before("http://example.org/");
    control->End();
    // Both presses go straight to the inner window, so holding back the right one at the outer
    // control would not be enough. Only the left press is counted.
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::LeftButton})
        QTest::mousePress(control->child, button, {}, QPoint(2, 2));
    EXPECT_EQ(control->child->presses, 1);

    EXPECT_FALSE(control->Before("http://example.org/weiter.html"));
    EXPECT_EQ(control->child->cursor().shape(), Qt::BusyCursor);
    // The control's own cursor changes do not end it while the navigation runs.
    control->child->setCursor(Qt::PointingHandCursor);
    EXPECT_EQ(control->child->cursor().shape(), Qt::BusyCursor);
    control->End();
    EXPECT_NE(control->child->cursor().shape(), Qt::BusyCursor);
}

TEST_F(BrowserTest, PageExistsOnlyOnceTheFrameExistsAndWhileTheServerRuns) {
    Modul::Browser module(nullptr);
    EXPECT_EQ(TheBrowser, &module);
    EXPECT_FALSE(module.PageExists("About/index.html"));
    EXPECT_EQ(module.GetControl(), nullptr);
    // Without a frame there is nothing to navigate, and the call must not build a control early.
    module.Navigate("About/index.html", true, true);
    EXPECT_TRUE(fakes_.empty());

    QWidget* frame = module.Page().CreateFrame(&owner_);
    ASSERT_NE(module.GetControl(), nullptr);
    // No window was passed to the module, so the frame is the control's own widget; with a window
    // it is the control's parent, as a later test shows.
    EXPECT_EQ(module.GetControl()->Widget(), frame);
    EXPECT_TRUE(module.PageExists("About/index.html"));
    EXPECT_TRUE(module.PageExists("about/INDEX.HTML"));
    EXPECT_FALSE(module.PageExists("About/fehlt.html"));

    // A port in use: the server starts on a free one, which the base URL carries.
    Quarnet_Browser::DestroyServer();
    // The test occupies a port of its own. The address is zeroed, so bind() gets port 0 and the
    // system picks one, which getsockname() then reports.
    const int busyPort = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ASSERT_EQ(bind(busyPort, reinterpret_cast<sockaddr*>(&address), size), 0);
    ASSERT_EQ(listen(busyPort, 1), 0);
    getsockname(busyPort, reinterpret_cast<sockaddr*>(&address), &size);
    const uint16_t busy = ntohs(address.sin_port);
    Quarnet_Browser::ServerSettings.port = busy;
    {
        Modul::Browser elsewhere(nullptr);
        elsewhere.Page().CreateFrame(&owner_);
        // Moving to another port is no failure for the user, so no message may appear.
        EXPECT_TRUE(prompts_.messages.empty());
        ASSERT_NE(Quarnet_Browser::Server(), nullptr);
        EXPECT_NE(Quarnet_Browser::Server()->GetPort(), busy);
        EXPECT_EQ(Quarnet_Browser::BaseUrl(),
                  "http://127.0.0.1:" + std::to_string(Quarnet_Browser::Server()->GetPort()) + "/");
        EXPECT_TRUE(elsewhere.PageExists("About/index.html"));
    }
    close(busyPort);

    // No port at all: the server does not start, is said so, and pages are navigated as given.
    if (TestSupport::kNoFreeFileDescriptorsUnderSanitizers)
        GTEST_SKIP() << "the sanitizers need free file descriptors";
    Quarnet_Browser::DestroyServer();
    // Declared outside the block so that the browser is built while no descriptor is free but is
    // used after they are available again.
    std::optional<Modul::Browser> withoutServer;
    {
        const TestSupport::NoFreeFileDescriptors none;
        withoutServer.emplace(nullptr);
        withoutServer->Page().CreateFrame(&owner_);
    }
    EXPECT_EQ(prompts_.messages.size(), 1u);
    EXPECT_EQ(Quarnet_Browser::Server(), nullptr);
    EXPECT_EQ(Quarnet_Browser::BaseUrl(), "");
    EXPECT_FALSE(withoutServer->PageExists("About/index.html"));
    withoutServer->Navigate("About/index.html", false, false);
    EXPECT_EQ(fakes_.back()->navigated, std::vector<std::string>{"About/index.html"});
}

// The program's window paints before the control and its processes are built; a navigation
// asked for meanwhile is made once the control is there.
TEST_F(BrowserTest, TheControlIsBuiltAfterTheWindowsFirstPaintAndMakesTheWaitingNavigations) {
    class Window : public QWidget {
    public:
        int paints = 0;

    protected:
        void paintEvent(QPaintEvent*) override { ++paints; }
    } window;
    window.resize(200, 100);
    Modul::Browser module(nullptr, &window);
    QWidget* frame = module.Page().CreateFrame(&window);
    module.Navigate("About/index.html", false, true);
    // The window has not been shown, so handling events brings no paint and the control must still
    // be missing.
    QCoreApplication::processEvents();
    EXPECT_EQ(module.GetControl(), nullptr);
    EXPECT_TRUE(fakes_.empty());

    // Starts at -1 so that a control never built differs from one built before the first paint,
    // which would give 0.
    int paintsWhenBuilt = -1;
    // A copy of the fixture's factory, taken before it is replaced, so the wrapper can call it
    // without calling itself.
    const auto makeFake = Quarnet_Browser::NewControl;
    Quarnet_Browser::NewControl = [&](QWidget* owner) {
        paintsWhenBuilt = window.paints;
        return makeFake(owner);
    };
    window.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return module.GetControl() != nullptr; }));
    EXPECT_GT(paintsWhenBuilt, 0);
    EXPECT_EQ(fakes_.back()->parentWidget(), frame);
    EXPECT_EQ(fakes_.back()->navigated,
              std::vector<std::string>{Quarnet_Browser::BaseUrl() + "About/index.html"});
    EXPECT_TRUE(module.PageExists("About/index.html"));
}

TEST_F(BrowserTest, EachControlHoldsTheGateAtMostOnceUntilItsLoadEndsOrItGoes) {
    // N: a navigation goes ahead, C: one is cancelled, B: a download begins, E: a load ends
    // (finished, failed or stopped), X: the owner destroys the control.
    const std::pair<const char*, const char*> cases[] = {
        {"NBE", "finished, failed or stopped load"},
        {"NE", "load that failed before its download began"},
        {"NBNBE", "load replaced by the next one"},
        {"NBEBE", "two loads of one navigation"},
        {"BE", "load the page started itself"},
        {"NBX", "control destroyed during the load"},
        {"CE", "cancelled navigation"},
    };
    mapCall.cancel = true;
    // There is no module here to register the scheme, so it is entered directly; TearDown removes
    // it.
    Quarnet_Browser::Schemes["map"] = MapHandler;
    for (const auto& [events, what] : cases) {
        auto [browser, control] = NewBrowser();
        for (const char* e = events; *e; ++e) {
            switch (*e) {
            case 'N':
                ASSERT_FALSE(control->Before("http://127.0.0.1/seite.html"));
                break;
            case 'C':
                ASSERT_TRUE(control->Before("map:1"));
                break;
            case 'B':
                control->Begin();
                break;
            case 'E':
                control->End();
                break;
            case 'X':
                // Deleting the control also detaches it from owner_. Its stale pointer stays in
                // fakes_, but the next case appends a new one before back() is read.
                delete control;
                break;
            }
            if (*e == 'N' || *e == 'B') {
                EXPECT_TRUE(Quarnet_Browser::Server()->GateOpen()) << what;
                // Longer than the hold: a running load keeps the gate open.
                QTest::qWait(60);
                EXPECT_TRUE(Quarnet_Browser::Server()->GateOpen()) << what;
            }
        }
        EXPECT_TRUE(GateClosesWithin(2s)) << what;
    }
}

TEST_F(BrowserTest, OneControlsEndsNeverGiveBackAnothersHold) {
    auto [first, loading] = NewBrowser();
    auto [second, other] = NewBrowser();
    ASSERT_FALSE(loading->Before("http://127.0.0.1/lang.html"));
    loading->Begin();
    // Six ends against three begins: each surplus end would release the first control's hold if
    // the holds were one shared count.
    for (int i = 0; i < 3; ++i) {
        other->Begin();
        other->End();
        other->End();
    }
    // Well beyond the 30 ms hold, so only the first control's running load can still keep the gate
    // open.
    QTest::qWait(100);
    EXPECT_TRUE(Quarnet_Browser::Server()->GateOpen());
    loading->End();
    EXPECT_TRUE(GateClosesWithin(2s));
}
