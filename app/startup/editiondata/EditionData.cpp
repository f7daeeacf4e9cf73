/*
 * Keeps the table of editions and turns a row of it into map-sequence entries. The fixed entries
 * come first, and the last of them, the main map, serves as the template for the catalogue.
 * Callers can take the two parts separately or joined through MapSequenceOf; both ways depend on
 * the main map staying last.
 */
#include "EditionData.h"

namespace AppInit {

namespace {

// The town lists are configuration of the build; their order is the order of the menus.
const std::vector<EditionData>& Editions() {
    // Built once on the first call and never changed, so the pointers from FindEditionData stay
    // valid while the program runs.
    static const std::vector<EditionData> editions{
        {3,
         "Talvora.VSK",
         "CD3_Nav.VSK",
         5556786,
         3408940,
         {"Altenbrunn",  "Birkenau",   "Dornheim",   "Eichstett",  "Falkenried", "Gernsbach",
          "Hainfeld",    "Ilmenbach",  "Jagstdorf",  "Kallenberg", "Lauterbach", "Moosburg",
          "Neuweiler",   "Oberhausen", "Pfalzgrund", "Quellental", "Rosenheide", "Schwarzach",
          "Tannenberg",  "Ulmenhof",   "Vogelsang",  "Wendlingen", "Zellhausen", "Ahornbach",
          "Buchenstein", "Dachsloch",  "Erlenbruch", "Fichtenau",  "Grafenwald", "Hirschhorn",
          "Kirchheide"}},
        {5,
         "Talvora_5.VSK",
         "CD5_Nav.VSK",
         5478242,
         3411325,
         {"Felsbach", "Hohenroth", "Waldmuehl"}},
        {2,
         "Talvora_2.VSK",
         "CD2_Nav.VSK",
         5557264,
         2583036,
         {"Bergfeld", "Kirchlauf", "Lindenhain", "Ostrach", "Steinau", "Talbrunn"}},
        {1,
         "Talvora_1.VSK",
         "CD1_Nav.VSK",
         5613290,
         3425930,
         {"Affolter",    "Bachheim",   "Brunnthal",   "Dietzwald",  "Ebersau",    "Fronhausen",
          "Geisberg",    "Hasloch",    "Holzkirch",   "Kaltental",  "Kreuzberg",  "Langenau",
          "Marbach",     "Mittelried", "Neudorf",     "Oberweiler", "Ottenau",    "Rabenstein",
          "Reichenbach", "Sandhofen",  "Schoenau",    "Seebach",    "Sonnenberg", "Steinbach",
          "Thalheim",    "Unterried",  "Volkersheim", "Waldau",     "Weidenthal", "Wiesbach",
          "Wolfsgrub",   "Zainingen",  "Zwingenberg"}},
    };
    return editions;
}

} // namespace

const EditionData* FindEditionData(int number) {
    for (const EditionData& edition : Editions())
        if (edition.Number == number)
            return &edition;
    return nullptr;
}

std::vector<Modul::Kartenfolge::Info> FixedMapSequence(const std::string& mainMapFile,
                                                       const std::string& navMapFile) {
    // The order is a contract: callers pass back() to CatalogueEntries. The relief and overview
    // maps share one navigation map and offer no layer selection, while the main map has its own
    // and does.
    return {
        {"Reliefkarte\t1 : 1.000.000", "QW_Relief1000.VSK", "Nav_250.VSK", kSequenceFrameColor,
         1000000, 1},
        {"\xDC"
         "bersichtskarte\t1 :    250.000",
         "QZ_UEK_B.VSK", "Nav_250.VSK", kSequenceFrameColor, 250000, 1},
        {"Brix\t1 :      25.000", mainMapFile, navMapFile, kSequenceFrameColor, 25000, 0},
    };
}

std::vector<Modul::Kartenfolge::Info> CatalogueEntries(const Modul::Kartenfolge::Info& mainEntry,
                                                       const std::vector<std::string>& towns) {
    // The copy carries over NavMap and FrameColor; scale and layer flag are set once for the whole
    // catalogue, caption and file anew for each entry.
    Modul::Kartenfolge::Info info = mainEntry;
    info.Scale = 5000;
    info.LayersFlag = 1;
    std::vector<Modul::Kartenfolge::Info> entries;
    // The three towns of edition 5 give 3 + 3 + 1 = 7 entries, starting with "Luftbilder|Felsbach"
    // and "Orthobild\Felsbach.VSK". Without towns just the mosaic remains.
    for (const std::string& town : towns) {
        info.Caption = "Luftbilder|" + town;
        info.MapFile = "Orthobild\\" + town + ".VSK";
        entries.push_back(info);
    }
    for (const std::string& town : towns) {
        // No split is needed after \xE4, since "n" is not a hex digit.
        info.Caption = "Stadtpl\xE4ne|" + town;
        info.MapFile = "Stadtplan\\" + town + ".VSK";
        entries.push_back(info);
    }
    // Aerial pictures around the start centre, joined into one map.
    info.Caption = "Luftbilder|Bildmosaik";
    info.MapFile = "Orthobild\\Mosaik.QMF";
    entries.push_back(info);
    return entries;
}

std::vector<Modul::Kartenfolge::Info> MapSequenceOf(const EditionData& edition) {
    auto entries = FixedMapSequence(edition.MainMapFile, edition.NavMapFile);
    // The template is a reference into entries, which the insert below may reallocate, so the
    // catalogue is finished in its own vector first. Edition 5 ends up with 3 + 7 = 10 entries.
    const auto catalogue = CatalogueEntries(entries.back(), edition.Towns);
    entries.insert(entries.end(), catalogue.begin(), catalogue.end());
    return entries;
}

} // namespace AppInit
