#pragma once
// The engine's map windows: "VaskGraphicWindow", "VaskHelpWindow" and "VaskMfcWindow", widgets
// that show one map with scroll bars and hand their messages to a host callback. A window is
// reached by its 32-bit id; its messages run through one window procedure (`VskWnd::WndProc`),
// whether they come from Qt's events, from the engine's exports or from a host.
//
// The client area paints into a backing image (the window's last frame); the map is drawn from
// the applied scroll origin, which follows the scroll bars when a scroll action ends.

#include "PrintJob.h"
#include "WindowScroll.h"

#include "engine/vaskview32.h"

#include <QCursor>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QScrollBar;

namespace Platform {
class WindowDeviceContext;
}

namespace Engine {

class MapHandle;
struct WindowGroup;

enum class WindowClass { Graphic, Help, Mfc };

// Registers the three classes: only a table, no Qt object (the library registers them when it
// loads, before any application exists). Answers the atom of the last class.
ATOM RegisterWindowClasses();

class VskWnd : public QWidget, public PrintedWindow {
public:
    // Makes a window of a registered class (the name compared without regard to case) below
    // `parent`, with the style bits and the creation parameter its WM_NCCREATE receives; for
    // "VaskGraphicWindow" the parameter is the host callback, and at `geometry` of the parent
    // when given. Answers the window's id, 0 for an unknown class or when WM_NCCREATE refused the
    // window. Needs a Qt application.
    static HWND Create(const char* className, QWidget* parent, DWORD style, void* createParam,
                       const std::optional<QRect>& geometry = std::nullopt);
    // The live window an id names, or null.
    static VskWnd* Find(HWND id);

    ~VskWnd() override;

    // The window procedure of the classes.
    LRESULT WndProc(UINT message, WPARAM wParam, LPARAM lParam);

    HWND Id() const { return id_; }
    WindowClass Class() const { return class_; }
    // The map shown, 0 for none.
    VSK_MapHandle Map() const override { return map_; }
    // Its zoom, 1 without a map.
    double Zoom() const;
    // The client area (the window without its scroll bars) and its widget.
    QSize ClientSize() const override;
    RECT ClientRect() const;
    QWidget* Client() const { return client_; }
    QScrollBar* Bar(Qt::Orientation orientation) const;
    const ScrollAxis& Axis(Qt::Orientation orientation) const;
    // The zoomed map pixel at the client's top-left corner.
    QPoint Origin() const { return {x_.applied, y_.applied}; }
    // The zoomed map pixel at the anchor's point of the client area.
    QPoint Position(unsigned anchor) const override;
    // Lets the host draw over a printed band (see PrintedWindow).
    void PaintHost(HDC dc) override;
    // The window's long 0 (what a message the host handled answers) and long 4 (the host).
    void SetResult(LRESULT result) { result_ = result; }
    VSK_HostCallback Host() const { return host_; }
    VSK_HostCallback SetHost(VSK_HostCallback host);
    DWORD Flags() const { return flags_; }
    void SetFlags(DWORD flags) { flags_ = flags; }

    // Opens a map, showing what went wrong in a message box "Fehler!".
    bool OpenFile(const char* path);
    // Closes the map unless the host vetoes; `fromClose` is 1 when the window closes.
    bool CloseMap(LPARAM fromClose);
    // Scrolls so that the point lies at the anchor (see VSK_Wnd_SetPos).
    bool SetPos(const Coord& at, int anchor);
    // The point at the anchor in the kind and context `inout` names.
    bool GetPos(Coord& inout, int anchor) const;
    // Zooms about the client's centre; the factor used is written back.
    bool SetZoom(double& inout);
    // The largest zoomed map size opened (null: no limit); answers the height limit.
    int SetMaxSize(const int* size);
    // Draws the map into the paint's rectangle, the paint's device context registered with the
    // client rectangle and the wait cursor shown until AfterPaint. False without a map.
    bool PaintMap(const PAINTSTRUCT& paint);
    void AfterPaint(HDC dc);
    // A device context on the client area that shows its drawing at once, registered until
    // released.
    HDC GetDC();
    void ReleaseDC(HDC dc);
    // Repaints the whole client area.
    void Invalidate();
    // Offers WM_QUERYNEWPALETTE to each top-level map window in turn, up to the first that
    // answers non-zero.
    static void BroadcastPalette();

    // Called by the window's parts: the client's paint and the scroll bars' actions.
    void PaintClient(const QRegion& exposed);
    void BarMessage(Qt::Orientation orientation, UINT code, int thumb);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    VskWnd(WindowClass windowClass, QWidget* parent);

    // The host's answer to a message; 0 without a host.
    int Tell(UINT message, WPARAM wParam, LPARAM lParam);
    // The nearest map window above this one, or null.
    VskWnd* EngineParent() const;
    LRESULT OnNcCreate(const CREATESTRUCT& create);
    void OnDestroy();
    LRESULT OnCommand(WPARAM wParam, LPARAM lParam);
    void OnScroll(Qt::Orientation orientation, WPARAM wParam);
    void Paint();
    void AskOpen();
    bool Refuse(const char* text);
    // Window destruction: WM_DESTROY, the id forgotten, the widget deleted later.
    void Destroy();

    QSize MapSize() const;
    // Fits the scroll bars to the map and the window's size.
    void UpdateScrollBars();
    // Shows the axes' positions on the bars.
    void ShowBarPositions();
    // Moves the frame from the origin `old` to the applied one: by scrolling the frame when the
    // difference is less than the client, else by repainting it.
    void ApplyOrigin(QPoint old);
    void InvalidateRect(const QRect& rect);
    // Stops the device contexts held on the window from drawing (the window draws into its
    // backing image, which takes one painter at a time) until the answer goes.
    [[nodiscard]] std::shared_ptr<void> PauseHeldDcs();

    const WindowClass class_;
    HWND id_ = 0;
    bool destroyed_ = false;
    LRESULT result_ = 0;
    VSK_HostCallback host_ = nullptr;
    DWORD flags_ = 0;
    VSK_MapHandle map_ = 0;
    ScrollAxis x_;
    ScrollAxis y_;
    int maxWidth_ = 0x7FFFFFFF;
    int maxHeight_ = 0x7FFFFFFF;
    WindowGroup* group_ = nullptr;
    QCursor savedCursor_;

    QWidget* client_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    QImage backing_;
    QRegion invalid_;
    bool inPaintEvent_ = false;
    std::vector<std::unique_ptr<Platform::WindowDeviceContext>> dcs_;
};

// The window procedure VSK_Wnd_GetWndProc answers: the message to the window the id names; 0 for
// an id that names none.
LRESULT WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace Engine
