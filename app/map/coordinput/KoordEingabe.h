#pragma once
// The coordinate-input page: the user picks one of six coordinate systems, types two
// coordinates and centres the map on that point, which is then marked for five seconds.

#include "SingleCoordFrame.h"

#include "frame/DataPages.h"
#include "map/transid/Transid.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class BaseDataPageManager;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class TimedPointPainter;

namespace Modul {

class KoordEingabe {
public:
    // Adds the page on the left side (no page manager: the page is never shown).
    KoordEingabe(const std::string& pagePath, BaseDataPageManager* pages);
    ~KoordEingabe();

    // Creates the module on the program's page manager, replacing an earlier one.
    static KoordEingabe* Create(const std::string& pagePath);
    // The module, null before it is created.
    static KoordEingabe* Instance();
    // The page path of the program's module; the caption of the page's messages.
    static std::string GetPagePath();

    const std::string& PagePath() const { return pagePath_; }
    DataPageInfo& Page() { return page_; }

    // When on, every change of system or input mode fills the fields from the map's centre.
    bool Prefill() const { return prefill_; }
    void SetPrefill(bool on) { prefill_ = on; }

    // The marker of the centred point, created and added to the map listeners on first use.
    TimedPointPainter& Marker();

private:
    std::string pagePath_;
    DataPageInfo page_;
    bool prefill_ = false;
    std::unique_ptr<TimedPointPainter> marker_;
};

} // namespace Modul

class TKoordEingabeTabCard : public QWidget {
    Q_OBJECT
public:
    // One row of the system table; the tag of a radio button indexes it.
    struct System {
        const char* caption; // UTF-8
        uint32_t transidId;
    };
    static const std::array<System, 6> kSystems;

    TKoordEingabeTabCard(QWidget* owner, Modul::KoordEingabe& module);

    // Enables the geographic input modes for a geographic system, gives both fields their mode
    // and titles, and with the pre-fill switch on fills them from the map.
    void UpdateLayout();
    // Writes the map's centre, converted into the chosen system, into the fields.
    void PrefillFromMapWindow();
    // "Karte positionieren": centres the map on the typed point and marks it.
    void CenterPosClick();

    const Transid::CoordRecord& Record() const { return record_; }

    QGroupBox* GroupSystem;
    QGroupBox* GroupGeoFormat;
    QButtonGroup* SystemButtons;
    QButtonGroup* GeoFormatButtons;
    TSingleCoordFrame* FirstCoordFrame;
    TSingleCoordFrame* SecondCoordFrame;
    QPushButton* ButtonCenterPos;

private:
    // An error box captioned with the page path.
    void ShowError(const QString& text) const;

    Modul::KoordEingabe& module_;
    Transid::CoordRecord record_;
    int geoMode_ = TSingleCoordFrame::kDegMinSec;
};
