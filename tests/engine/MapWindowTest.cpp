// The engine's map windows: made by class name, driven by real events and by messages, and
// reporting to a host callback that records what it is told.

#include "MapWindow.h"
#include "EngineTestSupport.h"
#include "MapHandle.h"

#include "AnsweringPromptService.h"
#include "WindowChecks.h"

#include "platform/DeviceContext.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <memory>
#include <vector>

using namespace EngineTest;
using Engine::MapHandle;
using Engine::VskWnd;
using VskFixture::Coding;
using VskFixture::Form;

namespace {

// This is the default style of the Window helper. Tests that need the client to be exactly as
// large as the window pass 0 instead, because a visible bar takes its width or height from the
// client.
constexpr DWORD kBothBars = VSK_WS_HSCROLL | VSK_WS_VSCROLL;

// The arguments are copied as plain values. An lParam that holds a pointer is stored without what
// it points to, so tests that need the CREATESTRUCT or PAINTSTRUCT behind it read it in `answer`,
// while the message is still being handled.
struct Message {
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// The host callback of the windows a test makes: records every message and answers as the test
// says (0, not handled, by default).
class Host {
public:
    // The newest Host receives the messages, so a test has one Host at a time. Tests declare it
    // before their windows: locals are destroyed in reverse order, and messages sent while a
    // window is being deleted still find a live Host.
    Host() { current = this; }
    ~Host() { current = nullptr; }

    // The window takes a plain function pointer, so this has to be static and reach the test's
    // object through `current`. The message is recorded before it is answered. `answer` gets the
    // local copy, because a message sent from within it would grow `messages` and could move the
    // stored element.
    static int Callback(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (!current)
            return 0;
        const Message m{window, message, wParam, lParam};
        current->messages.push_back(m);
        return current->answer ? current->answer(m) : 0;
    }

    // Returns copies in the order of arrival, so a result taken earlier stays valid when the test
    // clears `messages` or causes more of them.
    std::vector<Message> Of(UINT message) const {
        std::vector<Message> found;
        for (const Message& m : messages)
            if (m.message == message)
                found.push_back(m);
        return found;
    }
    // The commands the host was told, with their lParam.
    std::vector<std::pair<WPARAM, LPARAM>> Commands() const {
        std::vector<std::pair<WPARAM, LPARAM>> found;
        for (const Message& m : Of(VSK_WM_COMMAND))
            found.emplace_back(m.wParam, m.lParam);
        return found;
    }

