/*
 * Draws line segments from a set of tables over the map, in fuchsia and with one pen width per
 * table. The level chosen in the menu says how many tables are drawn, counted from the first; 0
 * draws none. A paint converts the window's corners to a range of northings, seeks the first
 * segment of each table that can reach into it and reads on from there until the segments lie
 * beyond its northern end plus a margin. The actions set the level and repaint the map, and Create
 * ties tables, painter and menu together.
 */
#include "VectorLinePainter.h"

#include "frame/Paths.h"
#include "map/window/EscapeWatcher.h"
#include "map/window/MapWindowInterface.h"
#include "platform/Numbers.h"
#include "platform/WaitCursor.h"
#include "tables/DatabaseCodeword.h"
#include "tables/QDBFile.h"
#include "tables/QDBRecords.h"

#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

constexpr COLORREF kFuchsia = 0x00FF00FF;
constexpr int kPenWidths[VectorLinePainter::kTables] = {4, 3, 2};
// Client pixels beyond this are not drawn: the segment lies far outside the window.
constexpr double kPixelLimit = 32000;

// A field's number in a record read in place; not a number when the field does not hold one.
double ValueIn(const QDB::RowField& field, const uint8_t* record) {
    if (field.GetType() == 'd') {
        int32_t value = 0;
        // The stored 32 bits count as unsigned, as in the key: a value read as -1 becomes
        // 4294967295.
        field.GetNativeIn(record, &value);
        return static_cast<double>(static_cast<uint32_t>(value));
    }
    double value = 0;
    if (field.GetType() == 'f' && field.GetNativeIn(record, &value) == TALVORA_S_OK)
        return value;
    return std::numeric_limits<double>::quiet_NaN();
}

// The client pixel of a Gauss-Krueger point, when it converts near enough to the window.
std::optional<QPoint> Pixel(const MapEventInfo& event, double northing, double easting) {
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (!event.TransformCoords(Coord{VSK_KIND_GK, 0, northing, easting}, pixel))
        return std::nullopt;
    // A value that is not a number fails both tests.
    if (!(std::fabs(pixel.x) <= kPixelLimit && std::fabs(pixel.y) <= kPixelLimit))
        return std::nullopt;
    return QPoint(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
}

} // namespace

// The cursor reads through the shared file, and the pen is the unscaled one.
struct VectorLinePainter::Table {
    std::shared_ptr<QDB::QDBFile> file;
    std::unique_ptr<QDB::QDBRecords> cursor;
    Platform::Pen pen;
};

VectorLinePainter::VectorLinePainter(const std::array<std::filesystem::path, kTables>& tables,
                                     double margin)
    : margin_(margin) {
    for (int i = 0; i < kTables; ++i) {
        auto table = std::make_unique<Table>();
        table->file = std::make_shared<QDB::QDBFile>(tables[i], DatabaseCodeword());
        table->cursor = std::make_unique<QDB::QDBRecords>(table->file);
        table->pen = Platform::Pen{Platform::PenStyle::Solid, kPenWidths[i], kFuchsia};
        tables_[i] = std::move(table);
    }
}

// Defined here because destroying the tables needs the complete Table type.
VectorLinePainter::~VectorLinePainter() = default;

// Answers whether the level changed, so that the caller can do without a needless repaint.
bool VectorLinePainter::SetLevel(int level) {
    if (level == level_)
        return false;
    level_ = level;
    return true;
}

std::optional<std::pair<double, double>>
VectorLinePainter::VisibleNorthings(const MapEventInfo& event) {
    const QRect client = event.GetClientRect();
    // The corners as the window system gives the client rectangle: right and bottom exclusive.
    const double left = client.left(), top = client.top();
    // QRect::right() is one less than left plus width. A client area 800 wide starting at 0 has
    // its right edge at 800 here, not 799.
    const double right = left + client.width(), bottom = top + client.height();
    const std::pair<double, double> corners[] = {
        {left, top}, {right, top}, {right, bottom}, {left, bottom}};
    std::optional<std::pair<double, double>> range;
    for (const int zone : {2, 3})
        for (const auto& [x, y] : corners) {
            Coord gk{VSK_KIND_GK, static_cast<uint32_t>(zone), 0, 0};
            // A corner may convert in one zone and not in the other; the range covers those that
            // convert, and there is none if no corner does.
            if (!event.TransformCoords(Coord{VSK_KIND_CLIENTPIXEL, 0, x, y}, gk))
                continue;
            // The first converted corner is both minimum and maximum, so no artificial start value
            // can widen the range.
            if (!range)
                range.emplace(gk.x, gk.x);
            range->first = std::min(range->first, gk.x);
            range->second = std::max(range->second, gk.x);
        }
    return range;
}

void VectorLinePainter::OnPaint(MapEventInfo& event) {
    if (level_ == 0 || !event.canvas)
        return;
    const auto range = VisibleNorthings(event);
    if (!range)
        return;
    Platform::WaitCursor wait;
    // Level 2 draws tables 0 and 1, with widths 4 and 3. A level above the number of tables draws
    // them all.
    for (int i = 0; i < std::min(level_, kTables); ++i)
        DrawTable(*tables_[i], event, range->first, range->second);
}

