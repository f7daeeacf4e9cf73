// The exported functions of the map windows and of the device contexts they register.

#include "DcRegistry.h"
#include "EngineDialogs.h"
#include "MapHandle.h"
#include "MapWindow.h"
#include "PrintDC.h"

#include "engine/vaskview32.h"
#include "platform/ExportGuard.h"
#include "platform/WindowHandles.h"

#include <QApplication>

#include <optional>

using Engine::MapHandle;
using Engine::VskWnd;
using Platform::Guarded;

namespace {

// The window an id names when it shows a map, else null.
VskWnd* WithMap(HWND window) {
    // Looks the id up afresh on each call, so callers hold no window between calls. A window whose
    // map handle is 0 fails here just as an unknown id does.
    VskWnd* w = VskWnd::Find(window);
    return w && w->Map() ? w : nullptr;
}

// The window a dialog of the map window is centred on: its owner, else the map window.
QWidget* DialogParent(VskWnd& window, HWND owner) {
    QWidget* o = Platform::FindWindow(owner);
    return o ? o : &window;
}

} // namespace

extern "C" {

BOOL VSK_DC_GetClientRect(HDC dc, RECT* out) {
    // A printer DC answers the map area on its page.
    auto rect = Engine::PrintedMapArea(dc);
    // The window lookup runs only when the printer lookup found nothing. If both miss, rect stays
    // empty and the caller's RECT is left untouched.
    if (!rect)
        if (const VskWnd* window = VskWnd::Find(Engine::FindDcWindow(dc)))
            rect = window->ClientRect();
    if (!rect || !out)
        return FALSE;
    *out = *rect;
    return TRUE;
}

ATOM VSK_Wnd_Init(void) {
    return Engine::RegisterWindowClasses();
}

HWND VSK_Wnd_Create(const char* className, void* parent, DWORD style, const RECT* rect,
                    void* createParam) {
    return Guarded<HWND>(0, [&]() -> HWND {
        // Widgets need a QApplication. The cast also gives null for no application at all or for a
        // plain QCoreApplication, so both end here before a widget is made.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
            return 0;
        // RECT's right and bottom lie just outside the area, while QRect's two-point constructor
        // takes the last pixel inside, hence the - 1. For example, left 10 and right 110 give
        // columns 10 to 109, a width of 100.
        const std::optional<QRect> geometry =
            rect ? std::optional(QRect(QPoint(rect->left, rect->top),
                                       QPoint(rect->right - 1, rect->bottom - 1)))
                 : std::nullopt;
        // parent arrives as void*, so the cast is unchecked: the host must pass the address of the
        // QWidget itself, not of another base class of its object.
        return VskWnd::Create(className, static_cast<QWidget*>(parent), style, createParam,
                              geometry);
    });
}

VSK_WndProc VSK_Wnd_GetWndProc(void) {
    // The lambda captures nothing, so it converts to the plain function pointer a C host can keep.
    // The window comes in with each message, so one procedure serves every window.
    return [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        return Guarded<LRESULT>(
            0, [&] { return Engine::WindowProcedure(window, message, wParam, lParam); });
    };
}

void VSK_Wnd_SetResult(HWND window, LRESULT result) {
    if (VskWnd* w = VskWnd::Find(window))
        w->SetResult(result);
}

VSK_HostCallback VSK_Wnd_SetHostCallback(HWND window, VSK_HostCallback callback) {
    VskWnd* w = VskWnd::Find(window);
    return w ? w->SetHost(callback) : nullptr;
}

BOOL VSK_Wnd_OpenFile(HWND window, const char* path) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // Find is used rather than WithMap because a window that shows no map yet must be able to
        // open its first one.
        VskWnd* w = VskWnd::Find(window);
        return w && w->OpenFile(path) ? TRUE : FALSE;
    });
}

BOOL VSK_Wnd_CloseFile(HWND window) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        VskWnd* w = VskWnd::Find(window);
        return w && w->CloseMap(0) ? TRUE : FALSE;
    });
}

BOOL VSK_Wnd_SetPos(HWND window, const Coord* at, int anchor) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        // A null position is refused before it is dereferenced, and a window without a map has
        // nothing to scroll.
        VskWnd* w = WithMap(window);
        return w && at && w->SetPos(*at, anchor) ? TRUE : FALSE;
    });
}

BOOL VSK_Wnd_GetPos(HWND window, Coord* inout, int anchor) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        const VskWnd* w = WithMap(window);
        // inout is read as well as written: its kind and context choose the conversion, so the
        // host must fill them in before the call.
        return w && inout && w->GetPos(*inout, anchor) ? TRUE : FALSE;
    });
}

int VSK_Wnd_SetMaxSize(HWND window, const int size[2]) {
    // Needs no map, since the limit concerns maps opened later. A null size is passed on because
    // it means no limit.
    VskWnd* w = VskWnd::Find(window);
    return w ? w->SetMaxSize(size) : 0;
}

BOOL VSK_Wnd_DoPaint(HWND window, PAINTSTRUCT* paint) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        VskWnd* w = VskWnd::Find(window);
        return w && paint && w->PaintMap(*paint) ? TRUE : FALSE;
    });
}

void VSK_Wnd_AfterPaint(HWND window, HDC dc) {
    // Asks only for the window, not for a map, so the clean-up after VSK_Wnd_DoPaint is still
    // reached when the map was closed in between.
    if (VskWnd* w = VskWnd::Find(window))
        w->AfterPaint(dc);
}

