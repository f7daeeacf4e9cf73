/*
 * Keeps the ordered list of maps as checkable menu actions and moves between them. Entries are
 * added first; RegisterMapSequence then registers their actions and opens one. No current position
 * is stored: it is found each time by comparing the map window's path with each entry's path, so
 * stepping and check marks also follow maps opened by other means. Opening an entry goes through
 * Show, which sets the main map and its matching overview map.
 */
#include "Kartenfolge.h"

#include "frame/ModuleResources.h"
#include "frame/Paths.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/MapWindowModule.h"
#include "platform/PromptService.h"
#include "platform/Text.h"

#include <algorithm>
#include <vector>

namespace {

// The sequence in order; every action leaves it when it is destroyed.
std::vector<TMapSelectAction*>& Sequence() {
    static std::vector<TMapSelectAction*> sequence;
    return sequence;
}

std::optional<Coord> DefaultCoord() {
    Coord c{};
    if (const Modul::MapWindow* map = Modul::MapWindow::Instance(); map && map->GetDefaultCoord(c))
        return c;
    return std::nullopt;
}

} // namespace

TMapSelectAction::TMapSelectAction(const Modul::Kartenfolge::Info& info) : info_(info) {
    MenuPath = "&Karte|(CAT_MAPS)|" + Platform::FromAnsi(info_.Caption);
    setCheckable(true);
}

TMapSelectAction::~TMapSelectAction() {
    // Entries behind this one move down a position, so a number obtained earlier may then name
    // another map.
    std::erase(Sequence(), this);
}

std::string TMapSelectAction::GetMapFilePath() const {
    const std::string& file = info_.MapFile;
    // The size tests protect the indexing. An empty name falls through and yields the bare map
    // folder; Update disables such an entry.
    if ((!file.empty() && file[0] == '\\') || (file.size() > 1 && file[1] == ':'))
        return file;
    return Singletons::Paths::Instance().GetMapDir() + file;
}

void TMapSelectAction::Show(double zoom, const std::optional<Coord>& centre, bool showPage) {
    if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->SetMap(GetMapFilePath(), zoom, centre, showPage);
    // NavMap goes over without a folder, because the overview module puts the map folder in front
    // itself.
    if (Interface::Overview* overview = Interface::GetOverview())
        overview->SetMap(info_.NavMap, info_.FrameColor);
}

bool TMapSelectAction::IsCurrent() const {
    Interface::MapWindow* map = Interface::GetMapWindow();
    return map && map->GetMapPath() == GetMapFilePath();
}

void TMapSelectAction::Execute() {
    Show(0, DefaultCoord(), true);
}

void TMapSelectAction::Update() {
    setChecked(IsCurrent());
    setEnabled(!info_.MapFile.empty());
}

TMapUpDownAction::TMapUpDownAction(int step) : step_(step) {}

std::optional<int> TMapUpDownAction::Target() const {
    // An open map outside the sequence counts as 0, so stepping up opens entry 1 and stepping down
    // finds nothing. With five entries and the fifth open, +1 gives 6 and there is no target.
    const int target = Modul::Kartenfolge::CurrentMapSequenceIndex() + step_;
    if (target < 1 || target > Modul::Kartenfolge::MapSequenceCount())
        return std::nullopt;
    return target;
}

void TMapUpDownAction::Execute() {
    // Worked out again here, since the open map may have changed after the last Update.
    if (const auto target = Target())
        Modul::Kartenfolge::ExecuteMapSequenceEntry(*target);
}

void TMapUpDownAction::Update() {
    setEnabled(Target().has_value());
}

