#pragma once
// The coordinate display: while the mouse moves over the map, the main window's status bar shows
// the cursor position in a chosen plane and a chosen geographic system and the terrain height
// read from the two elevation maps. A menu action opens the dialog that chooses the systems.

#include "map/window/MapEvents.h"

#include "engine/vaskview32.h"
#include "frame/ModularAction.h"

#include <QDialog>
#include <QPointer>

#include <optional>
#include <string>

class QButtonGroup;

namespace Modul {

// What the status bar shows; not kept between runs.
struct CoordDisplaySettings {
    enum Plane { kNoPlane = 0, kGaussKrueger = 1, kUtmED50 = 2, kUtmETRS89 = 3 };
    enum Geographic { kNoGeographic = 0, kDHDN = 1, kED50 = 2, kETRS89 = 3 };
    int plane = kGaussKrueger;
    int geographic = kDHDN;
    // The Gauss-Krueger zone the position is taken in; 0 lets the engine choose.
    int zone = 0;
};

} // namespace Modul

// Appends the angle in degrees, minutes and tenths of seconds, rounded to a tenth of a second,
// with the first letter for values not below 0 and the second for negative ones:
// "9° 30' 00,0\" O" (Windows-1252).
void FormatDMS(std::string& text, double degrees, char positive, char negative);

// The status-bar text for a Gauss-Krueger point (kind 1, its zone as context) and a height in
// decimetres (none: no height part); Windows-1252.
std::string CoordStatusText(const Modul::CoordDisplaySettings& settings, const Coord& gk,
                            std::optional<double> decimetres);

// Shows the cursor position and height in the status bar. The two elevation maps are opened
// when it is constructed and never closed.
class MapCoordListener : public MapEventListener {
public:
    explicit MapCoordListener(const Modul::CoordDisplaySettings& settings);

    void OnMouseMove(MapEventInfo& event) override;
    // The height in decimetres at a point, bilinear between the four pixels around it on
    // "dgm2.vsk", else on "dgm3.vsk" when that one has more of them with data; none when no
    // pixel with a share in the point holds data.
    std::optional<double> GetHeight(const Coord& point) const;

    const Modul::CoordDisplaySettings& Settings() const { return settings_; }
    VSK_MapHandle Dgm2() const { return dgm2_; }
    VSK_MapHandle Dgm3() const { return dgm3_; }

private:
    const Modul::CoordDisplaySettings& settings_;
    VSK_MapHandle dgm2_;
    VSK_MapHandle dgm3_;
};

// "Koordinatenwahl": the plane and the geographic system of the status bar.
class TCoordSelectDialog : public QDialog {
    Q_OBJECT
public:
    TCoordSelectDialog(QWidget* parent, Modul::CoordDisplaySettings& settings);

    void accept() override;

    QButtonGroup* PlaneButtons;
    QButtonGroup* GeographicButtons;

private:
    Modul::CoordDisplaySettings& settings_;
};

// "&Anzeige|(CAT_COORD)|&Koordinaten": runs the dialog modally.
class CoordSelectDlgAction : public TModularAction {
    Q_OBJECT
public:
    explicit CoordSelectDlgAction(Modul::CoordDisplaySettings& settings);
    void Execute() override;

private:
    Modul::CoordDisplaySettings& settings_;
};

namespace Modul {

class ShowCoordAndHeight {
public:
    // Registers the dialog action, builds the geodetic library's registry and puts a new status
    // listener in place of the one an earlier module left.
    ShowCoordAndHeight();
    ~ShowCoordAndHeight();
    ShowCoordAndHeight(const ShowCoordAndHeight&) = delete;
    ShowCoordAndHeight& operator=(const ShowCoordAndHeight&) = delete;

    // Creates the program's module, kept until the process ends.
    static ShowCoordAndHeight* Create();

    CoordDisplaySettings& Settings() { return settings_; }
    CoordSelectDlgAction* Action() const { return action_; }
    // The status listener in place; null when none is.
    static MapCoordListener* Listener();

private:
    CoordDisplaySettings settings_;
    QPointer<CoordSelectDlgAction> action_;
};

} // namespace Modul
