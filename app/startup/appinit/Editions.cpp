/*
 * Finds which data set is present and builds the object that registers its maps, pages and help.
 * LocateData tries folders, then volumes; each try goes through DetectEditionAt, which detects a
 * number and turns it into an edition object. The multi-edition object keeps the result and passes
 * the start-up steps on to it, so LocateData has to succeed before those steps have any effect.
 * How editions differ lies partly in their data row and partly in the class they derive from.
 */
#include "Editions.h"

#include "AppInitModule.h"
#include "CdVolumes.h"

#include "browser/pages/BrowserForwardBack.h"
#include "browser/pages/BrowserPages.h"
#include "frame/Basis.h"
#include "frame/Paths.h"
#include "map/overview/ComparisonMap.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowModule.h"
#include "platform/DataPathResolver.h"
#include "platform/PromptService.h"
#include "platform/Text.h"
#include "topics/landscape/TopInfoBerge.h"
#include "topics/landscape/TopInfoLandschaft.h"
#include "topics/trailpages/TrailModules.h"

#include <fstream>

namespace AppInit {

namespace {

// Dereferences without a check, so only numbers with a row in the edition table may be passed. The
// row lives in a function-local static, which matters because AbstractSingleCD stores just the
// reference.
const EditionData& DataOf(int number) {
    return *FindEditionData(number);
}

bool Readable(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code overload keeps an absent drive or a denied folder from throwing; such a path
    // counts as unreadable. Opening the file afterwards tests read access, which the file type
    // doesn't show.
    if (!std::filesystem::is_regular_file(file, ec))
        return false;
    return std::ifstream(file, std::ios::binary).is_open();
}

// A folder without a trailing separator, so that its parent is the folder above.
std::filesystem::path Trimmed(const std::filesystem::path& folder) {
    std::filesystem::path clean = folder.lexically_normal();
    // "D:\data\" has an empty file name, so its parent "D:\data" is taken. A root such as "D:\"
    // has no relative path and stays as it is.
    if (!clean.has_filename() && clean.has_relative_path())
        clean = clean.parent_path();
    return clean;
}

} // namespace

void AbstractSingleCD::RegisterMapSequence() {
    for (const auto& entry : FixedMapSequence(GetMainMapFile(), GetNavMapFile()))
        Modul::Kartenfolge::AddMapSequenceEntry(entry);
    RegisterCatalogue();
}

void AbstractSingleCD::RegisterCatalogue() {
    // The main map's entry comes last in the fixed sequence, so back() is the template from which
    // the catalogue takes its navigation map and frame colour.
    const auto fixed = FixedMapSequence(GetMainMapFile(), GetNavMapFile());
    for (const auto& entry : CatalogueEntries(fixed.back(), data_.Towns))
        Modul::Kartenfolge::AddMapSequenceEntry(entry);
}

void AbstractSingleCD::SetStartCenter() {
    // Without a map window the start centre is dropped silently, so the window has to exist before
    // this step.
    if (Modul::MapWindow* map = Modul::MapWindow::Instance()) {
        map->DefCoordX = data_.StartX;
        map->DefCoordY = data_.StartY;
    }
}

void AbstractSingleCD::RegisterComparisonMaps() {
    using namespace Modul::ComparisonMap;
    AddComparisonMap({"Reliefkarte 1 : 1.000.000", "QW_Relief1000.VSK"});
    // The literal is split after \xDC because the following "be" are hex digits and would be read
    // as part of the escape.
    AddComparisonMap({"\xDC"
                      "bersichtskarte 1 : 250.000",
                      "QZ_UEK_B.vsk"});
    AddComparisonMap({"Brix  1 : 25.000", GetMainMapFile()});
    Settings& settings = State();
    settings.PagePath = "\xDC"
                        "bersicht|Kartenvergleich";
    settings.EvenSplit = true;
    settings.ShowMapPage = true;
    settings.SizeAllCursor = true;
    Create();
}

// The number selects the data row, the base class the start-up steps. CD1 and CD2 get the NachCD3
// steps through NachCD5, but not the boundary stones, which CD5 alone overrides.
CD3::CD3() : AbstractSingleCD(DataOf(3)) {}
CD5::CD5() : NachCD3(DataOf(5)) {}
CD1::CD1() : NachCD5(DataOf(1)) {}
CD2::CD2() : NachCD5(DataOf(2)) {}

void AbstractMultiCD::RegisterMapSequence() {
    if (edition_)
        edition_->RegisterMapSequence();
}
void AbstractMultiCD::SetStartCenter() {
    if (edition_)
        edition_->SetStartCenter();
}
void AbstractMultiCD::AddBrowserForwardBack() {
    if (edition_)
        edition_->AddBrowserForwardBack();
}
void AbstractMultiCD::AddRescuePoints() {
    if (edition_)
        edition_->AddRescuePoints();
}
void AbstractMultiCD::AddBoundaryStones() {
    if (edition_)
        edition_->AddBoundaryStones();
}
void AbstractMultiCD::AddCycleTrails() {
    if (edition_)
        edition_->AddCycleTrails();
}
void AbstractMultiCD::RegisterComparisonMaps() {
    if (edition_)
        edition_->RegisterComparisonMaps();
}
void AbstractMultiCD::AddHelp() {
    if (edition_)
        edition_->AddHelp();
}

AbstractSingleCD* UpdateCD::LocateData() {
    Modul::Basis& basis = *Modul::Basis::Instance();
    // The base folder and every folder above it.
    for (std::filesystem::path folder = Trimmed(basis.BaseFolder());;) {
        if (auto edition = DetectEditionAt(folder)) {
            basis.SetBaseFolder(folder);
            SetEdition(std::move(edition));
            return Edition();
        }
        const std::filesystem::path parent = folder.parent_path();
        // The parent of a root is the root itself, and that of a one-part relative path is empty;
        // either ends the climb. From "D:\a\b" the folders tried are "D:\a\b", "D:\a" and "D:\".
        if (parent.empty() || parent == folder)
            break;
        folder = parent;
    }
    // Then the CD volumes, first listed first, asking for a CD until one holds a data set.
    for (;;) {
        // The volumes are asked for again in each round, after the user has confirmed the message.
        for (const std::filesystem::path& listed : CdVolumes().Volumes()) {
            const std::filesystem::path volume = Trimmed(listed);
            if (auto edition = DetectEditionAt(volume)) {
                basis.SetBaseFolder(volume);
                // Built from the base path, so it has to follow SetBaseFolder. The search through
                // the parent folders above leaves HelpBaseDir untouched.
                Singletons::HelpBaseDir = basis.BasePath() + "PROGRAMM\\";
                SetEdition(std::move(edition));
                return Edition();
            }
        }
        const Platform::MsgResult answer = Platform::ShowMessage(
            Platform::FromAnsi(basis.GetAppTitle()),
            QStringLiteral("Bitte legen Sie eine der \"Talvora\"-CD-ROMs ein!"),
            Platform::MsgButtons::OkCancel, Platform::MsgIcon::Warning);
        // Closing the message in any way other than OK counts as a cancel; the caller must then
        // expect null.
        if (answer != Platform::MsgResult::Ok) {
            basis.Terminate();
            return nullptr;
        }
    }
}

int DetectEdition(const std::filesystem::path& folder) {
    const Platform::DataPathResolver resolver(folder);
    // The first readable main map wins, so a folder holding the maps of editions 5 and 1 is
    // reported as 5.
    for (const int number : kEditionNumbers) {
        const auto file = resolver.Resolve("KARTEN\\" + FindEditionData(number)->MainMapFile);
        if (file && Readable(*file))
            return number;
    }
    return 0;
}

std::unique_ptr<AbstractSingleCD> CreateEdition(int number) {
    // Needs a case for each number in kEditionNumbers: a detected number without one gives null,
    // and LocateData would pass over that folder as if it were empty.
    switch (number) {
    case 1:
        return std::make_unique<CD1>();
    case 2:
        return std::make_unique<CD2>();
    case 3:
        return std::make_unique<CD3>();
    case 5:
        return std::make_unique<CD5>();
    default:
        return nullptr;
    }
}

std::unique_ptr<AbstractSingleCD> DetectEditionAt(const std::filesystem::path& folder) {
    // A detection result of 0 reaches the default branch of CreateEdition, so "no data set"
    // arrives as a null pointer.
    return CreateEdition(DetectEdition(folder));
}

void CD3::AddHelp() {
    Modul::Help_HelpHTML::Create();
}

void NachCD3::AddHelp() {
    Modul::Help_HelpCHM::Create();
}

void NachCD3::AddRescuePoints() {
    Modul::Daten_Rettungspunkte::Create("Talvora|Rettungspunkte");
}

void NachCD3::AddCycleTrails() {
    Modul::Radwanderweg::Create("Freizeit|z$Radwanderwege");
    Modul::Radwanderweg_Online::Create(TrailOnlineBase());
    Modul::Radwanderweg::SaveAsZeichnen::Create();
}

void CD5::AddBoundaryStones() {
    Modul::Daten_Rittersteine::Create("Landschaft|Rittersteine");
}

void NachCD5::AddBrowserForwardBack() {
    Modul::Browser_AddForwardBack::Create();
}

} // namespace AppInit