void VectorLinePainter::DrawTable(Table& table, MapEventInfo& event, double minNorthing,
                                  double maxNorthing) {
    QDB::QDBFile& file = *table.file;
    if (!file.IsOpen())
        return;
    const QDB::RowField* minH = file.FindField("MIN_H");
    const QDB::RowField* maxH = file.FindField("MAX_H");
    const QDB::RowField* minR = file.FindField("MIN_R");
    const QDB::RowField* maxR = file.FindField("MAX_R");
    const QDB::RowField* direction = file.FindField("RICHTUNG");
    if (!minH || !maxH || !minR || !maxR || !direction)
        return;

    // A copy is scaled, so the width does not grow from paint to paint. At scale 1.5 a width of 3
    // becomes 4, the fraction being cut off.
    Platform::Pen pen = table.pen;
    if (const double scale = event.DeviceScale(); scale > 1)
        pen.width = static_cast<int>(pen.width * scale);
    event.canvas->SetPen(pen);

    // The key is the segment's largest northing, whole metres, big-endian: every segment that
    // reaches into the window from the south lies at or above the window's minimum.
    const double start = std::clamp(std::trunc(minNorthing), 0.0, 4294967295.0);
    const auto key = static_cast<uint32_t>(start);
    // Highest byte first, so that comparing bytes orders the keys like numbers: 5600123 gives 00
    // 55 73 7B in hexadecimal.
    const uint8_t bytes[4] = {static_cast<uint8_t>(key >> 24), static_cast<uint8_t>(key >> 16),
                              static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key)};
    QDB::QDBRecords& cursor = *table.cursor;
    if (!cursor.FindKey(bytes, sizeof bytes, true))
        return;

    const EscapeWatcher& escape = GetEscapeWatcher();
    // The records are sorted by their largest northing, but the run ends on the smallest. A later
    // segment can therefore still reach into the window, though only if it spans more than the
    // margin from south to north. The margin must be at least the longest such span, or visible
    // segments are lost. With a window up to 1000 and a margin of 500, reading ends at the first
    // segment that starts above 1500.
    const double stop = maxNorthing + margin_;
    Platform::DeviceContext& canvas = *event.canvas;
    cursor.ReadRun(cursor.GetRecNo(), [&](const uint8_t* record) {
        // Returning false ends the run, here when the user has pressed Escape.
        if (escape.IsSet())
            return false;
        const double southMost = ValueIn(*minH, record);
        if (southMost > stop)
            return false;
        const double northMost = ValueIn(*maxH, record);
        const double west = ValueIn(*minR, record);
        const double east = ValueIn(*maxR, record);
        // Direction 0: south-west to north-east; otherwise north-west to south-east.
        const bool rising = ValueIn(*direction, record) == 0;
        const auto from = Pixel(event, rising ? southMost : northMost, west);
        const auto to = Pixel(event, rising ? northMost : southMost, east);
        // A segment with one end that has no usable pixel is left out whole, not clipped.
        if (from && to) {
            canvas.MoveTo(from->x(), from->y());
            canvas.LineTo(to->x(), to->y());
        }
        return true;
    });
}

VectorLinePainterAction::VectorLinePainterAction(VectorLinePainter& painter, int level)
    : painter_(painter), level_(level) {
    setCheckable(true);
}

void VectorLinePainterAction::Execute() {
    if (painter_.SetLevel(level_))
        if (Interface::MapWindow* map = Interface::GetMapWindow())
            map->Invalidate();
    // Needed even when the level stays the same: Qt flips the mark of a checkable action when it
    // is triggered, and choosing the current level again would clear it.
    Update();
}

void VectorLinePainterAction::Update() {
    setChecked(painter_.Level() == level_);
}

namespace Modul::GemGrenzQDB {

VectorLinePainter& Create(double margin) {
    // One painter for the program's run, over the tables of the data set it started on.
    static std::unique_ptr<VectorLinePainter> painter;
    // The listener list must let go of the old painter before the assignment below destroys it.
    if (painter)
        RemoveMapEventListener(painter.get());
    const Singletons::Paths& paths = Singletons::Paths::Instance();
    std::array<std::filesystem::path, VectorLinePainter::kTables> tables;
    for (int i = 0; i < VectorLinePainter::kTables; ++i) {
        const std::string base = paths.GetDataDir() + "GRENZ";
        char name[16];
        // The file numbers start at 1, so index 0 is GRENZ1.QDB.
        std::snprintf(name, sizeof name, "%d.QDB", i + 1);
        tables[i] = paths.File(base + name).value_or(std::filesystem::path());
    }
    painter = std::make_unique<VectorLinePainter>(tables, margin);
    AddMapEventListener(painter.get());
    const struct {
        const char* path;
        int level;
    } actions[] = {{"&Anzeige|&Grenzen|&keine", 0},
                   {"&Anzeige|&Grenzen|K&reisgrenzen", 1},
                   {"&Anzeige|&Grenzen|&VG-Grenzen", 2},
                   {"&Anzeige|&Grenzen|&Gemeindegrenzen", 3}};
    for (const auto& [path, level] : actions) {
        auto* action = new VectorLinePainterAction(*painter, level);
        action->MenuPath = QString::fromUtf8(path);
        // The caption is the last part of the path, "&keine" for the first entry.
        const QString caption = action->MenuPath.section(QLatin1Char('|'), -1);
        action->setText(caption);
        action->Update();
        RegisterModularAction(*action);
    }
    return *painter;
}

} // namespace Modul::GemGrenzQDB
