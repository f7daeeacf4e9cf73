/*
 * Converts two typed numbers into a map position and, in the other direction, the map's centre
 * into two numbers. The module object owns the page entry and the marker; its frame factory builds
 * the card, which keeps the chosen system and the values in one record. A click on a system or
 * format stores the choice and runs UpdateLayout, which sets the mode of both fields before a
 * pre-fill may write to them. CenterPosClick reads the fields, converts to Gauss-Krueger and gives
 * the same point to the map and the marker. The card holds a reference to the module, so the
 * module has to outlive it.
 */
#include "KoordEingabe.h"

#include "map/window/MapEvents.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/PointPainter.h"

#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

std::unique_ptr<Modul::KoordEingabe> program;

// Geographic systems carry no projection bits at all, so a zero under the mask is the whole test.
bool IsGeographic(uint32_t id) {
    return (id & Transid::ProjectionMask) == 0;
}

bool IsGaussKrueger(uint32_t id) {
    return (id & Transid::ProjectionMask) == Transid::ProjGaussKrueger;
}

constexpr int kMarkerMilliseconds = 5000;

} // namespace

namespace Modul {

KoordEingabe::KoordEingabe(const std::string& pagePath, BaseDataPageManager* pages)
    : pagePath_(pagePath) {
    page_.side = DataPageInfo::kLeft;
    page_.path = pagePath;
    // The factory captures this module by pointer, so it may run only while the module lives. The
    // card gets the owner as its Qt parent, which deletes it.
    page_.frameFactory = [this](QWidget* owner) -> QWidget* {
        return new TKoordEingabeTabCard(owner, *this);
    };
    if (pages)
        pages->AddPage(page_);
}

KoordEingabe::~KoordEingabe() = default;

KoordEingabe* KoordEingabe::Create(const std::string& pagePath) {
    // The new module is fully built, its page added included, before the assignment destroys the
    // previous one. Pointers from an earlier Create or Instance are invalid after that.
    program = std::make_unique<KoordEingabe>(pagePath, DataPageManager());
    return program.get();
}

KoordEingabe* KoordEingabe::Instance() {
    return program.get();
}

std::string KoordEingabe::GetPagePath() {
    return program ? program->PagePath() : std::string();
}

// The module owns the marker, while the listener list gets a plain pointer. Registration sits
// inside the creation branch, so repeated calls don't add the marker twice.
TimedPointPainter& KoordEingabe::Marker() {
    if (!marker_) {
        marker_ = std::make_unique<TimedPointPainter>();
        AddMapEventListener(marker_.get());
    }
    return *marker_;
}

} // namespace Modul

// The position in this table is the radio button's id, and entry 0 is the system selected at
// start. Reordering the rows moves the buttons and changes that default, but needs no change in
// the click handler.
const std::array<TKoordEingabeTabCard::System, 6> TKoordEingabeTabCard::kSystems = {{
    {"Gauß-Krüger", Transid::GaussKruegerDHDN},
    {"DHDN", Transid::GeographicDHDN},
    {"UTM (ETRS89)", Transid::UtmETRS89},
    {"ETRS89/WGS84/GPS", Transid::GeographicETRS89},
    {"UTM (ED50)", Transid::UtmED50},
    {"ED50", Transid::GeographicED50},
}};

