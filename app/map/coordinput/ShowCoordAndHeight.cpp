/*
 * Builds the status-bar line from the cursor position on each mouse move and lets a dialog change
 * what that line contains. The listener takes the position in Gauss-Krueger, reads a height from
 * two elevation maps and passes both to CoordStatusText, which joins a plane part, a geographic
 * part and a height part, leaving out those that are switched off or can't be computed. Module,
 * action, dialog and listener share one settings object owned by the module, so a choice confirmed
 * in the dialog takes effect at the next mouse move. The text stays in Windows-1252 until it is
 * shown.
 */
#include "ShowCoordAndHeight.h"

#include "elevation/model/DHM.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "map/transid/Transid.h"

#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Text.h"
#include "util/SmallDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace {

// Declared before the module pointer and so destroyed after it at process end: the module's
// destructor still looks at the listener.
std::unique_ptr<MapCoordListener> listener;
std::unique_ptr<Modul::ShowCoordAndHeight> program;

// "%.<decimals>f" with a decimal comma, whatever the locale.
std::string Number(double value, int decimals) {
    std::string text = Platform::FormatFixed(value, decimals);
    if (const size_t point = text.find('.'); point != std::string::npos)
        text[point] = ',';
    return text;
}

// The Gauss-Krueger point converted into another system; none when the conversion fails or
// gives no numbers.
std::optional<Transid::CoordRecord> Converted(const Transid::CoordRecord& source, uint32_t system) {
    Transid::CoordRecord target;
    target.system = system;
    // The finite check also protects FormatDMS, whose cast to an integer is undefined for NaN or
    // infinity.
    if (!Transid::Transform(source, target) || !std::isfinite(target.x) || !std::isfinite(target.y))
        return std::nullopt;
    return target;
}

std::string PlanePart(int plane, const Transid::CoordRecord& gk) {
    using Settings = Modul::CoordDisplaySettings;
    const auto utm = [&](uint32_t system, const char* name) -> std::string {
        const auto utmPoint = Converted(gk, system);
        if (!utmPoint)
            return std::string();
        return std::string(name) + " UTM  E:" + Number(utmPoint->x, 2) +
               " N:" + Number(utmPoint->y, 2);
    };
    switch (plane) {
    case Settings::kGaussKrueger:
        // The source point is already in this system, so it is printed without a conversion. The
        // hex escapes are Windows-1252 bytes; each ends at the next character that isn't a hex
        // digit, which matters when the wording changes.
        return "DHDN Gau\xDF-Kr\xFCger Rechts:" + Number(gk.x, 2) + " Hoch:" + Number(gk.y, 2);
    case Settings::kUtmED50:
        return utm(Transid::UtmED50, "ED50");
    case Settings::kUtmETRS89:
        return utm(Transid::UtmETRS89, "ETRS89");
    default:
        return std::string();
    }
}

std::string GeographicPart(int geographic, const Transid::CoordRecord& gk) {
    static const struct {
        uint32_t system;
        const char* name;
    } systems[] = {{Transid::GeographicDHDN, "DHDN"},
                   {Transid::GeographicED50, "ED50"},
                   {Transid::GeographicETRS89, "ETRS89"}};
    // The setting counts from 1 and the table from 0, so 2 picks systems[1], ED50. The table has
    // to keep the order of the Geographic enum; 0 and values out of range give no text.
    if (geographic < 1 || geographic > 3)
        return std::string();
    const auto& system = systems[geographic - 1];
    const auto point = Converted(gk, system.system);
    if (!point)
        return std::string();
    std::string text = std::string("Geographisch ") + system.name + ":";
    // In a geographic record x is the longitude, hence the east and west letters, and y the
    // latitude.
    FormatDMS(text, point->x, 'O', 'W');
    text += ' ';
    FormatDMS(text, point->y, 'N', 'S');
    return text;
}

// The bilinear height on one elevation map and the number of pixels with data and a share in
// the point.
struct MapHeight {
    std::optional<double> decimetres;
    int pixels = 0;
};

