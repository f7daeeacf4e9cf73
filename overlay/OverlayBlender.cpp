#include "OverlayBlender.h"

#include "platform/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

namespace Overlay {

namespace {

static_assert(sizeof(OverlayItem) == 32, "items keep their 32-byte layout");

constexpr int kBand = 256;
constexpr int kBandStride = kBand * 3;
constexpr DWORD kExactPixels = VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP;

// One band of samples, blue, green, red, as a bottom-up 24-bit bitmap of 256 x 256: band row 0
// is the bitmap's top row. Kept from the first drawing on.
uint8_t* BandBuffer() {
    static std::vector<uint8_t> buffer;
    if (buffer.empty()) {
        try {
            buffer.resize(size_t(kBand) * kBandStride + 3);
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    return buffer.data();
}

uint8_t* Sample(uint8_t* band, int row, int column) {
    return band + size_t(kBand - 1 - row) * kBandStride + size_t(column) * 3;
}

struct Item {
    VSK_MapHandle map;
    COLORREF black;
    int weight;
    double smallest;
    double largest;
};

Item ItemAt(const OverlayList& list, int i) {
    const uint8_t* p = list.items + size_t(i) * size_t(list.stride);
    Item item{};
    std::memcpy(&item.map, p, 4);
    std::memcpy(&item.black, p + 4, 4);
    item.weight = p[8];
    if (list.stride >= 32) {
        std::memcpy(&item.smallest, p + 16, 8);
        std::memcpy(&item.largest, p + 24, 8);
    }
    return item;
}

// The squared ground distance between zoomed pixels (0, 0) and (1, 0) in Gauss-Krueger
// coordinates of the first one's zone; 0 when either does not convert.
double SquaredPixelSize(VSK_MapHandle map) {
    const Coord p0{VSK_KIND_MAPPIXEL, map, 0, 0};
    const Coord p1{VSK_KIND_MAPPIXEL, map, 1, 0};
    Coord g0{VSK_KIND_GK, 0, 0, 0};
    if (!VSK_TransformCoords(&p0, &g0))
        return 0;
    Coord g1{VSK_KIND_GK, g0.context, 0, 0};
    if (!VSK_TransformCoords(&p1, &g1))
        return 0;
    const double dx = g1.x - g0.x;
    const double dy = g1.y - g0.y;
    return dx * dx + dy * dy;
}

bool Visible(const Item& item, int stride, VSK_MapHandle base) {
    if (stride < 32 || !(item.smallest > 0 || item.largest > 0))
        return true;
    const double b = SquaredPixelSize(base);
    const double c = SquaredPixelSize(item.map);
    if (b == 0 || c == 0)
        return true;
    const double r = std::sqrt(c / b);
    return r >= item.smallest && (!(item.largest > 0) || r <= item.largest);
}

struct Point {
    double x, y;
};

// The zoomed pixel a position lies in, pixel p covering [p, p + 1), for the bounds test and the
// read alike; nothing outside [0, size). Interpolated positions carry rounding errors of a few
// units in the last place (99.99999999999999 for 100), so a position that close to a pixel's
// edge counts as on it.
std::optional<int> PixelOf(double v, int size) {
    constexpr double kTolerance = 1e-9;
    const double p = std::floor(v + kTolerance);
    if (!(p >= 0 && p < size))
        return std::nullopt;
    return int(p);
}

// Blends the item over the band whose origin is base map pixel (x, y), `columns` x `rows`
// samples `step` pixels apart. A band whose corners do not convert into the overlay's pixels
// (an overlay without georeference) is left as it is.
void Blend(const Item& item, VSK_MapHandle base, uint8_t* band, double x, double y, int columns,
           int rows, int step) {
    int size[2];
    if (!VSK_GetSize(item.map, size))
        return;
    // The corners in the overlay's pixels, neither clamped to either map nor rounded, so that a
    // band reaching past an edge keeps the overlay's scale.
    Point corner[4];
    const Point at[4] = {{x, y},
                         {x, y + double(rows) * step},
                         {x + double(columns) * step, y},
                         {x + double(columns) * step, y + double(rows) * step}};
    for (int k = 0; k < 4; ++k) {
        const Coord in{kExactPixels, base, at[k].x, at[k].y};
        Coord out{kExactPixels, item.map, 0, 0};
        if (VSK_TransformCoordsEx(&in, &out) < 0)
            return;
        corner[k] = {out.x, out.y};
    }
    const Point& topLeft = corner[0];
    const Point& bottomLeft = corner[1];
    const Point& topRight = corner[2];
    const Point& bottomRight = corner[3];
    const uint8_t blackBlue = TALVORA_GetBValue(item.black);
    const uint8_t blackGreen = TALVORA_GetGValue(item.black);
    const uint8_t blackRed = TALVORA_GetRValue(item.black);
    const int w = item.weight;
    for (int i = 0; i < rows; ++i) {
        const double t = double(i) / rows;
        const Point left{topLeft.x + t * (bottomLeft.x - topLeft.x),
                         topLeft.y + t * (bottomLeft.y - topLeft.y)};
        const Point right{topRight.x + t * (bottomRight.x - topRight.x),
                          topRight.y + t * (bottomRight.y - topRight.y)};
        for (int j = 0; j < columns; ++j) {
            const double u = double(j) / columns;
            const std::optional<int> px = PixelOf(left.x + u * (right.x - left.x), size[0]);
            const std::optional<int> py = PixelOf(left.y + u * (right.y - left.y), size[1]);
            if (!px || !py)
                continue;
            const Coord p{VSK_KIND_MAPPIXEL, item.map, double(*px), double(*py)};
            BYTE c[4];
            if (!VSK_GetDataBytes(item.map, &p, c, TRUE))
                continue;
            if (c[0] == 255 && c[1] == 255 && c[2] == 255)
                continue;
            if (c[0] == 0 && c[1] == 0 && c[2] == 0) {
                c[0] = blackBlue;
                c[1] = blackGreen;
                c[2] = blackRed;
            }
            uint8_t* s = Sample(band, i, j);
            for (int k = 0; k < 3; ++k)
                s[k] = uint8_t((c[k] * (255 - w) + s[k] * w) / 255);
        }
    }
}

} // namespace

int PixelStep(int64_t w, int64_t h) {
    if (w <= 0 || h <= 0)
        return 1;
    if (h < 20000000 / w)
        return 1;
    if (h < 120000000 / w)
        return 2;
    int s = 4;
    // Fewer than s pixels across still count as one sample column.
    while (h / s >= 40000000 / std::max<int64_t>(1, w / s))
        s *= 2;
    return s;
}

void Draw(VSK_MapHandle base, HDC dc, const RECT& dest, const RECT* clip, int x, int y,
          OverlayList& list) {
    std::vector<Item> items;
    for (int i = 0; i < list.count; ++i)
        items.push_back(ItemAt(list, i));
    if (std::none_of(items.begin(), items.end(), [](const Item& i) { return i.map != 0; })) {
        VSK_Draw(base, dc, &dest, clip, x, y);
        return;
    }

    int64_t left = dest.left, top = dest.top, right = dest.right, bottom = dest.bottom;
    if (clip) {
        left = std::max<int64_t>(left, clip->left);
        top = std::max<int64_t>(top, clip->top);
        right = std::min<int64_t>(right, clip->right);
        bottom = std::min<int64_t>(bottom, clip->bottom);
    }
    if (right <= left || bottom <= top)
        return;
    const int64_t mapX = int64_t(x) + (left - dest.left);
    const int64_t mapY = int64_t(y) + (top - dest.top);
    const int64_t w = right - left;
    const int64_t h = bottom - top;
    const int s = PixelStep(w, h);
    list.pixelStep = s;
    uint8_t* band = BandBuffer();
    if (!band)
        return;

    // Items whose relative pixel size is outside their range do not show in this drawing.
    std::vector<const Item*> shown;
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (it->map && Visible(*it, list.stride, base))
            shown.push_back(&*it); // the last item first, so the first ends on top

    Platform::DibView dib;
    dib.width = kBand;
    dib.height = kBand;
    dib.bitCount = 24;
    dib.bits = band;
    const int64_t columns = w / s;
    const int64_t rows = h / s;
    for (int64_t by = 0; by < rows; by += kBand)
        for (int64_t bx = 0; bx < columns; bx += kBand) {
            const int bandColumns = int(std::min<int64_t>(kBand, columns - bx));
            const int bandRows = int(std::min<int64_t>(kBand, rows - by));
            const double originX = double(mapX + bx * s);
            const double originY = double(mapY + by * s);
            for (int i = 0; i < bandRows; ++i)
                for (int j = 0; j < bandColumns; ++j) {
                    const Coord at{VSK_KIND_MAPPIXEL, base, originX + double(j) * s,
                                   originY + double(i) * s};
                    BYTE c[4];
                    uint8_t* sample = Sample(band, i, j);
                    if (VSK_GetDataBytes(base, &at, c, TRUE))
                        std::memcpy(sample, c, 3);
                    else
                        std::memset(sample, 255, 3);
                }
            for (const Item* item : shown)
                Blend(*item, base, band, originX, originY, bandColumns, bandRows, s);
            const QRect target(int(left + bx * s), int(top + by * s), bandColumns * s,
                               bandRows * s);
            dc->BlitDib(target, dib, QRect(0, 0, bandColumns, bandRows));
        }
}

} // namespace Overlay
