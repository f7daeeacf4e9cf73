/*
 * Supplies a fixed list of destinations in two forms: as HTML pages for a page store and as
 * records of the table TOPINFO3.QDB. Both TopInfoPages and WriteTopInfoTable read the list from
 * TopInfoObjects, and the object's key ties its page to its record. The first two digits of a key
 * are the number of its category.
 */
#include "TopInfoTables.h"

#include "QdbTableWriter.h"
#include "platform/Numbers.h"
#include "tables/DatabaseCodeword.h"

#include <cmath>
#include <stdexcept>

namespace SampleData {

namespace {

// The categories " 01" ... " 12" in key order (Windows-1252).
const char* const kCategories[] = {"Sehensw\xFCrdigkeiten",  "Burgen und Schl\xF6sser",
                                   "Kirchen und Kl\xF6ster", "Museen",
                                   "Aussichtspunkte",        "Badeseen und B\344der",
                                   "Wanderparkpl\xE4tze",    "Gastst\xE4tten",
                                   "Unterk\xFCnfte",         "Freizeitanlagen",
                                   "Naturdenkm\xE4ler",      "Touristinformation"};

// Meant for 0 to 99: 7 gives "07" and 12 gives "12".
std::string TwoDigits(int n) {
    return std::string(1, char('0' + n / 10)) + char('0' + n % 10);
}

// Copies the bytes unchanged, so the Windows-1252 texts are not converted.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// The texts go into the markup as they stand, so names and short infos have to be free of
// characters such as < and &.
std::string Page(const TopInfoObject& object) {
    return "<html><head><title>" + object.name + "</title></head><body><h1 id=\"titel\">" +
           object.name + "</h1><p>" + object.shortInfo + "</p></body></html>";
}

const char* const kNoInfo =
    "<html><head><title>Keine Information</title></head><body>"
    "<h1 id=\"titel\">Keine Information</h1>"
    "<p>Zu diesem Ausflugsziel gibt es noch keine Beschreibung.</p></body></html>";

} // namespace

const std::vector<TopInfoObject>& TopInfoObjects() {
    // Built on the first call and then shared by reference. The numbers are north before east:
    // 350, -420 lies 350 m north and 420 m west of the start centre. Some umlauts are written in
    // octal because a hexadecimal escape would also swallow a following letter from a to f, as in
    // "K\374che".
    static const std::vector<TopInfoObject> objects{
        {"0101", "Alter Marktbrunnen", "Brunnen von 1580 mit Standbild", 350, -420},
        {"0102", "Rathaus", "Fachwerkbau am Marktplatz", 520, -180},
        {"0201", "Burgruine Falkenstein", "Bergfried mit Aussicht, frei zug\xE4nglich", 2100, 1650},
        {"0202", "Schloss Hohenrain", "Barockschloss mit Park", -1800, 2400},
        {"0301", "St. Michael", "Romanische Basilika", 150, 260},
        {"0302", "Kloster Marienthal", "Zisterzienserkloster mit Klostergarten", -2600, -1900},
        {"0401", "Heimatmuseum", "Handwerk und Trachten der Gegend", 640, 90},
        {"0501", "\xD6lbergturm", "Aussichtsturm, 28 m hoch", 3100, -2500},
        {"0601", "Waldsee", "Naturbadesee mit Liegewiese", -1200, -3100},
        {"0701", "Parkplatz Eichw\xE4ldchen", "Ausgangspunkt der Rundwege", 1400, -2900},
        {"0801", "Gasthaus Zur Linde", "Gutb\xFCrgerliche K\374che, Biergarten", 420, 610},
        {"0901", "Jugendherberge", "128 Betten, am Waldrand", -700, 1800},
        {"0902", "Ferienhof Sonnhalde", "Ferienwohnungen auf dem Bauernhof", -2200, 900, false},
        {"1001", "Minigolfanlage", "18 Bahnen, ge\366ffnet von Mai bis September", -300, -900},
        {"1101", "Tausendj\xE4hrige Eiche", "Stieleiche mit 9 m Stammumfang", 2700, 300},
        {"1201", "Touristinformation am Markt", "Auskunft, Karten und Zimmervermittlung", 480,
         -260},
    };
    return objects;
}

std::vector<QdbWriter::StoredFile> TopInfoPages() {
    // The fallback page goes in first, whatever the objects hold; an object with page set to false
    // is left out below.
    std::vector<QdbWriter::StoredFile> pages{{"TOPINFO/NOINFO.HTML", Bytes(kNoInfo)}};
    for (const TopInfoObject& object : TopInfoObjects())
        if (object.page)
            pages.push_back({"TOPINFO/" + object.key + ".HTML", Bytes(Page(object))});
    return pages;
}

std::filesystem::path WriteTopInfoTable(const std::filesystem::path& dataFolder,
                                        const AppInit::EditionData& edition) {
    // The values passed to AddRecord follow the order of these columns.
    QdbWriter::QdbTableWriter writer({{"INDEX", QdbWriter::Text, 8},
                                      {"NAME", QdbWriter::Text, 40},
                                      {"SHORTINFO", QdbWriter::Text, 80},
                                      {"RE_WERT", QdbWriter::Number, 12, 1},
                                      {"HO_WERT", QdbWriter::Number, 12, 1}});
    // Categories are numbered by their position in kCategories, starting at " 01". Inserting one
    // in the middle would shift the later numbers away from the keys of the objects.
    int number = 0;
    for (const char* category : kCategories)
        writer.AddRecord({" " + TwoDigits(++number), category});
    // StartY is the easting and StartX the northing, so east is added to Y and north to X. "0101"
    // gets StartY - 420 and StartX + 350, with one decimal.
    for (const TopInfoObject& object : TopInfoObjects())
        writer.AddRecord({object.key, object.name, object.shortInfo,
                          Platform::FormatFixed(edition.StartY + object.east, 1),
                          Platform::FormatFixed(edition.StartX + object.north, 1)});
    const std::filesystem::path file = std::filesystem::path("DATEN") / "TOPINFO3.QDB";
    // Only the file name is joined to dataFolder, while the answer starts with DATEN; the two
    // agree when dataFolder is the DATEN folder of the base.
    if (!writer.Write(dataFolder / file.filename(), {DatabaseCodeword()}))
        throw std::runtime_error("Die Tabelle TOPINFO3.QDB lässt sich nicht schreiben");
    return file;
}

} // namespace SampleData