TKoordEingabeTabCard::TKoordEingabeTabCard(QWidget* owner, Modul::KoordEingabe& module)
    : QWidget(owner), module_(module) {
    GroupSystem = new QGroupBox(QStringLiteral("Koordinatensystem"), this);
    SystemButtons = new QButtonGroup(this);
    auto* systemLayout = new QVBoxLayout(GroupSystem);
    for (size_t tag = 0; tag < kSystems.size(); ++tag) {
        auto* radio = new QRadioButton(QString::fromUtf8(kSystems[tag].caption), GroupSystem);
        systemLayout->addWidget(radio);
        SystemButtons->addButton(radio, static_cast<int>(tag));
    }

    GroupGeoFormat = new QGroupBox(QStringLiteral("Eingabeformat für geogr. Koordinaten"), this);
    GeoFormatButtons = new QButtonGroup(this);
    auto* formatLayout = new QVBoxLayout(GroupGeoFormat);
    const struct {
        const char* caption;
        int mode;
    } formats[] = {{"G/M/S", TSingleCoordFrame::kDegMinSec},
                   {"G/M", TSingleCoordFrame::kDegMin},
                   {"G", TSingleCoordFrame::kDegrees}};
    // The button ids are the mode constants themselves, so a click can store its id in geoMode_
    // without a lookup.
    for (const auto& format : formats) {
        auto* radio = new QRadioButton(QString::fromLatin1(format.caption), GroupGeoFormat);
        formatLayout->addWidget(radio);
        GeoFormatButtons->addButton(radio, format.mode);
    }

    FirstCoordFrame = new TSingleCoordFrame(this);
    SecondCoordFrame = new TSingleCoordFrame(this);
    ButtonCenterPos = new QPushButton(QStringLiteral("Karte &positionieren"), this);

    // The group boxes stay centred; the coordinate fields stretch with the page.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(GroupSystem, 0, Qt::AlignHCenter);
    layout->addWidget(GroupGeoFormat, 0, Qt::AlignHCenter);
    layout->addWidget(FirstCoordFrame);
    layout->addWidget(SecondCoordFrame);
    layout->addWidget(ButtonCenterPos, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // The system has to be stored before UpdateLayout runs, since the layout and a pre-fill both
    // read it from the record.
    connect(SystemButtons, &QButtonGroup::idClicked, this, [this](int tag) {
        record_.system = kSystems[static_cast<size_t>(tag)].transidId;
        UpdateLayout();
    });
    connect(GeoFormatButtons, &QButtonGroup::idClicked, this, [this](int mode) {
        geoMode_ = mode;
        UpdateLayout();
    });
    connect(ButtonCenterPos, &QPushButton::clicked, this, [this] { CenterPosClick(); });

    // Called for its side effect: the marker exists and listens to the map before the first point
    // is centred.
    module_.Marker();
    // setChecked doesn't emit idClicked, so the handlers above stay silent here. That is why the
    // record's system is set by hand and UpdateLayout is called explicitly.
    SystemButtons->button(0)->setChecked(true);
    GeoFormatButtons->button(TSingleCoordFrame::kDegMinSec)->setChecked(true);
    record_.system = kSystems[0].transidId;
    UpdateLayout();
}

void TKoordEingabeTabCard::UpdateLayout() {
    const bool geographic = IsGeographic(record_.system);
    GroupGeoFormat->setEnabled(geographic);
    for (QAbstractButton* button : GeoFormatButtons->buttons())
        button->setEnabled(geographic);
    // SetMode keeps the typed text when neither mode nor title changes. Going from UTM (ETRS89) to
    // UTM (ED50) therefore leaves the digits in place to be read in the new system, while going
    // from Gauss-Krueger to UTM clears both fields because the titles differ.
    if (geographic) {
        FirstCoordFrame->SetMode(geoMode_, QStringLiteral("O"));
        SecondCoordFrame->SetMode(geoMode_, QStringLiteral("N"));
    } else if (IsGaussKrueger(record_.system)) {
        FirstCoordFrame->SetMode(TSingleCoordFrame::kPlane, QStringLiteral("RW"));
        SecondCoordFrame->SetMode(TSingleCoordFrame::kPlane, QStringLiteral("HW"));
    } else {
        FirstCoordFrame->SetMode(TSingleCoordFrame::kPlane, QStringLiteral("E"));
        SecondCoordFrame->SetMode(TSingleCoordFrame::kPlane, QStringLiteral("N"));
    }
    // Comes after the mode changes: SetMode may clear the edits, and SetValue splits its number
    // according to the edits that are visible then.
    if (module_.Prefill())
        PrefillFromMapWindow();
}

// From the map's centre: anchor 5 of the map control is the middle of its client area.
void TKoordEingabeTabCard::PrefillFromMapWindow() {
    // Works in three steps, client pixel to Gauss-Krueger to chosen system. If one of them fails
    // the fields keep what they hold.
    Interface::MapWindow* map = Interface::GetMapWindow();
    Coord client{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    if (!map || !map->GetPos(client, 5))
        return;
    Coord gk{VSK_KIND_GK, 0, 0, 0};
    if (!map->TransformCoords(client, gk))
        return;
    Transid::CoordRecord source;
    source.system = Transid::GaussKruegerDHDN;
    source.zone = static_cast<int32_t>(gk.context);
    // The axes are swapped between the two types: Coord has the northing in x and the easting in
    // y, a CoordRecord has the easting in x.
    source.x = gk.y;
    source.y = gk.x;
    // Drops the zone of an earlier conversion, so that it isn't imposed on the new point.
    record_.zone = 0;
    if (!Transid::Transform(source, record_))
        return;
    FirstCoordFrame->SetValue(record_.x);
    SecondCoordFrame->SetValue(record_.y);
}

// Each failure ends the click with a message before the map or the marker is touched. The record
// is filled step by step, though: with a valid first and an invalid second coordinate it already
// holds the new x beside the old y.
void TKoordEingabeTabCard::CenterPosClick() {
    const std::optional<double> first = FirstCoordFrame->ReadValue();
    if (!first)
        return ShowError(QStringLiteral("Ungültige erste Koordinate"));
    record_.x = *first;
    const std::optional<double> second = SecondCoordFrame->ReadValue();
    if (!second)
        return ShowError(QStringLiteral("Ungültige zweite Koordinate"));
    record_.y = *second;
    // The typed easting names its own zone; the zone of the last pre-fill would move a point of
    // a neighbouring zone hundreds of kilometres.
    record_.zone = 0;
    Transid::CoordRecord target;
    target.system = Transid::GaussKruegerDHDN;
    if (!Transid::Transform(record_, target))
        return ShowError(QStringLiteral("Koordinatenumrechnung fehlgeschlagen"));

    // Swaps the axes back to the order of Coord, northing first.
    const Coord point{VSK_KIND_GK, 0, target.y, target.x};
    // Without a map window the centring is skipped, but the marker still gets the point and its
    // display time.
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->SetCenter(point, true);
    TimedPointPainter& marker = module_.Marker();
    marker.SetPoint(point);
    marker.ShowFor(kMarkerMilliseconds);
}

void TKoordEingabeTabCard::ShowError(const QString& text) const {
    // The page path is a narrow string in the ANSI code page and is converted for the caption; the
    // message text is already a QString.
    Platform::ShowMessage(Platform::FromAnsi(module_.PagePath()), text, Platform::MsgButtons::Ok,
                          Platform::MsgIcon::Error);
}
