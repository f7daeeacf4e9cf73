#pragma once
// The map sequence: the maps a user can open, from the relief map through the overview and the
// main map to the edition's aerial photographs and town maps. Each entry is an action of the map
// menu; two tool buttons step through the list. Positions count from 1.

#include "startup/editiondata/KartenfolgeInfo.h"

#include "engine/vaskview32.h"
#include "frame/ModularAction.h"

#include <optional>
#include <string>

// Opens the map of one sequence entry.
class TMapSelectAction : public TModularAction {
    Q_OBJECT
public:
    explicit TMapSelectAction(const Modul::Kartenfolge::Info& info);
    ~TMapSelectAction() override;

    const Modul::Kartenfolge::Info& Info() const { return info_; }

    // The map file unchanged when it is rooted ("\x", "D:x"), else in the map folder.
    std::string GetMapFilePath() const;
    // Opens the map; zoom 0 keeps the zoom, no centre keeps the map's own.
    void Show(double zoom, const std::optional<Coord>& centre, bool showPage);
    // True while the map window shows exactly this map file (letter case counts).
    bool IsCurrent() const;

    // Opens the map centred on the default coordinate, showing the map page.
    void Execute() override;
    void Update() override;

private:
    Modul::Kartenfolge::Info info_;
};

// Steps one entry down (-1) or up (+1) from the open map.
class TMapUpDownAction : public TModularAction {
    Q_OBJECT
public:
    explicit TMapUpDownAction(int step);

    // The entry to open; none below 1 or past the end.
    std::optional<int> Target() const;
    void Execute() override;
    void Update() override;

private:
    int step_;
};

namespace Modul::Kartenfolge {

void AddMapSequenceEntry(const Info& info);
// Puts every entry's action into the map menu and opens entry n (the first past the end).
void RegisterMapSequence(int n);
TMapSelectAction* GetMapSequenceAction(int n);
// False (out unchanged) when there is no entry n.
bool GetMapSequenceInfo(int n, Info& out);
void ExecuteMapSequenceEntry(int n);
// Opens entry n with that zoom and centre; without entry n only sets the zoom of the open map.
void ShowMapSequenceEntry(int n, double zoom, const std::optional<Coord>& centre);
// The first entry whose map is open; 0 when the open map is not in the sequence.
int CurrentMapSequenceIndex();
int MapSequenceCount();

} // namespace Modul::Kartenfolge

namespace Modul::KartenfolgeButtons {
// The tool buttons "Karte zurück" and "Karte vorwärts".
void Create();
} // namespace Modul::KartenfolgeButtons

// Makes sure the coordinate lies in the open map: when it does not, asks once and then opens the
// sequence's maps from the one before the open map down to the relief map until one holds it.
// Texts are Windows-1252; `name` is what the point is called, `phrase` what the user would see.
bool EnsureCoordInShownMap(const Coord& coordinate, const std::string& caption,
                           const std::string& name, const std::string& phrase);