namespace Modul::Kartenfolge {

void AddMapSequenceEntry(const Info& info) {
    Sequence().push_back(new TMapSelectAction(info));
}

void RegisterMapSequence(int n) {
    for (TMapSelectAction* action : Sequence())
        RegisterModularAction(*action);
    // The fallback below takes the front entry, which an empty list does not have.
    if (Sequence().empty())
        return;
    TMapSelectAction* action = GetMapSequenceAction(n);
    (action ? action : Sequence().front())->Show(0, DefaultCoord(), false);
}

TMapSelectAction* GetMapSequenceAction(int n) {
    if (n < 1 || n > MapSequenceCount())
        return nullptr;
    return Sequence()[size_t(n - 1)];
}

bool GetMapSequenceInfo(int n, Info& out) {
    const TMapSelectAction* action = GetMapSequenceAction(n);
    if (!action)
        return false;
    out = action->Info();
    return true;
}

void ExecuteMapSequenceEntry(int n) {
    // Qt's trigger() does nothing on a disabled action, so an entry without a map file stays
    // closed once Update has run.
    if (TMapSelectAction* action = GetMapSequenceAction(n))
        action->trigger();
}

void ShowMapSequenceEntry(int n, double zoom, const std::optional<Coord>& centre) {
    if (TMapSelectAction* action = GetMapSequenceAction(n))
        action->Show(zoom, centre, true);
    else if (Interface::MapWindow* map = Interface::GetMapWindow())
        map->SetZoomFactor(zoom, centre);
}

int CurrentMapSequenceIndex() {
    const auto& sequence = Sequence();
    for (size_t i = 0; i < sequence.size(); ++i)
        if (sequence[i]->IsCurrent())
            return int(i + 1);
    return 0;
}

int MapSequenceCount() {
    return int(Sequence().size());
}

} // namespace Modul::Kartenfolge

namespace Modul::KartenfolgeButtons {

void Create() {
    // The first hint is split after its \xFC because a hex escape takes in every hex digit that
    // follows, and the "c" of "ck" is one.
    const struct {
        int step;
        const char* hint;
        const char* key;
    } buttons[] = {{-1,
                    "Karte zur\xFC"
                    "ck",
                    "Modul_KartenfolgeButtons_1"},
                   {+1, "Karte vorw\xE4rts", "Modul_KartenfolgeButtons_2"}};
    for (const auto& b : buttons) {
        auto* action = new TMapUpDownAction(b.step);
        action->SetHint(Platform::FromAnsi(b.hint));
        action->ToolbarCategory = QStringLiteral("MAP_CHANGE");
        SetActionToolbarBitmap(*action, QString::fromLatin1(b.key));
        RegisterModularAction(*action);
    }
}

} // namespace Modul::KartenfolgeButtons

bool EnsureCoordInShownMap(const Coord& coordinate, const std::string& caption,
                           const std::string& name, const std::string& phrase) {
    Interface::MapWindow* map = Interface::GetMapWindow();
    if (!map)
        return false;
    int n = Modul::Kartenfolge::CurrentMapSequenceIndex();
    // Starting one past the end lets the countdown cover the whole sequence: with four maps n is 5
    // and the first one tried is 4. With map 3 open, only 2 and 1 are tried.
    if (n == 0)
        n = Modul::Kartenfolge::MapSequenceCount() + 1;
    bool asked = false;
    for (;;) {
        Coord pixel{};
        pixel.kind = VSK_KIND_CLIENTPIXEL;
        // Only the return value matters here; the pixel is discarded.
        if (map->TransformCoordsEx(coordinate, pixel) == 0)
            return true;
        if (!asked) {
            asked = true;
            const std::string question =
                name + " ist in der aktuellen Karte nicht enthalten.\nWollen Sie " + phrase +
                " auf einer anderen Karte sehen?";
            // Any answer but Yes leaves the open map as it is.
            if (Platform::ShowMessage(Platform::FromAnsi(caption), Platform::FromAnsi(question),
                                      Platform::MsgButtons::YesNo,
                                      Platform::MsgIcon::Question) != Platform::MsgResult::Yes)
                return false;
        }
        // Counting down on every pass ends the loop even when an entry could not be opened. If the
        // first map was open, this is reached right after the question.
        if (--n <= 0) {
            Platform::ShowMessage(
                Platform::FromAnsi(caption),
                Platform::FromAnsi(name + " scheint in keiner Karte enthalten zu sein. Sorry!"),
                Platform::MsgButtons::Ok, Platform::MsgIcon::Information);
            // The map open at the start is not restored; the last one opened stays.
            return false;
        }
        Modul::Kartenfolge::ExecuteMapSequenceEntry(n);
    }
}
