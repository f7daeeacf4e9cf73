#pragma once
// The walk along the selected trail of a trail page: a start marker (red) and an end marker
// (green), and the walked part drawn in fuchsia, growing tick by tick on the map window without a
// map redraw. Painting the map erases the live drawing, so the trail's category painter asks for
// a restart on every map paint and the next drawing starts again from the start point.

#include "map/window/DynaPaint.h"
#include "topics/trails/LineData.h"
#include "topics/trails/TrailPage.h"

#include <cstdint>
#include <functional>

namespace DrawCoordTransformer {
class BaseDCT;
}

namespace Wanderweg {

class AniDynaPainter : public DynaPainter, public TrailAnimation {
public:
    // Borrows the page's selected line; `tick` runs on every timer tick while the walk runs.
    AniDynaPainter(const SelectedLineData& line, std::function<void()> tick);
    ~AniDynaPainter() override;
    AniDynaPainter(const AniDynaPainter&) = delete;
    AniDynaPainter& operator=(const AniDynaPainter&) = delete;

    // A new trail: nothing drawn, the end at the last point, the start at the first.
    void Reset();
    // Only for a point of the line: the walk stands still at it, and the map is centred on it
    // (bringing the map page to front when ShowMapPage is set) and repainted.
    void SetStart(unsigned i);
    // A new end on the other side of the start restarts the walk at the start; an end that the
    // walked part has passed stops the walk there.
    void SetEnd(unsigned i);
    // Runs or stops the animation timer (40 ms).
    void SetRunning(bool on);
    // The page comes to front (the timer resumes while running) or leaves (the timer stops).
    void Resume();
    void Pause();
    void SetHidden(bool on);
    // The walker's place within the section, 0 to 1; 0 for a section of no length.
    double GetFraction() const;
    // Puts the walker at the fraction of the section and centres the map on it with the next
    // drawing.
    void SetFraction(double fraction);
    // One step: stops when the walked part reached the end, else moves by the speed and draws on
    // the map window.
    void Tick();
    // Draws the progress on the main map window outside a paint, recentring allowed.
    void DrawOnMapWindow();
    // Draws the progress on the canvas of a live repaint of the window, without recentring.
    void Paint(TVaskWindow& window, Platform::DeviceContext& canvas) override;
    // The markers (after a restart) and the walked part up to the walker, through the drawer bound
    // to the transformer; `event` is the map paint (none outside one). With recentring allowed, a
    // head outside the middle half of the map window centres the map on it.
    void DrawProgress(DrawCoordTransformer::BaseDCT& transformer, DrawUtils2::LineDrawer& drawer,
                      const MapEventInfo* event, bool recentring);

    void SetRestart() override { restart_ = true; }
    bool IsRunning() const override { return running_; }
    void DrawOnMapPaint(DrawUtils2::LineDrawer& drawer, Platform::DeviceContext* canvas,
                        const MapEventInfo& event) override;

    unsigned From() const { return from_; }
    unsigned To() const { return to_; }
    // The last trail point drawn.
    unsigned Drawn() const { return drawn_; }
    // Metres along the trail.
    double Position() const { return position_; }
    double Speed() const { return speed_; }
    // Metres per tick.
    void SetSpeed(double metres) { speed_ = metres; }
    bool IsHidden() const { return hidden_; }
    bool NeedsRestart() const { return restart_; }
    // Whether centring on a new start also brings the map page to front.
    void SetShowMapPage(bool on) { showMapPage_ = on; }

private:
    double Distance(unsigned i) const;
    void DrawMarker(DrawCoordTransformer::BaseDCT& transformer, unsigned i, COLORREF colour,
                    double scale);
    // Keeps the head in the middle half of the map window.
    void FollowHead(const Coord& head, bool recentring);

    const SelectedLineData& line_;
    std::function<void()> tick_;
    unsigned from_ = 0;
    unsigned drawn_ = 0;
    double position_ = 0;
    double speed_ = 5.0;
    unsigned to_ = 0;
    bool running_ = false;
    bool hidden_ = false;
    bool restart_ = true;
    bool recentre_ = false;
    bool showMapPage_ = true;
};

} // namespace Wanderweg