// Weights the four pixels around the point by closeness. With fx = 0.25 and fy = 0.5 the weights
// are 0.375, 0.125, 0.125 and 0.375. A missing map or a failed conversion returns no height and 0
// pixels, so the other map can win in GetHeight.
MapHeight HeightOnMap(VSK_MapHandle map, const Coord& point) {
    MapHeight result;
    Coord pixel{VSK_KIND_MAPPIXEL | VSK_KIND_FLAG_FRACTIONS | VSK_KIND_FLAG_NOCLAMP, map, 0, 0};
    if (!map || !VSK_TransformCoords(&point, &pixel))
        return result;
    // floor rather than a cast, so that the fractions stay in the range from 0 up to 1 for
    // negative pixel positions too.
    const double ix = std::floor(pixel.x);
    const double iy = std::floor(pixel.y);
    const double fx = pixel.x - ix;
    const double fy = pixel.y - iy;
    const struct {
        double dx, dy, weight;
    } corners[] = {
        {0, 0, (1 - fx) * (1 - fy)}, {1, 0, fx * (1 - fy)}, {1, 1, fx * fy}, {0, 1, (1 - fx) * fy}};
    double sum = 0;
    double total = 0;
    for (const auto& corner : corners) {
        // A pixel the point lies on the far side of counts for nothing, data or not.
        if (corner.weight <= 0)
            continue;
        const Coord at{VSK_KIND_MAPPIXEL, map, ix + corner.dx, iy + corner.dy};
        // A sample of 0 counts as no data and is left out of both sums.
        if (const int sample = ReadDHMSample(map, at)) {
            sum += corner.weight * sample;
            total += corner.weight;
            ++result.pixels;
        }
    }
    // Dividing by the weights actually used keeps gaps from pulling the height down. If only the
    // first two corners have data, 1200 and 1240 with weights 0.375 and 0.125, the result is 605 /
    // 0.5 = 1210.
    if (total > 0)
        result.decimetres = sum / total;
    return result;
}

} // namespace

void FormatDMS(std::string& text, double degrees, char positive, char negative) {
    // Counts in tenths of a second, 36000 to a degree, and rounds before splitting, so the seconds
    // can't come out as 60,0: 8.99999 becomes 324000 and reads 9° 00' 00,0\". The sign is taken
    // after rounding, so a tiny negative angle that rounds to 0 gets the positive letter.
    const long long r = static_cast<long long>(std::floor(degrees * 36000 + 0.5));
    const long long n = r < 0 ? -r : r;
    const auto two = [](long long v) { return (v < 10 ? "0" : "") + Platform::FormatInt(v); };
    // For 7.123456 n is 256444, which splits into 7 degrees, 7 minutes, 24 seconds and 4 tenths.
    text += Platform::FormatInt(n / 36000) + "\xB0 " + two(n / 600 % 60) + "' " + two(n / 10 % 60) +
            "," + Platform::FormatInt(n % 10) + "\" " + (r < 0 ? negative : positive);
}

std::string CoordStatusText(const Modul::CoordDisplaySettings& settings, const Coord& gk,
                            std::optional<double> decimetres) {
    Transid::CoordRecord source;
    source.system = Transid::GaussKruegerDHDN;
    source.zone = static_cast<int32_t>(gk.context);
    // Coord keeps the easting in y and the northing in x, the reverse of CoordRecord.
    source.x = gk.y;
    source.y = gk.x;
    std::string text = PlanePart(settings.plane, source);
    if (!text.empty())
        text += "    ";
    if (const std::string geographic = GeographicPart(settings.geographic, source);
        !geographic.empty())
        text += geographic + "    ";
    // A height of exactly 0 is treated like a missing one. 1234 decimetres are shown as 123,4 m.
    if (decimetres && *decimetres != 0)
        text += "H\xF6he: " + Number(*decimetres * 0.1, 1) + " m";
    return text;
}

// Keeps a reference to the settings, not a copy, so their owner has to take this listener out
// before it goes.
MapCoordListener::MapCoordListener(const Modul::CoordDisplaySettings& settings)
    : settings_(settings), dgm2_(OpenDHMFile("dgm2.vsk")), dgm3_(OpenDHMFile("dgm3.vsk")) {}

void MapCoordListener::OnMouseMove(MapEventInfo& event) {
    // The zone setting goes in as the context of the requested point. If the position can't be
    // had, the status bar keeps its last text.
    Coord gk{VSK_KIND_GK, static_cast<DWORD>(settings_.zone), 0, 0};
    if (!event.GetPos(gk))
        return;
    const std::string text = CoordStatusText(settings_, gk, GetHeight(gk));
    if (Modul::Basis* basis = Modul::Basis::Instance())
        if (TMainWindow* window = basis->MainWindow())
            window->sbStatusBar()->showMessage(Platform::FromAnsi(text));
}

