/*
 * Routes a conversion between coordinate systems through an engine kind. ConvertCoord looks up the
 * context id of a custom source and has that object rewrite a copy into engine terms, then either
 * calls the engine or hands the copy to the object named by the target. The window-based objects
 * ask for their window on every call, so coordinates stay usable while the window behind them
 * changes. CoordRectBuilder feeds converted points into a CoordRect.
 */
#include "Coords.h"

#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"

#include "platform/HandleRegistry.h"

namespace {

constexpr DWORD kCustomBits = 0x9000u;
constexpr DWORD kCustomBit = 0x1000u;

// Built on first use, inside the first BaseCT constructor to run, so static transformers in other
// source files can register at start-up and the registry outlives them at exit.
Platform::HandleRegistry<CoordTransform::BaseCT>& Registry() {
    static Platform::HandleRegistry<CoordTransform::BaseCT> registry;
    return registry;
}

} // namespace

bool IsCustomCoordKind(DWORD kind) {
    return (kind & kCustomBits) == kCustomBits;
}

namespace CoordTransform {

BaseCT::BaseCT() : id_(Registry().Add(this)) {}

BaseCT::~BaseCT() {
    Registry().Remove(id_);
}

BaseCT* BaseCT::Find(uint32_t id) {
    return Registry().Find(id);
}

bool BaseVaskWindowCT::ToBase(Coord& c) {
    TVaskWindow* window = GetWindow();
    if (!window)
        return false;
    const DWORD base = c.kind & ~kCustomBit;
    c.context = window->Map();
    if (base < VSK_KIND_WINDOWPIXEL) {
        c.kind = base;
        // Kinds below the window pixels need no geometry: 0x9000 becomes 0x8000, with the window's
        // map as its context.
        return true;
    }
    // A window pixel becomes a map pixel through the window, so it follows scrolling and zoom.
    const Coord pixel{base, 0, c.x, c.y};
    c.kind = VSK_KIND_MAPPIXEL;
    return window->TransformCoords(pixel, c);
}

HRESULT BaseVaskWindowCT::FromBase(const Coord& from, Coord& to) {
    TVaskWindow* window = GetWindow();
    if (!window)
        return kCoordContextFailed;
    // The engine writes into a scratch record, so a failure leaves the target untouched and
    // success keeps its custom kind and context. A result of 0x40001 is positive and still
    // delivers x and y.
    Coord scratch{to.kind & ~kCustomBit, 0, 0, 0};
    const HRESULT result = window->TransformCoordsEx(from, scratch);
    if (result < 0)
        return result;
    to.x = scratch.x;
    to.y = scratch.y;
    return result;
}

TVaskWindow* MapWindowCT::GetWindow() {
    Interface::MapWindow* mapWindow = Interface::GetMapWindow();
    return mapWindow ? mapWindow->GetVaskWindow() : nullptr;
}

MapWindowCT& MapWindowCT::Shared() {
    static MapWindowCT shared;
    return shared;
}

} // namespace CoordTransform

HRESULT ConvertCoord(const Coord& from, Coord& to) {
    // Equal systems are copied without a lookup, so this succeeds even when the context id names
    // no live object.
    if (from.kind == to.kind && from.context == to.context) {
        to.x = from.x;
        to.y = from.y;
        return TALVORA_S_OK;
    }
    Coord source = from;
    if (IsCustomCoordKind(from.kind)) {
        CoordTransform::BaseCT* system = CoordTransform::BaseCT::Find(from.context);
        if (!system || !system->ToBase(source))
            return kCoordContextFailed;
    }
    if (!IsCustomCoordKind(to.kind))
        return VSK_TransformCoordsEx(&source, &to);
    CoordTransform::BaseCT* system = CoordTransform::BaseCT::Find(to.context);
    return system ? system->FromBase(source, to) : kCoordContextFailed;
}

bool TryConvertCoord(const Coord& from, Coord& to) {
    return ConvertCoord(from, to) == TALVORA_S_OK;
}

void SetCoordSystem(const CoordTransform::BaseCT& system, Coord& c, DWORD kind) {
    c.kind = kind;
    c.context = system.Id();
}

void CoordRect::Init(const Coord& p) {
    kind = p.kind;
    context = p.context;
    minX = maxX = p.x;
    minY = maxY = p.y;
}

void CoordRect::Extend(const Coord& p) {
    if (kind == 0) {
        Init(p);
        return;
    }
    if (p.x < minX)
        minX = p.x;
    if (p.x > maxX)
        maxX = p.x;
    if (p.y < minY)
        minY = p.y;
    if (p.y > maxY)
        maxY = p.y;
}

bool CoordRectBuilder::Add(const Coord& p) {
    Coord scratch{target_->kind, target_->context, 0, 0};
    if (ConvertCoord(p, scratch) < 0)
        return false;
    // The caller has already set the target's kind, so Extend would not see it as empty and would
    // take in its initial zeros: a first point (5, 7) would give 0..5 by 0..7. The flag makes the
    // first point replace them.
    if (started_) {
        target_->Extend(scratch);
    } else {
        target_->Init(scratch);
        started_ = true;
    }
    return true;
}