    std::vector<Message> messages;
    // May be changed between messages. Lambdas that refer to locals of a loop pass or of a helper
    // are taken out again with nullptr, because the Host outlives those locals.
    std::function<int(const Message&)> answer;

private:
    static inline Host* current = nullptr;
};

// A window of the class, shown at the size, deleted with the object unless it is gone.
class Window {
public:
    // The callback goes in as the creation parameter, so the Host can already be told of messages
    // sent during creation, before this constructor has an id. When no window is made, the lookup
    // finds nothing and the object just holds the id it was given, which tests compare with 0.
    explicit Window(QSize size, DWORD style = kBothBars,
                    const char* className = "VaskGraphicWindow", QWidget* parent = nullptr)
        : id_(VskWnd::Create(className, parent, style, reinterpret_cast<void*>(&Host::Callback))) {
        if (VskWnd* w = VskWnd::Find(id_)) {
            w->resize(size);
            w->show();
        }
    }
    // A window that closed itself is deleted by the event loop.
    ~Window() {
        // The lookup by id, rather than a kept pointer, makes this work for a window that has
        // already gone: Find gives null and deleting null does nothing.
        delete VskWnd::Find(id_);
        // No event loop runs between test cases, so pending deferred deletions are carried out
        // here. Without this, a window that closed itself would live on into the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A copy would hold the same id, and whichever object ended first would delete the window
    // under the other.
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND operator*() const { return id_; }
    // Looks the window up on each use and gives null once it is gone. After a step that may close
    // the window, test `VskWnd::Find(*w)` before using the arrow.
    VskWnd* operator->() const { return VskWnd::Find(id_); }

private:
    HWND id_;
};

// The tile width must suit the map's width: 10000 pixels take 40 columns of 256-pixel tiles, but
// would take 313 of the default 32. The map is written into the test's temporary directory, which
// has to outlive the windows showing it.
std::string SaveMap(const TestSupport::TempDir& dir, int width, int height, const std::string& name,
                    int tileWidth = 32) {
    auto spec = Spec(Form::C, Coding::Raw, 8, width, height);
    spec.tileWidth = tileWidth;
    return Save(dir, VskFixture::Write(spec).bytes, name);
}

// The window must exist, as the result of the lookup is used unchecked.
QPoint Origin(HWND window) {
    return VskWnd::Find(window)->Origin();
}

// Packs a client position as mouse messages carry it, x in the low 16 bits and y above: (20, 30)
// becomes 20 + 30 * 65536 = 1966100. Both must be non-negative and below 32768; a negative x would
// set the bits of y as well.
LPARAM PointParam(int x, int y) {
    return LPARAM(x | (y << 16));
}

} // namespace

TEST(MapWindow, ClassesAreMadeByNameWithoutAQtObjectBeforehand) {
    EXPECT_NE(VSK_Wnd_Init(), 0);
    EXPECT_EQ(VSK_Wnd_Init(), VSK_Wnd_Init());
    Host host;
    const struct {
        // The help class is written in lower case here and in mixed case in the help window's
        // test. Both make a window, so class names are matched without regard to case.
        const char* name;
        bool made;
        // Whether the class takes the creation parameter as its host callback. The classes with
        // false tell the Host nothing until VSK_Wnd_SetHostCallback is called, so their expected
        // count of WM_NCCREATE and their recorded style are 0.
        bool hostFromParameter;
    } cases[] = {
        {"VaskGraphicWindow", true, true},
        {"vaskhelpwindow", true, false},
        {"VaskMfcWindow", true, false},
        {"Button", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host.messages.clear();
        DWORD createdStyle = 0;
        // Has to be set before the window is made, because WM_NCCREATE arrives inside the
        // constructor. Returning 0 leaves the message unhandled, and creation goes on.
        host.answer = [&](const Message& m) {
            if (m.message == VSK_WM_NCCREATE)
                createdStyle = reinterpret_cast<const CREATESTRUCT*>(m.lParam)->style;
            return 0;
        };
        // The style has one bit besides the two for scroll bars, so the checks below show that the
        // whole value reaches the host and is kept in the window's flags.
        Window w({200, 100}, kBothBars | 0x40000000u, c.name);
        host.answer = nullptr;
        EXPECT_EQ(*w != 0, c.made);
        // Without a window the arrow operator gives null, so the remaining checks have to be
        // skipped.
        if (!c.made)
            continue;
        EXPECT_EQ(host.Of(VSK_WM_NCCREATE).size(), c.hostFromParameter ? 1u : 0u);
        EXPECT_EQ(createdStyle, c.hostFromParameter ? kBothBars | 0x40000000u : 0u);
        EXPECT_EQ(w->Flags(), kBothBars | 0x40000000u);
        // A host that sets its callback itself is told from then on.
        VSK_Wnd_SetHostCallback(*w, &Host::Callback);
        VSK_Wnd_GetWndProc()(*w, VSK_WM_COMMAND, 7, 9);
        // The assertion guards `back()`, which has undefined behaviour on an empty vector.
        ASSERT_FALSE(host.Commands().empty());
        EXPECT_EQ(host.Commands().back(), (std::pair<WPARAM, LPARAM>(7, 9)));
    }
    // A host that handles WM_NCCREATE and leaves 0 as its answer refuses the window.
    host.answer = [](const Message& m) { return m.message == VSK_WM_NCCREATE ? 1 : 0; };
    Window refused({200, 100});
    EXPECT_EQ(*refused, 0u);
    // 0xDEAD0001 serves throughout these tests as an id that belongs to no window. A message to it
    // is answered with 0.
    EXPECT_EQ(VSK_Wnd_GetWndProc()(0xDEAD0001, VSK_WM_HELP_SIZE, 0, 0), 0);
}

TEST(MapWindow, OpeningShowsItsErrorsAndKeepsThePreviousMap) {
    TestSupport::TempDir dir;
    const std::string small = SaveMap(dir, 300, 200, "small.vsk");
    // At 10000 x 16 pixels this map breaks the limit of 5000 by its width alone.
    const std::string wide = SaveMap(dir, 10000, 16, "wide.vsk", 256);
    AnsweringPromptService prompts;
    Host host;
    Window w({200, 100});
    ASSERT_TRUE(VSK_Wnd_OpenFile(*w, small.c_str()));
    // A first open reports a single command, since there is no earlier map to close. Its lParam
    // points to the path's text.
    ASSERT_EQ(host.Commands().size(), 1u);
    EXPECT_EQ(host.Commands()[0].first, VSK_CMD_OPEN);
    EXPECT_STREQ(reinterpret_cast<const char*>(host.Commands()[0].second), small.c_str());
    const VSK_MapHandle shown = w->Map();

    const int limit[2] = {5000, 5000};
    EXPECT_EQ(VSK_Wnd_SetMaxSize(*w, limit), 5000);
    const struct {
        std::string path;
        const char* text;
    } cases[] = {
        {wide, "Grafik zu groß!"},
        {(dir.Path() / "missing.vsk").string(), "Fehler beim Laden der VSK-Datei!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompts.messages.clear();
        // Both failures follow the same pattern: one error prompt, FALSE as the result, and the
        // old map untouched. The size is read again through the handle because an equal handle
        // alone would not show that the map behind it is still open.
        EXPECT_FALSE(VSK_Wnd_OpenFile(*w, c.path.c_str()));
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Fehler!"));
        EXPECT_EQ(prompts.messages[0].text, QString::fromUtf8(c.text));
        EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Error);
        EXPECT_EQ(w->Map(), shown);
        int size[2];
        EXPECT_TRUE(VSK_GetSize(w->Map(), size));
        EXPECT_EQ(size[0], 300);
    }
    // Without a limit the wide map opens, by the file dialog, in place of the shown one.
    VSK_Wnd_SetMaxSize(*w, nullptr);
    host.messages.clear();
    // A single answer is queued, which the first dialog uses up. The second open command further
    // down finds none left and thereby plays the cancelled dialog.
    prompts.fileAnswers.push_back(Platform::FileAnswer{QString::fromStdString(wide), 1, {}});
    VSK_Wnd_GetWndProc()(*w, VSK_WM_COMMAND, VSK_CMD_OPEN, 0);
    ASSERT_EQ(prompts.files.size(), 1u);
    EXPECT_EQ(prompts.files[0].kind, Platform::FileRequest::Kind::Open);
    EXPECT_EQ(prompts.files[0].filter,
              QStringLiteral("VSK-Dateien (*.VSK)|*.vsk|Alle Dateien (*.*)|*.*"));
    // Replacing a map runs the complete closing sequence first: CLOSE, which the host could veto,
    // then EXIT, and after these OPEN for the new map. The lParam of 0 says that the map is
    // closing and not the window.
    const auto commands = host.Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], (std::pair<WPARAM, LPARAM>(VSK_CMD_CLOSE, 0)));
    EXPECT_EQ(commands[1], (std::pair<WPARAM, LPARAM>(VSK_CMD_EXIT, 0)));
    EXPECT_EQ(commands[2].first, VSK_CMD_OPEN);
    // The replaced map is really closed: its handle can no longer be looked up.
    EXPECT_EQ(MapHandle::Find(shown), nullptr);
    int size[2];
    EXPECT_TRUE(VSK_GetSize(w->Map(), size));
    EXPECT_EQ(size[0], 10000);
    // A cancelled dialog changes nothing.
    VSK_Wnd_GetWndProc()(*w, VSK_WM_COMMAND, VSK_CMD_OPEN, 0);
    EXPECT_EQ(prompts.files.size(), 2u);
    EXPECT_EQ(host.Commands().size(), 3u);
}

TEST(MapWindow, TheHostMayVetoClosing) {
    TestSupport::TempDir dir;
    const std::string path = SaveMap(dir, 300, 200, "map.vsk");
    Host host;
    enum class Way { CloseWindow, CloseFile, ExitCommand };
    const struct {
        const char* what;
        Way way;
        bool veto;
        // The lParam expected with CLOSE and EXIT. It is 1 when the whole window is closing, be it
        // by the close event or by the exit command, and 0 when VSK_Wnd_CloseFile closes just the
        // map.
        LPARAM fromClose;
        // Closing the map leaves its window in place even without a veto, so this differs from
        // `!veto` in the last case alone.
        bool windowStays;
    } cases[] = {
        {"window, vetoed", Way::CloseWindow, true, 1, true},
        {"window", Way::CloseWindow, false, 1, false},
        {"exit command, vetoed", Way::ExitCommand, true, 1, true},
        {"exit command", Way::ExitCommand, false, 1, false},
        {"map, vetoed", Way::CloseFile, true, 0, true},
        {"map", Way::CloseFile, false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Window w({200, 100});
        ASSERT_TRUE(VSK_Wnd_OpenFile(*w, path.c_str()));
        // Taken now because the window may be gone after the closing step, and the handle is
        // needed to check whether the map went with it.
        const VSK_MapHandle map = w->Map();
        host.messages.clear();
        // Only CLOSE is a question that 1 answers with a veto. EXIT follows once closing has been
        // agreed to and gets 0 here.
        host.answer = [&](const Message& m) {
            return m.message == VSK_WM_COMMAND && m.wParam == VSK_CMD_CLOSE && c.veto ? 1 : 0;
        };
        if (c.way == Way::CloseWindow)
            w->close();
        else if (c.way == Way::ExitCommand)
            VSK_Wnd_GetWndProc()(*w, VSK_WM_COMMAND, VSK_CMD_EXIT, 0);
        else
            EXPECT_EQ(VSK_Wnd_CloseFile(*w), c.veto ? FALSE : TRUE);
        host.answer = nullptr;

        const auto commands = host.Commands();
        ASSERT_GE(commands.size(), 1u);
        EXPECT_EQ(commands[0], (std::pair<WPARAM, LPARAM>(VSK_CMD_CLOSE, c.fromClose)));
        // A window that closed itself can no longer be found by its id at this point, although `w`
        // is still in scope and its destructor has yet to carry out any deferred deletion.
        EXPECT_EQ(VskWnd::Find(*w) != nullptr, c.windowStays);
        EXPECT_EQ(MapHandle::Find(map) != nullptr, c.veto);
        if (c.veto) {
            EXPECT_EQ(commands.size(), 1u);
            EXPECT_EQ(w->Map(), map);
        } else {
            ASSERT_EQ(commands.size(), 2u);
            EXPECT_EQ(commands[1], (std::pair<WPARAM, LPARAM>(VSK_CMD_EXIT, c.fromClose)));
        }
        // WM_DESTROY has to have come by now, from the closing itself. The deletion at the end of
        // this pass comes too late to be counted.
        EXPECT_EQ(host.Of(VSK_WM_DESTROY).size(), c.windowStays ? 0u : 1u);
    }
}

TEST(MapWindow, TheHostStopsThePaintAfterTheFirstTile) {
    TestSupport::TempDir dir;
    // Two tiles side by side, 32 x 16 each.
    const std::string path = SaveMap(dir, 64, 16, "tiles.vsk");
    Host host;
    Window w({200, 100}, 0);
    ASSERT_TRUE(VSK_Wnd_OpenFile(*w, path.c_str()));
    const QRect first(0, 0, 32, 16);
    const QRect second(32, 0, 32, 16);
    // A colour to tell undrawn pixels by. It relies on the map not having it at its first pixel,
    // which is checked below.
    const QRgb blank = qRgb(255, 0, 255);

    // Paints the window into a fresh image, with the host either stopping at the first query or
    // letting it run. VSK_Wnd_DoPaint and VSK_Wnd_AfterPaint belong together: between them the
    // device context is registered with its client rectangle and the wait cursor shows, and the
    // second call undoes both.
    const auto paint = [&](bool abort) {
        host.messages.clear();
        host.answer = [abort](const Message& m) {
            return m.message == VSK_WM_COMMAND && m.wParam == VSK_CMD_QUERYABORT && abort ? 1 : 0;
        };
        QImage image(200, 100, QImage::Format_RGB32);
        image.fill(blank);
        {
            // The inner scope ends the device context before the image it draws on is returned.
            Platform::ImageDeviceContext dc(image);
            PAINTSTRUCT ps{&dc, FALSE, RECT{0, 0, 200, 100}};
            EXPECT_TRUE(VSK_Wnd_DoPaint(*w, &ps));
            RECT client{};
            EXPECT_TRUE(VSK_DC_GetClientRect(&dc, &client));
            EXPECT_EQ(client.right, 200);
            EXPECT_EQ(client.bottom, 100);
            EXPECT_EQ(w->Client()->cursor().shape(), Qt::WaitCursor);
            VSK_Wnd_AfterPaint(*w, &dc);
            EXPECT_FALSE(VSK_DC_GetClientRect(&dc, &client));
            EXPECT_NE(w->Client()->cursor().shape(), Qt::WaitCursor);
        }
        host.answer = nullptr;
        return image;
    };
    const QImage stopped = paint(true);
    // The host is asked once per tile, after the tile is drawn: one query when it stops the paint,
    // two when both tiles of the 64 x 16 map are drawn. An abort still counts as a successful
    // paint, as DoPaint returns TRUE in both runs.
    EXPECT_EQ(host.Of(VSK_WM_COMMAND).size(), 1u);
    const QImage whole = paint(false);
    EXPECT_EQ(host.Of(VSK_WM_COMMAND).size(), 2u);
    EXPECT_EQ(stopped.copy(first), whole.copy(first));
    EXPECT_NE(whole.copy(first).pixel(0, 0), blank);
    // Shows that the full paint does reach the second tile. Without this, the check for blank
    // pixels below would also pass if that tile were never drawn.
    EXPECT_NE(whole.copy(second), stopped.copy(second));
    // QRect's bottom() and right() are the last row and column inside it, here 15 and 63, hence
    // the `<=`.
    for (int y = second.top(); y <= second.bottom(); ++y)
        for (int x = second.left(); x <= second.right(); ++x)
            ASSERT_EQ(stopped.pixel(x, y), blank) << x << "," << y;
}

TEST(MapWindow, APaintOffersTheHostTheRegisteredDc) {
    TestSupport::TempDir dir;
    const std::string path = SaveMap(dir, 64, 16, "tiles.vsk");
    Host host;
    Window w({200, 100}, 0);
    ASSERT_TRUE(VSK_Wnd_OpenFile(*w, path.c_str()));
    RECT seen{};
    BOOL registered = FALSE;
    host.answer = [&](const Message& m) {
        if (m.message == VSK_WM_PAINT) {
            const auto* ps = reinterpret_cast<const PAINTSTRUCT*>(m.lParam);
            // Asked during the message, since the registration is what the host relies on while it
            // draws; the result is kept for the checks after the paint.
            registered = VSK_DC_GetClientRect(ps->hdc, &seen);
            // Drawn over the map.
            ps->hdc->FillRect(QRect(150, 50, 10, 10), TALVORA_RGB(0, 0, 255));
        }
        return 0;
    };
    host.messages.clear();
    // Rendering the client into a pixmap makes it paint before the call returns, so the messages
    // are complete without waiting for the event loop.
    const QImage shown = w->Client()->grab().toImage();
    host.answer = nullptr;
    const auto user = host.Of(VSK_WM_USER);
    const auto paints = host.Of(VSK_WM_PAINT);
    ASSERT_EQ(user.size(), 1u);
    ASSERT_EQ(paints.size(), 1u);
    EXPECT_TRUE(registered);
    EXPECT_EQ(seen.right, 200);
    EXPECT_EQ(seen.bottom, 100);
    // (155, 55) lies in the host's rectangle, which covers x 150 to 159 and y 50 to 59, so nothing
    // is painted over the host's drawing. (100, 90) lies outside both the rectangle and the 64 x
    // 16 map and shows the window's background.
    EXPECT_EQ(shown.pixel(155, 55), qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(100, 90), w->Client()->palette().color(QPalette::Window).rgb());

    // A window device context is registered until it is released.
    HDC dc = VSK_Wnd_GetDC(*w);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(VSK_DC_GetClientRect(dc, &seen));
    VSK_Wnd_ReleaseDC(*w, dc);
    EXPECT_FALSE(VSK_DC_GetClientRect(dc, &seen));
}

TEST(MapWindow, PositionsFollowEveryAnchor) {
    TestSupport::TempDir dir;
    const std::string path = SaveMap(dir, 2000, 1000, "map.vsk", 64);
    Host host;
    // Without scroll bars the client is the whole window, 400 x 300.
    Window w({400, 300}, 0);
    ASSERT_TRUE(VSK_Wnd_OpenFile(*w, path.c_str()));
    ASSERT_EQ(w->ClientSize(), QSize(400, 300));
    const struct {
        // The low two bits choose the vertical anchor (0 top, 1 centre, 2 bottom), the next two
        // the horizontal one (0 left, 4 centre, 8 right). In a client of 400 x 300, anchor 0x6 at
        // (1000, 500) gives the origin (1000 - 200, 500 - 300) = (800, 200).
        int anchor;
        QPointF at;
        // Points must lie on the map, from 0 to 1999 across and 0 to 999 down. Any other point is
        // refused and the origin stays where it was.
        bool inside;
        // The origin is kept within 0 to 1600 and 0 to 700, the map's size less the client's.
        // Anchor 0x5 at (10, 10) would give (-190, -140) and ends at (0, 0); (1999, 999) ends at
        // (1600, 700).
        QPoint origin;
    } cases[] = {
        {0x0, {1000, 500}, true, {1000, 500}}, {0x4, {1000, 500}, true, {800, 500}},
        {0x8, {1000, 500}, true, {600, 500}},  {0x1, {1000, 500}, true, {1000, 350}},
        {0x2, {1000, 500}, true, {1000, 200}}, {0x5, {1000, 500}, true, {800, 350}},
        {0x6, {1000, 500}, true, {800, 200}},  {0x9, {1000, 500}, true, {600, 350}},
        {0xA, {1000, 500}, true, {600, 200}},  {0x5, {10, 10}, true, {0, 0}},
        {0x0, {1999, 999}, true, {1600, 700}}, {0x0, {1000.4, 499.6}, true, {1000, 500}},
        {0x0, {2000, 10}, false, {0, 0}},      {0x0, {-1, 10}, false, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "anchor " << c.anchor << " at " << c.at.x() << "," << c.at.y());
        const Coord at{VSK_KIND_WINDOWPIXEL, *w, c.at.x(), c.at.y()};
        VSK_Wnd_SetPos(*w, &at, 0); // the origin at the point
        const QPoint before = Origin(*w);
        EXPECT_EQ(VSK_Wnd_SetPos(*w, &at, c.anchor), c.inside ? TRUE : FALSE);
        EXPECT_EQ(Origin(*w), c.inside ? c.origin : before);
        if (!c.inside)
            continue;
        // The bar follows the origin although this window's style shows no bars.
        EXPECT_EQ(w->Bar(Qt::Horizontal)->value(), c.origin.x());
        Coord back{VSK_KIND_WINDOWPIXEL, *w, 0, 0};
        ASSERT_TRUE(VSK_Wnd_GetPos(*w, &back, c.anchor));
        // Away from the edges the point comes back where it was put.
        if (c.origin.x() > 0 && c.origin.x() < 1600 && c.origin.y() > 0 && c.origin.y() < 700) {
            EXPECT_EQ(back.x, std::floor(c.at.x() + 0.5));
            EXPECT_EQ(back.y, std::floor(c.at.y() + 0.5));
        }
    }
}

TEST(MapWindow, ZoomKeepsThePixelAtTheCentre) {
    TestSupport::TempDir dir;
    const std::string path = SaveMap(dir, 2000, 1000, "map.vsk", 64);
    Host host;
    Window w({400, 300}, 0);
    ASSERT_TRUE(VSK_Wnd_OpenFile(*w, path.c_str()));
    const Coord centre{VSK_KIND_WINDOWPIXEL, *w, 1000, 500};
    ASSERT_TRUE(VSK_Wnd_SetPos(*w, &centre, 0x5));
    const struct {
        double zoom;
        // Expected centre and origin are in pixels of the new zoom. At 2.0 the map pixel (1000,
        // 500) lies at (2000, 1000), and half the client less gives the origin (1800, 850). At
        // 0.125 the map fits, the origin is (0, 0), and the centre is simply that of the client,
        // (200, 150).
        QPointF centre;
        QPoint origin;
    } cases[] = {
        {2.0, {2000, 1000}, {1800, 850}},
        {0.5, {500, 250}, {300, 100}},
        // The map of 250 x 125 pixels fits the window: no scrolling.
        {0.125, {200, 150}, {0, 0}},
    };
    double previous = 1.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        // Back to the centre of the map at the zoom before.
        const Coord mapCentre{VSK_KIND_WINDOWPIXEL, *w, 1000 * previous, 500 * previous};
        ASSERT_TRUE(VSK_Wnd_SetPos(*w, &mapCentre, 0x5));
        double zoom = c.zoom;
        ASSERT_TRUE(VSK_Wnd_SetZoomFactor(*w, &zoom));
        EXPECT_EQ(zoom, c.zoom);
        EXPECT_EQ(w->Zoom(), c.zoom);
        EXPECT_EQ(Origin(*w), c.origin);
        Coord at{VSK_KIND_WINDOWPIXEL, *w, 0, 0};
        ASSERT_TRUE(VSK_Wnd_GetPos(*w, &at, 0x5));
        EXPECT_EQ(QPointF(at.x, at.y), c.centre);
        previous = c.zoom;
    }
}

TEST(MapWindow, WindowAndClientPixelsConvertThroughTheWindowsMap) {
    TestSupport::TempDir dir;
    // 10 m per pixel: column 0 at easting 3,500,000, row 0 at northing 5,501,000.
    auto spec = Spec(Form::C, Coding::Raw, 8, 200, 100);
    spec.georefType = 1;
    // In the order west, east, north, south: 2000 m over 200 columns and 1000 m over 100 rows.
    spec.georef = {3500000, 3502000, 5501000, 5500000};
    const std::string path = Save(dir, VskFixture::Write(spec).bytes, "geo.vsk");
    Host host;
    Window w({100, 50}, 0);
    Window empty({100, 50}, 0);
    ASSERT_TRUE(VSK_Wnd_OpenFile(*w, path.c_str()));
    const VSK_MapHandle map = w->Map();
    // The position may be given in another kind of coordinate than window pixels; here the context
    // is the map's handle instead of the window's.
    const Coord origin{VSK_KIND_MAPPIXEL, map, 30, 20};
    ASSERT_TRUE(VSK_Wnd_SetPos(*w, &origin, 0));
    ASSERT_EQ(Origin(*w), QPoint(30, 20));

    constexpr HRESULT kOk = TALVORA_S_OK;
    const struct {
        const char* what;
        // Kind 0xC000 counts from the map's corner and 0xC001 from the client's, so the two differ
        // by the origin: (5, 6) + (30, 20) = (35, 26). For Gauss-Krueger x is the northing and y
        // the easting: 5501000 - 26 * 10 = 5500740 and 3500000 + 35 * 10 = 3500350.
        Coord in;
        Coord target;
        // An unknown window and a window without a map give different errors, whether they stand
        // on the source or the target side.
        HRESULT result;
        double x = 0;
        double y = 0;
    } cases[] = {
        {"window pixel to map pixel", {0xC000, *w, 5, 6}, {0x8000, map, 0, 0}, kOk, 5, 6},
        {"client pixel to map pixel", {0xC001, *w, 5, 6}, {0x8000, map, 0, 0}, kOk, 35, 26},
        {"map pixel to client pixel", {0x8000, map, 35, 26}, {0xC001, *w, 0, 0}, kOk, 5, 6},
        {"client to window pixel", {0xC001, *w, 5, 6}, {0xC000, *w, 0, 0}, kOk, 35, 26},
        {"fractions kept", {0xC011, *w, 5.5, 6.25}, {0x8010, map, 0, 0}, kOk, 35.5, 26.25},
        {"client pixel to Gauss-Krueger",
         {0xC001, *w, 5, 6},
         {VSK_KIND_GK, 0, 0, 0},
         kOk,
         5500740,
         3500350},
        {"Gauss-Krueger to client pixel",
         {VSK_KIND_GK, 3, 5500740, 3500350},
         {0xC001, *w, 0, 0},
         kOk,
         5,
         6},
        {"no such window", {0xC000, 0xDEAD0001, 5, 6}, {0x8000, map, 0, 0}, VSK_E_NOTMAPWINDOW},
        {"no such target window",
         {0x8000, map, 5, 6},
         {0xC001, 0xDEAD0001, 0, 0},
         VSK_E_NOTMAPWINDOW},
        {"window without a map", {0xC001, *empty, 5, 6}, {0x8000, map, 0, 0}, VSK_E_NOMAP},
        {"target window without a map", {0x8000, map, 5, 6}, {0xC000, *empty, 0, 0}, VSK_E_NOMAP},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The target is input and output at once: its kind and context say what to convert to, and
        // x and y receive the result. A copy keeps the table's entry intact for the comparison.
        Coord out = c.target;
        EXPECT_EQ(VSK_TransformCoordsEx(&c.in, &out), c.result);
        if (c.result != kOk)
            continue;
        EXPECT_EQ(out.kind, c.target.kind);
        // The Gauss-Krueger target goes in with context 0 and comes back with zone 3, the leading
        // digit of its easting.
        EXPECT_EQ(out.context, c.target.kind == VSK_KIND_GK ? 3u : c.target.context);
        // Gauss-Krueger goes through geographic coordinates and back: within a millimetre.
        EXPECT_NEAR(out.x, c.x, 1e-3);
        EXPECT_NEAR(out.y, c.y, 1e-3);
    }
}

TEST(MapWindow, EventsOnTheBarsAndTheClientReachTheWindowAndTheHost) {
    TestSupport::TempDir dir;
    const std::string path = SaveMap(dir, 2000, 1000, "map.vsk", 64);
    Host host;
    Window w({300, 200});
    ASSERT_TRUE(VSK_Wnd_OpenFile(*w, path.c_str()));
    QScrollBar* horizontal = w->Bar(Qt::Horizontal);
    QScrollBar* vertical = w->Bar(Qt::Vertical);
    ASSERT_TRUE(horizontal->isVisible());
    ASSERT_TRUE(vertical->isVisible());
    const QSize client = w->ClientSize();
    EXPECT_EQ(client, QSize(300 - vertical->width(), 200 - horizontal->height()));

    // Three line steps right; each click ends its scroll action, and the map follows.
    host.messages.clear();
    for (int i = 0; i < 3; ++i)
        TestSupport::ClickScrollBarPart(*horizontal, QStyle::SC_ScrollBarAddLine);
    std::vector<WPARAM> codes;
    for (const Message& m : host.Of(VSK_WM_HSCROLL))
        codes.push_back(m.wParam & 0xFFFF);
    // Each click yields a line step (1) and an end of scrolling (8). Three clicks move the map by
    // 48 pixels, 16 for each step.
    EXPECT_EQ(codes, (std::vector<WPARAM>{1, 8, 1, 8, 1, 8}));
    EXPECT_EQ(Origin(*w), QPoint(48, 0));
    EXPECT_EQ(horizontal->value(), 48);

    // A page down is three quarters of the client's height.
    host.messages.clear();
    TestSupport::ClickScrollBarPart(*vertical, QStyle::SC_ScrollBarAddPage);
    codes.clear();
    for (const Message& m : host.Of(VSK_WM_VSCROLL))
        codes.push_back(m.wParam & 0xFFFF);
    EXPECT_EQ(codes, (std::vector<WPARAM>{3, 8}));
    EXPECT_EQ(Origin(*w), QPoint(48, client.height() * 3 / 4));

    // Mouse and keys on the client.
    host.messages.clear();
    QTest::mouseClick(w->Client(), Qt::LeftButton, {}, QPoint(20, 30));
    const auto down = host.Of(VSK_WM_LBUTTONDOWN);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(down[0].window, *w);
    EXPECT_EQ(down[0].wParam, VSK_MK_LBUTTON);
    EXPECT_EQ(down[0].lParam, PointParam(20, 30));
    EXPECT_EQ(host.Of(VSK_WM_LBUTTONUP).size(), 1u);
    QTest::keyClick(w->Client(), Qt::Key_A);
    const auto key = host.Of(VSK_WM_KEYDOWN);
    ASSERT_EQ(key.size(), 1u);
    // Key messages carry the key itself, 'A' with or without Shift, while the character message
    // carries what was typed, here the lower-case letter.
    EXPECT_EQ(key[0].wParam, WPARAM('A'));
    ASSERT_EQ(host.Of(VSK_WM_CHAR).size(), 1u);
    EXPECT_EQ(host.Of(VSK_WM_CHAR)[0].wParam, WPARAM('a'));
    EXPECT_EQ(host.Of(VSK_WM_KEYUP).size(), 1u);
}

TEST(MapWindow, AWideMapScrollsInShiftedSteps) {
    TestSupport::TempDir dir;
    const std::string path = SaveMap(dir, 100000, 16, "wide.vsk", 512);
    Host host;
    Window w({500, 300}, VSK_WS_HSCROLL);
    ASSERT_TRUE(VSK_Wnd_OpenFile(*w, path.c_str()));
    ASSERT_EQ(w->ClientSize().width(), 500);
    QScrollBar* bar = w->Bar(Qt::Horizontal);
    EXPECT_EQ(w->Axis(Qt::Horizontal).range, 99500);
    // The scrolling range is 100000 - 500 = 99500 pixels. The bar counts in units of four, 99500 /
    // 4 = 24875, so that its positions fit the 16 bits a scroll message has for them.
    EXPECT_EQ(bar->maximum(), 24875);
    const VSK_WndProc procedure = VSK_Wnd_GetWndProc();
    // The position travels in the upper 16 bits in bar units, so 100 means pixel 400. The message
    // alone does not move the map; the end of scrolling does.
    procedure(*w, VSK_WM_HSCROLL, VSK_SB_THUMBPOSITION | (100u << 16), 0);
    EXPECT_EQ(Origin(*w), QPoint(0, 0));
    procedure(*w, VSK_WM_HSCROLL, VSK_SB_ENDSCROLL, 0);
    EXPECT_EQ(Origin(*w), QPoint(400, 0));
    EXPECT_EQ(bar->value(), 100);
    // The end of the map is the end of the bar.
    procedure(*w, VSK_WM_HSCROLL, VSK_SB_BOTTOM, 0);
    procedure(*w, VSK_WM_HSCROLL, VSK_SB_ENDSCROLL, 0);
    EXPECT_EQ(Origin(*w), QPoint(99500, 0));
    EXPECT_EQ(bar->value(), 24875);
}

TEST(MapWindow, UnhandledMouseAndKeyMessagesGoOnToTheParentWindow) {
    Host host;
    for (const bool childHandles : {false, true}) {
        SCOPED_TRACE(childHandles);
        Window parent({300, 200});
        // The child is declared after its parent and so is deleted first, while the parent is
        // still there.
        Window child({100, 100}, 0, "VaskGraphicWindow", parent.operator->());
        ASSERT_NE(*child, 0u);
        host.messages.clear();
        // Just the child ever claims a message. The parent answers 0, so its entries show what was
        // passed on and not what it handled.
        host.answer = [&](const Message& m) { return m.window == *child && childHandles; };
        QTest::mouseClick(child->Client(), Qt::LeftButton, {}, QPoint(5, 6));
        QTest::keyClick(child->Client(), Qt::Key_Escape);
        host.answer = nullptr;
        for (const UINT message : {VSK_WM_LBUTTONDOWN, VSK_WM_LBUTTONUP, VSK_WM_KEYDOWN}) {
            const auto seen = host.Of(message);
            ASSERT_EQ(seen.size(), childHandles ? 1u : 2u) << message;
            EXPECT_EQ(seen[0].window, *child);
            if (!childHandles) {
                EXPECT_EQ(seen[1].window, *parent);
                // The message is passed on unchanged, child first and then parent, so the position
                // in lParam still counts from the child's corner.
                EXPECT_EQ(seen[1].wParam, seen[0].wParam);
                EXPECT_EQ(seen[1].lParam, seen[0].lParam);
            }
        }
    }
}

TEST(MapWindow, TheHelpWindowAnswersItsOwnMessages) {
    TestSupport::TempDir dir;
    const std::string path = SaveMap(dir, 300, 200, "map.vsk");
    Host host;
    Window help({250, 150}, 0, "VaskHelpWindow");
    // Needed because this class does not take its callback from the creation parameter.
    VSK_Wnd_SetHostCallback(*help, &Host::Callback);
    ASSERT_TRUE(VSK_Wnd_OpenFile(*help, path.c_str()));
    const VSK_WndProc procedure = VSK_Wnd_GetWndProc();
    host.messages.clear();
    // Queries 1 and 2 are answered by the window itself, and the host hears nothing of them; 3
    // falls through to the host.
    EXPECT_EQ(procedure(*help, VSK_WM_HELP_QUERY, 1, 0), 0);
    EXPECT_EQ(procedure(*help, VSK_WM_HELP_QUERY, 2, 0), 0);
    EXPECT_TRUE(host.messages.empty());
    procedure(*help, VSK_WM_HELP_QUERY, 3, 0); // goes on as usual
    EXPECT_EQ(host.Of(VSK_WM_HELP_QUERY).size(), 1u);
    POINT size{};
    procedure(*help, VSK_WM_HELP_SIZE, 0, reinterpret_cast<LPARAM>(&size));
    EXPECT_EQ(size.x, 250);
    EXPECT_EQ(size.y, 150);
    const auto palette = procedure(*help, VSK_WM_HELP_PALETTE, 0, 0);
    EXPECT_NE(palette, 0);
    // The answer is the address of the palette group belonging to the shown map, so it depends on
    // a map being open and stays with that map.
    EXPECT_EQ(palette, reinterpret_cast<LRESULT>(MapHandle::Find(help->Map())->paletteGroup.get()));

    // Other windows leave these messages to the host.
    Window graphic({250, 150}, 0);
    host.messages.clear();
    // Cleared so that the zero below proves that this window wrote nothing into the structure.
    size = POINT{};
    procedure(*graphic, VSK_WM_HELP_SIZE, 0, reinterpret_cast<LPARAM>(&size));
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(host.Of(VSK_WM_HELP_SIZE).size(), 1u);
}

TEST(MapWindow, ExportsAnswerNothingForNoWindowOrNoMap) {
    Host host;
    Window empty({200, 100});
    for (const HWND window : {HWND(0xDEAD0001), *empty}) {
        SCOPED_TRACE(window);
        Coord at{VSK_KIND_WINDOWPIXEL, window, 1, 1};
        double zoom = 2.0;
        PAINTSTRUCT ps{nullptr, FALSE, RECT{0, 0, 1, 1}};
        EXPECT_FALSE(VSK_Wnd_SetPos(window, &at, 0));
        EXPECT_FALSE(VSK_Wnd_GetPos(window, &at, 0));
        EXPECT_FALSE(VSK_Wnd_SetZoomFactor(window, &zoom));
        EXPECT_FALSE(VSK_Wnd_GetZoomFactor(window, &zoom));
        EXPECT_FALSE(VSK_Wnd_CloseFile(window));
        EXPECT_FALSE(VSK_Wnd_SetDimmer(window, 10));
        EXPECT_FALSE(VSK_Wnd_SetLayerActivation(window, 1));
        EXPECT_FALSE(VSK_Wnd_SetHighQuality(window, TRUE));
        EXPECT_FALSE(VSK_Wnd_DoPaint(window, &ps));
        EXPECT_EQ(VSK_Wnd_GetNumLayers(window), 0);
        EXPECT_EQ(VSK_Wnd_GetLayerName(window, 0), nullptr);
        EXPECT_EQ(VSK_Wnd_GetDimmer(window), 0);
        // Of the calls in this loop, this one tells the two cases apart: flags belong to the
        // window and need no map. Enabling 0 changes nothing.
        EXPECT_EQ(VSK_Wnd_EnableFlags(window, 0) != nullptr, window == *empty);
    }
    EXPECT_EQ(VSK_Wnd_SetMaxSize(0xDEAD0001, nullptr), 0);
    EXPECT_TRUE(VSK_Wnd_CommonizePalette(*empty, 0));
    // The kept flags decide which scroll bars a map gets.
    EXPECT_EQ(VSK_Wnd_DisableFlags(*empty, VSK_WS_VSCROLL), empty.operator->());
    EXPECT_EQ(empty->Flags(), DWORD(VSK_WS_HSCROLL));
}

TEST(MapWindow, TheLibraryExportsTheWindowFunctions) {
    // RTLD_NOW resolves the library's undefined function symbols while loading, so a missing one
    // fails here with a message from dlerror. RTLD_LOCAL keeps its symbols out of the lookup for
    // libraries loaded later.
    void* lib = dlopen(VASKVIEW32_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // Looking the names up as plain text also requires them to be exported without C++ name
    // mangling.
    for (const char* name : {"VSK_DC_GetClientRect",
                             "VSK_Wnd_Init",
                             "VSK_Wnd_GetWndProc",
                             "VSK_Wnd_SetResult",
                             "VSK_Wnd_SetHostCallback",
                             "VSK_Wnd_OpenFile",
                             "VSK_Wnd_CloseFile",
                             "VSK_Wnd_SetPos",
                             "VSK_Wnd_GetPos",
                             "VSK_Wnd_SetMaxSize",
                             "VSK_Wnd_DoPaint",
                             "VSK_Wnd_AfterPaint",
                             "VSK_Wnd_EnableFlags",
                             "VSK_Wnd_DisableFlags",
                             "VSK_Wnd_GetDC",
                             "VSK_Wnd_ReleaseDC",
                             "VSK_Wnd_CommonizePalette",
                             "VSK_Wnd_GetNumLayers",
                             "VSK_Wnd_GetLayerName",
                             "VSK_Wnd_GetLayerActivation",
                             "VSK_Wnd_SetLayerActivation",
                             "VSK_Wnd_AskLayerActivation",
                             "VSK_Wnd_GetDimmer",
                             "VSK_Wnd_SetDimmer",
                             "VSK_Wnd_AskDimmer",
                             "VSK_Wnd_GetZoomFactor",
                             "VSK_Wnd_SetZoomFactor",
                             "VSK_Wnd_GetHighQuality",
                             "VSK_Wnd_SetHighQuality"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    dlclose(lib);
}
