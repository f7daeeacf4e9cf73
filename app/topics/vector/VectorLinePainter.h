#pragma once
// The boundary layer: district, association and municipal boundaries drawn from three segment
// tables, each record one straight segment kept as its bounding box and a direction flag, the
// tables in the order of their northing key. Four exclusive menu actions choose how many of the
// tables are drawn.

#include "frame/ModularAction.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

namespace QDB {
class QDBFile;
class QDBRecords;
} // namespace QDB

class VectorLinePainter : public MapEventListener {
public:
    static constexpr int kTables = 3;

    // Opens the three tables (district, association, municipal boundaries) with the database
    // codeword; a table that does not open draws nothing. `margin`: how far (metres) a segment
    // may reach north of its smallest northing, so the walk may stop that far above the window.
    VectorLinePainter(const std::array<std::filesystem::path, kTables>& tables, double margin);
    ~VectorLinePainter() override;

    int Level() const { return level_; }
    // 0 none, 1 ... 3: tables 1 to level are drawn. True when it changed.
    bool SetLevel(int level);

    // Draws tables 1 to level under the wait cursor, the widest pen first, until the Escape
    // flag is set.
    void OnPaint(MapEventInfo& event) override;

    // The northing range (minimum, maximum) the window shows: the corners of the client
    // rectangle in zone 2 and in zone 3, united; none when neither zone converts a corner.
    static std::optional<std::pair<double, double>> VisibleNorthings(const MapEventInfo& event);

private:
    struct Table;

    // Record after record from the window's minimum northing, until the walk passes the maximum
    // by the margin or the Escape flag is set.
    void DrawTable(Table& table, MapEventInfo& event, double minNorthing, double maxNorthing);

    int level_ = 0;
    double margin_;
    std::array<std::unique_ptr<Table>, kTables> tables_;
};

// One of the four exclusive boundary actions.
class VectorLinePainterAction : public TModularAction {
    Q_OBJECT
public:
    VectorLinePainterAction(VectorLinePainter& painter, int level);
    // Sets the painter's level; the map repaints when it changed.
    void Execute() override;
    // Checked while the painter's level is this action's.
    void Update() override;

private:
    VectorLinePainter& painter_;
    int level_;
};

namespace Modul::GemGrenzQDB {
// The painter over GRENZ1..3.QDB of the data folder among the map listeners (one for the run: a
// later start replaces it), and the actions "&Anzeige|&Grenzen|&keine", "K&reisgrenzen",
// "&VG-Grenzen" and "&Gemeindegrenzen". Answers the painter.
VectorLinePainter& Create(double margin);
} // namespace Modul::GemGrenzQDB