std::optional<double> MapCoordListener::GetHeight(const Coord& point) const {
    const MapHeight first = HeightOnMap(dgm2_, point);
    const MapHeight second = HeightOnMap(dgm3_, point);
    // The map with more usable pixels wins, and a tie goes to the first one: 4 against 4 takes
    // dgm2_, 2 against 4 takes dgm3_. When neither has data, the empty height of the first is
    // returned.
    return second.pixels > first.pixels ? second.decimetres : first.decimetres;
}

TCoordSelectDialog::TCoordSelectDialog(QWidget* parent, Modul::CoordDisplaySettings& settings)
    : QDialog(parent, SmallDialog::kFlags), settings_(settings) {
    setWindowTitle(QStringLiteral("Koordinatenwahl"));
    // Creates one box of radio buttons and stores its button group in the member passed by
    // reference. The ids are the values of the settings enums, so accept can copy them back
    // directly. A selected value that matches no id leaves the whole group unchecked.
    const auto group = [this](const QString& title, QButtonGroup*& buttons,
                              std::initializer_list<std::pair<const char*, int>> choices,
                              int selected) {
        auto* box = new QGroupBox(title, this);
        auto* layout = new QVBoxLayout(box);
        buttons = new QButtonGroup(this);
        for (const auto& [caption, id] : choices) {
            auto* radio = new QRadioButton(QString::fromUtf8(caption), box);
            layout->addWidget(radio);
            buttons->addButton(radio, id);
            radio->setChecked(id == selected);
        }
        return box;
    };
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(group(QStringLiteral("verebnete Koordinate"), PlaneButtons,
                           {{"Gauß-Krüger", 1}, {"UTM-ED50", 2}, {"UTM-ETRS89", 3}, {"keine", 0}},
                           settings.plane));
    boxes->addWidget(group(QStringLiteral("geographische Koordinate"), GeographicButtons,
                           {{"DHDN", 1}, {"ED50", 2}, {"ETRS89", 3}, {"keine", 0}},
                           settings.geographic));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
    buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(boxes);
    layout->addWidget(buttons);
    // Ties the dialog to the size its contents ask for, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

// The settings are written here and nowhere else in the dialog, so cancelling leaves them as they
// were. checkedId is -1 when no button is checked; the old value then stays.
void TCoordSelectDialog::accept() {
    if (PlaneButtons->checkedId() >= 0)
        settings_.plane = PlaneButtons->checkedId();
    if (GeographicButtons->checkedId() >= 0)
        settings_.geographic = GeographicButtons->checkedId();
    QDialog::accept();
}

CoordSelectDlgAction::CoordSelectDlgAction(Modul::CoordDisplaySettings& settings)
    : settings_(settings) {
    MenuPath = QStringLiteral("&Anzeige|(CAT_COORD)|&Koordinaten");
}

void CoordSelectDlgAction::Execute() {
    Modul::Basis* basis = Modul::Basis::Instance();
    // The dialog lives on the stack for the length of the modal call. Without a main window it
    // simply has no parent.
    TCoordSelectDialog dialog(basis ? basis->MainWindow() : nullptr, settings_);
    Platform::Prompts().Dialog(dialog);
}

namespace Modul {

ShowCoordAndHeight::ShowCoordAndHeight() {
    action_ = new CoordSelectDlgAction(settings_);
    RegisterModularAction(*action_);
    // Comes before the listener is added, since a mouse move may ask for conversions at once.
    Transid::Init();
    // The map lists the earlier listener until it is taken out; only then may it go.
    if (listener)
        RemoveMapEventListener(listener.get());
    listener = std::make_unique<MapCoordListener>(settings_);
    AddMapEventListener(listener.get());
}

// During a replacement the new module has already installed its own listener. Comparing the
// settings addresses tells whether the current listener belongs to this module; another module's
// listener is left alone.
ShowCoordAndHeight::~ShowCoordAndHeight() {
    // action_ is a QPointer and turns null if the action has been deleted elsewhere, which makes
    // this delete harmless in that case.
    delete action_.data();
    // The listener reads this module's settings.
    if (listener && &listener->Settings() == &settings_) {
        RemoveMapEventListener(listener.get());
        listener.reset();
    }
}

ShowCoordAndHeight* ShowCoordAndHeight::Create() {
    // On a second call the new module's constructor runs first and swaps the listener, then the
    // assignment destroys the old module.
    program = std::make_unique<ShowCoordAndHeight>();
    return program.get();
}

MapCoordListener* ShowCoordAndHeight::Listener() {
    return listener.get();
}

} // namespace Modul