void* VSK_Wnd_EnableFlags(HWND window, DWORD bits) {
    VskWnd* w = VskWnd::Find(window);
    // The new bits are joined to the current flags, so bits set earlier stay. The pointer answered
    // is null only for an unknown id.
    if (w)
        w->SetFlags(w->Flags() | bits);
    return w;
}

void* VSK_Wnd_DisableFlags(HWND window, DWORD bits) {
    VskWnd* w = VskWnd::Find(window);
    if (w)
        w->SetFlags(w->Flags() & ~bits);
    return w;
}

HDC VSK_Wnd_GetDC(HWND window) {
    return Guarded<HDC>(nullptr, [&]() -> HDC {
        VskWnd* w = VskWnd::Find(window);
        return w ? w->GetDC() : nullptr;
    });
}

void VSK_Wnd_ReleaseDC(HWND window, HDC dc) {
    if (VskWnd* w = VskWnd::Find(window))
        w->ReleaseDC(dc);
}

BOOL VSK_Wnd_CommonizePalette(HWND /*window*/, int /*unused*/) {
    // Output is true colour, so no palettes need matching; both arguments are ignored.
    return TRUE;
}

int VSK_Wnd_GetNumLayers(HWND window) {
    const VskWnd* w = WithMap(window);
    return w ? VSK_GetNumLayers(w->Map()) : 0;
}

const char* VSK_Wnd_GetLayerName(HWND window, int index) {
    const VskWnd* w = WithMap(window);
    return w ? VSK_GetLayerName(w->Map(), index) : nullptr;
}

DWORD VSK_Wnd_GetLayerActivation(HWND window) {
    const VskWnd* w = WithMap(window);
    return w ? VSK_GetLayerActivation(w->Map()) : 0;
}

BOOL VSK_Wnd_SetLayerActivation(HWND window, DWORD mask) {
    VskWnd* w = WithMap(window);
    // The setter answers whether the mask changed, so FALSE means either no map or the same mask
    // again. Neither case needs a repaint.
    if (!w || !VSK_SetLayerActivation(w->Map(), mask))
        return FALSE;
    w->Invalidate();
    return TRUE;
}

BOOL VSK_Wnd_AskLayerActivation(HWND window, HWND owner) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        VskWnd* w = WithMap(window);
        MapHandle* map = w ? MapHandle::Find(w->Map()) : nullptr;
        // map can be non-null only when w is, so *w is evaluated only for a window that exists. A
        // cancelled or unchanged dialog leaves without a repaint.
        if (!map || !Engine::AskLayerActivation(*map, DialogParent(*w, owner)))
            return FALSE;
        w->Invalidate();
        return TRUE;
    });
}

int VSK_Wnd_GetDimmer(HWND window) {
    const VskWnd* w = WithMap(window);
    // 0 is also the level for black, so the answer alone does not tell a black map from a window
    // without one.
    return w ? VSK_GetDimmer(w->Map()) : 0;
}

BOOL VSK_Wnd_SetDimmer(HWND window, int level) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        VskWnd* w = WithMap(window);
        if (!w || !VSK_SetDimmer(w->Map(), level))
            return FALSE;
        // Unlike a layer change, a new dimmer level is also broadcast through the class before
        // this window repaints. An unchanged level has already left with FALSE.
        VskWnd::BroadcastPalette();
        w->Invalidate();
        return TRUE;
    });
}

BOOL VSK_Wnd_AskDimmer(HWND window, HWND owner) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        VskWnd* w = WithMap(window);
        MapHandle* map = w ? MapHandle::Find(w->Map()) : nullptr;
        if (!map || !Engine::AskDimmer(*map, DialogParent(*w, owner)))
            return FALSE;
        // The same two steps as in VSK_Wnd_SetDimmer, so keep both functions alike.
        VskWnd::BroadcastPalette();
        w->Invalidate();
        return TRUE;
    });
}

BOOL VSK_Wnd_GetZoomFactor(HWND window, double* out) {
    const VskWnd* w = WithMap(window);
    return w ? VSK_GetZoomFactor(w->Map(), out) : FALSE;
}

BOOL VSK_Wnd_SetZoomFactor(HWND window, double* inout) {
    return Guarded<BOOL>(FALSE, [&]() -> BOOL {
        VskWnd* w = WithMap(window);
        // Goes through the window rather than VSK_SetZoomFactor, because the scroll ranges and the
        // origin depend on the zoom. The factor is passed by reference so that the rounded one
        // reaches the host.
        return w && inout && w->SetZoom(*inout) ? TRUE : FALSE;
    });
}

BOOL VSK_Wnd_GetHighQuality(HWND window) {
    const VskWnd* w = WithMap(window);
    return w ? VSK_GetHighQuality(w->Map()) : FALSE;
}

BOOL VSK_Wnd_SetHighQuality(HWND window, BOOL on) {
    VskWnd* w = WithMap(window);
    if (!w)
        return FALSE;
    // The setter answers the flag and not whether it changed, so the old value is compared before
    // it is set. Both sides are reduced to bool since any non-zero BOOL means on: 2 against a
    // stored 1 is no change.
    const bool changed = (VSK_GetHighQuality(w->Map()) != FALSE) != (on != FALSE);
    const BOOL result = VSK_SetHighQuality(w->Map(), on);
    if (changed)
        w->Invalidate();
    // This is the flag, so switching high quality off answers FALSE even when it worked.
    return result;
}

} // extern "C"
