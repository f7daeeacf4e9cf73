#pragma once
// The map page: a right-side data page "Karte" whose frame holds the map control. It owns the
// map listeners, the zoom limits and the default coordinate, a Gauss-Krueger point that survives
// map changes and follows centring, zooming, clicks and scrolling.

#include "MapEvents.h"
#include "MapWindowInterface.h"

#include "frame/DataPages.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class BaseDataPageManager;
class TMapTabCard;

namespace Modul {

class MapWindow : public Interface::MapWindow {
public:
    using FrameFunction = std::function<void(TMapTabCard& frame)>;

    // Registers the map page with the page manager (none: the page is never shown).
    explicit MapWindow(BaseDataPageManager* pages);
    ~MapWindow() override;
    // Creates the module on the program's page manager.
    static MapWindow* Create();
    // The module, null before it is created.
    static MapWindow* Instance();

    double MinZoom = 0.125;
    // Applies only while it is greater than 0.
    double MaxZoom = 8.0;
    double DefCoordX = 0; // Gauss-Krueger northing
    double DefCoordY = 0; // Gauss-Krueger easting
    bool DefCoordDynamic = true;

    void EnsureMapFunction() override;
    TVaskWindow* GetVaskWindow() override;
    QWidget* GetMapControl() override;
    TVaskWindow* ShowMapPage() override;
    std::string GetMapPath() override;
    void SetMapPath(const std::string& path, bool showPage) override;
    bool GetPos(Coord& out, int anchor) override;
    void SetCenter(const Coord& center, bool showPage) override;
    double GetZoomFactor() override;
    void SetZoomFactor(double zoom, const std::optional<Coord>& center) override;
    void SetMap(const std::string& path, double zoom, const std::optional<Coord>& center,
                bool showPage) override;
    bool TransformCoords(const Coord& from, Coord& to) override;
    HRESULT TransformCoordsEx(const Coord& from, Coord& to) override;
    void Invalidate() override;

    // Applied to the frame once it exists (at once when it does).
    void AddFrameFactory(FrameFunction function);

    // The default coordinate as kind 1; false while both values are 0.
    bool GetDefaultCoord(Coord& out) const;
    // Converts the coordinate to Gauss-Krueger and stores it; false (nothing stored) for none,
    // a value that is not a number, or a failed conversion.
    bool StoreDefaultCoord(const std::optional<Coord>& coordinate);
    // Scrolling stores the window centre, a button press the pressed point.
    void TrackDefaultCoord(const TMessage& message, const MapEventInfo& event);

    MapEventListeners& Listeners() { return listeners_; }
    void AddMapChangeHandler(NotifyEvent::Method method, void* data);
    void RemoveMapChangeHandler(NotifyEvent::Method method, void* data);

    DataPageInfo& Page() { return page_; }

private:
    // The zoom held within MinZoom ... MaxZoom (MaxZoom only while it is greater than 0).
    double ClampedZoom(double zoom) const;
    // The coordinate as a Gauss-Krueger point (kind 1, context 0).
    std::optional<Coord> ToDefaultCoord(const Coord& coordinate);
    // The coordinate's Gauss-Krueger point taken now, stored after the view changed.
    std::optional<Coord> DefaultCoordBeforeChange(const std::optional<Coord>& coordinate);
    void StoreAfterChange(const std::optional<Coord>& taken);
    QWidget* CreateFrame(QWidget* owner);

    BaseDataPageManager* pages_;
    DataPageInfo page_;
    MapEventListeners listeners_;
    std::unique_ptr<MapChangeListener> mapChange_;
    std::vector<FrameFunction> pendingFrameFunctions_;
    QPointer<TMapTabCard> frame_;
};

} // namespace Modul
