/*
 * Starts a window manager as a child process and reads back through Xlib what it did to a window.
 * The queries open a connection for their own use and close it again, so they share no state
 * between calls. Property values come as lists of numbers, which the callers turn into atom names
 * or frame widths; without a display or the property the list is empty. Start must have succeeded
 * before the answers can show the manager's work.
 */
#include "WindowManager.h"

#include <QTest>
#include <QWidget>

#include <algorithm>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace TestSupport {

namespace {

struct Connection {
    Connection() : display(XOpenDisplay(nullptr)) {}
    ~Connection() {
        if (display)
            XCloseDisplay(display);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // A property of 32-bit items (atoms, windows, cardinals); empty when it is not there.
    std::vector<long> LongProperty(Window window, const char* name) const {
        std::vector<long> items;
        if (!display)
            return items;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Reads at most 1024 items from the start of the property. A property that is not there
        // still gives Success, but its format is then 0.
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 1024, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data && format == 32) {
            // Xlib hands 32-bit items over as longs, even where a long takes 8 bytes, so they must
            // not be read as 32-bit integers.
            const auto* values = reinterpret_cast<const long*>(data);
            items.assign(values, values + count);
        }
        if (data)
            XFree(data);
        return items;
    }

    Display* display;
};

// A manager that follows the usual conventions names its check window on the root window.
bool Running() {
    const Connection x;
    return x.display &&
           !x.LongProperty(DefaultRootWindow(x.display), "_NET_SUPPORTING_WM_CHECK").empty();
}

// The names of the atoms in the window's property.
std::vector<std::string> AtomNames(const QWidget& window, const char* property) {
    std::vector<std::string> names;
    const Connection x;
    for (const long atom : x.LongProperty(Window(window.winId()), property)) {
        if (char* name = XGetAtomName(x.display, Atom(atom))) {
            names.emplace_back(name);
            XFree(name);
        }
    }
    return names;
}

} // namespace

WindowManager::~WindowManager() {
    process_.terminate();
    process_.waitForFinished(5000);
}

bool WindowManager::Start() {
    process_.start(QStringLiteral(TALVORA_WINDOW_MANAGER), {QStringLiteral("--sm-disable")});
    // waitForStarted only tells that the process runs; Running is then polled until the check
    // window is named.
    return process_.waitForStarted(5000) && QTest::qWaitFor(Running, 10000);
}

std::vector<std::string> WindowManager::NetWmState(const QWidget& window) {
    return AtomNames(window, "_NET_WM_STATE");
}

std::vector<std::string> WindowManager::AllowedActions(const QWidget& window) {
    return AtomNames(window, "_NET_WM_ALLOWED_ACTIONS");
}

bool WindowManager::Maximised(const QWidget& window) {
    const std::vector<std::string> state = NetWmState(window);
    return std::count(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_VERT") == 1 &&
           std::count(state.begin(), state.end(), "_NET_WM_STATE_MAXIMIZED_HORZ") == 1;
}

QRect WindowManager::FrameOnScreen(const QWidget& window) {
    const Connection x;
    const Window id = Window(window.winId());
    XWindowAttributes attributes{};
    int left = 0;
    int top = 0;
    Window child = 0;
    if (!x.display || !XGetWindowAttributes(x.display, id, &attributes) ||
        !XTranslateCoordinates(x.display, id, DefaultRootWindow(x.display), 0, 0, &left, &top,
                               &child))
        return {};
    QRect frame(left, top, attributes.width, attributes.height);
    const std::vector<long> extents = x.LongProperty(id, "_NET_FRAME_EXTENTS");
    // The extents come as left, right, top, bottom: 4, 4, 24, 4 around a client of 100 x 50 at
    // (10, 40) give a frame of 108 x 78 at (6, 16).
    if (extents.size() == 4)
        frame.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
    return frame;
}

} // namespace TestSupport
