/*
 * Decodes a trail's raw bytes into a flat list of doubles, then hands the points to a line drawer
 * or sums the distances between them. Drawing and summing both fetch points through GetPoint, so
 * they reject the same pairs. A rejected pair keeps its index, which keeps distances and points
 * aligned.
 */
#include "LineData.h"

#include "map/drawutils/LineDrawer.h"
#include "platform/DeviceContext.h"
#include "platform/Stream.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace Wanderweg {

namespace {

// Bytes asked of the stream at a time: the line grows by what arrives, never by what the table
// claims.
constexpr int64_t kChunk = 64 * 1024;

double LittleEndianDouble(const uint8_t* bytes) {
    uint64_t bits = 0;
    // Byte i lands at bit 8 * i, so the result does not depend on the machine's byte order.
    for (int i = 0; i < 8; ++i)
        bits |= uint64_t(bytes[i]) << (8 * i);
    return std::bit_cast<double>(bits);
}

} // namespace

LineData::LineData(Platform::TStream& stream, COLORREF colour) : colour_(colour) {
    std::vector<uint8_t> bytes;
    for (;;) {
        const size_t had = bytes.size();
        bytes.resize(had + kChunk);
        const int64_t got = stream.Read(bytes.data() + had, kChunk);
        bytes.resize(had + size_t(got > 0 ? got : 0));
        // A short read counts as the end of the stream; a negative result was cut to 0 bytes above
        // and ends the loop too.
        if (got < kChunk)
            break;
    }
    values_.reserve(bytes.size() / 8);
    // With 20 bytes, doubles are taken at 0 and 8; at 16 the test 24 <= 20 fails.
    for (size_t at = 0; at + 8 <= bytes.size(); at += 8)
        values_.push_back(LittleEndianDouble(bytes.data() + at));
}

bool LineData::GetPoint(unsigned i, Coord& point) const {
    point = Coord{};
    if (i >= GetPointCount())
        return false;
    const double easting = values_[2 * size_t(i)];
    const double northing = values_[2 * size_t(i) + 1];
    if (!std::isfinite(easting) || !std::isfinite(northing))
        return false;
    point = Coord{VSK_KIND_GK, 0, northing, easting};
    return true;
}

void LineData::Draw(DrawUtils2::LineDrawer& drawer, Platform::DeviceContext* canvas,
                    double scale) const {
    int saved = 0;
    // Without a canvas the points still reach the drawer, but no pen is set and nothing needs
    // restoring.
    if (canvas) {
        saved = canvas->Save();
        canvas->SetPen(Platform::Pen{Platform::PenStyle::Solid, int(3 * scale), colour_});
    }
    const unsigned count = GetPointCount();
    Coord point;
    for (unsigned i = 0; i < count; ++i) {
        if (GetPoint(i, point))
            drawer.AddPoint(point);
        else
            drawer.BreakLine();
    }
    // A trail of one point shows as a dot, where its clickable object lies.
    drawer.Draw(true);
    if (canvas)
        canvas->Restore(saved);
}

void SelectedLineData::Assign(const LineData* line) {
    LineData::operator=(line ? *line : LineData());
    const unsigned count = GetPointCount();
    distances_.assign(count, 0.0);
    double along = 0;
    bool hadPoint = false;
    Coord last{}, point{};
    for (unsigned i = 0; i < count; ++i) {
        if (GetPoint(i, point)) {
            if (hadPoint)
                along += std::sqrt((point.y - last.y) * (point.y - last.y) +
                                   (point.x - last.x) * (point.x - last.x));
            last = point;
            hadPoint = true;
        }
        // Written for a rejected pair too, repeating the sum so far: (0, 0), a bad pair, (3, 4)
        // give 0, 0, 5.
        distances_[i] = along;
    }
}

} // namespace Wanderweg
