#pragma once
// The program's side of the coordinate record: two kinds of its own whose context names an
// object of the program (a coordinate transformer) rather than a window or map handle that may
// change, the one conversion routine every part of the program calls, and bounding rectangles
// of coordinates in one system.
//
// A kind is the program's own when both bits 0x8000 and 0x1000 are set; clearing bit 0x1000
// gives the engine kind it stands for. Its context is the id of a live CoordTransform::BaseCT,
// never a pointer, so a stale or made-up context is refused and never followed.

#include "engine/vaskview32.h"

#include <cstdint>

class TVaskWindow;

// A map pixel of the map shown in the context object's window (stands for VSK_KIND_MAPPIXEL).
constexpr DWORD kKindWindowMapPixel = 0x9000u;
// A client pixel of the context object's window (stands for VSK_KIND_CLIENTPIXEL).
constexpr DWORD kKindWindowClientPixel = 0xD001u;
// A coordinate of the program's own kinds whose context object cannot resolve it: the id names
// no live object, the object has no window, or the window's conversion failed.
constexpr HRESULT kCoordContextFailed = HRESULT(0x80040001u);

bool IsCustomCoordKind(DWORD kind);

namespace CoordTransform {

// A coordinate system of the program. Every instance, on the stack too, is registered while it
// lives; its id is the context of the coordinates that refer to it.
class BaseCT {
public:
    BaseCT();
    BaseCT(const BaseCT&) = delete;
    BaseCT& operator=(const BaseCT&) = delete;

    // Rewrites a coordinate of this object's system in place into the engine kind it stands for.
    virtual bool ToBase(Coord& c) = 0;
    // Converts any engine coordinate into the system named by `to`: x and y of `to` are written,
    // its kind and context stay.
    virtual HRESULT FromBase(const Coord& from, Coord& to) = 0;
    virtual ~BaseCT();

    uint32_t Id() const { return id_; }
    // The live object with the id, null for none.
    static BaseCT* Find(uint32_t id);

private:
    uint32_t id_;
};

// Coordinates that refer to the pixels of a map control.
class BaseVaskWindowCT : public BaseCT {
public:
    bool ToBase(Coord& c) override;
    HRESULT FromBase(const Coord& from, Coord& to) override;
    // The window the coordinates refer to, or null.
    virtual TVaskWindow* GetWindow() = 0;
};

// The main map window. It holds nothing, so the shared instance follows the window through every
// change of map; a caller may also make one of its own for the length of a call.
class MapWindowCT : public BaseVaskWindowCT {
public:
    // Null while no map-window interface exists.
    TVaskWindow* GetWindow() override;
    static MapWindowCT& Shared();
};

} // namespace CoordTransform

// Converts `from` into the system that the kind and context already in `to` name; x and y of
// `to` are written. Result codes as the engine's: 0 success, 0x40001 converted but outside the
// map image, negative failure.
HRESULT ConvertCoord(const Coord& from, Coord& to);
// ConvertCoord counting only result 0 as success.
bool TryConvertCoord(const Coord& from, Coord& to);
// Puts the coordinate into the system `kind` of the context object; x and y stay.
void SetCoordSystem(const CoordTransform::BaseCT& system, Coord& c, DWORD kind);

// A bounding rectangle in one coordinate system; kind 0 means empty.
struct CoordRect {
    DWORD kind = 0;
    DWORD context = 0;
    double minX = 0;
    double maxX = 0;
    double minY = 0;
    double maxY = 0;

    // The rectangle of the one point, in its system.
    void Init(const Coord& p);
    // Takes in the point, which must already be in the rectangle's system; an empty rectangle
    // starts at it.
    void Extend(const Coord& p);
};

// Builds the bounding rectangle of points given in any system. The caller sets the target's
// kind and context before the first point.
class CoordRectBuilder {
public:
    explicit CoordRectBuilder(CoordRect& target) : target_(&target) {}
    // False, with nothing changed, when the point cannot be converted into the rectangle's
    // system; a point outside the map image counts.
    bool Add(const Coord& p);
    bool Started() const { return started_; }

private:
    CoordRect* target_;
    bool started_ = false;
};
