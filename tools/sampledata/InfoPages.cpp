/*
 * Builds the HTML pages and pictures of the information browser in memory and writes them as a
 * file store, along with the topic tree that leads to them. kTopics drives both sides: its entries
 * become stored pages under upper-case paths and records of ATLAS.QDB. The plain InfoPages
 * collects what needs no edition, and the overload adds the pages whose links depend on the start
 * centre. GifImage encodes the logo without a compression library.
 */
#include "InfoPages.h"

#include "MapRenderer.h"

#include "QdbTableWriter.h"
#include "TopInfoTables.h"
#include "tables/DatabaseCodeword.h"

#include <QColor>

#include <cmath>
#include <stdexcept>
#include <string>

namespace SampleData {

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Low byte first, as GIF stores its numbers: 300 becomes 2C 01. Values above 65535 lose their
// upper bits.
void Put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

// The logo of the about page: hills under a sky, 96 x 48 pixels.
std::vector<uint8_t> Logo() {
    constexpr int width = 96, height = 48;
    std::vector<uint8_t> indexes(width * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The back ridge runs between rows 18 and 34, the front one between 31 and 41. They
            // can cross, so the front hill is tested first and covers the back one.
            const double back = 26 + 8 * std::sin(x / 9.0);
            const double front = 36 + 5 * std::sin(x / 5.0 + 2);
            indexes[size_t(y * width + x)] = y >= front ? 3 : y >= back ? 2 : 1;
        }
    return GifImage(width, height, indexes, {0xFFFFFF, 0x9CC8EE, 0x5C9A48, 0x2E6330});
}

// Windows-1252 text, as every page of the data set; the pages declare no character set.
const char* const kNoInfo =
    "<html><head><title>Keine Information</title></head><body>"
    "<p>Zu diesem Eintrag gibt es keine weiteren Informationen.</p>"
    "<p>W\xE4hlen Sie einen anderen Eintrag oder schauen Sie sich die Karte an.</p>"
    "</body></html>";

// The literal is split after \xDC because a hex escape takes in all hex digits that follow, and
// the "be" of the next word would become part of it.
const char* const kAbout = "<html><head><title>\xDC"
                           "ber Talvora</title></head><body>"
                           "<p><img src=\"talvora.gif\" alt=\"Talvora\"></p>"
                           "<h1>Talvora</h1>"
                           "<p>Digitale Topographische Karten 1 : 25.000 &ndash; Version 1.07</p>"
                           "<p>Kartendaten: synthetische Beispieldaten.</p>"
                           "</body></html>";

// The topic pages of the product texts, in the order and nesting of the tree.
struct Topic {
    // Serves as the label in the tree, the page title and the heading.
    const char* text;
    const char* file;
    int level;
    // Null marks a page whose body is built from the edition by MapLinksBody; the plain InfoPages
    // leaves it out.
    const char* body;
};
const Topic kTopics[] = {
    {"Willkommen", "Talvora/willkommen.html", 1,
     "<p>Talvora zeigt die topographischen Karten des Landes vom \xDC"
     "berblick bis in jedes Tal.</p>"},
    {"Die Karten", "Talvora/karten.html", 2,
     "<p>Die Reliefkarte, die \xDC"
     "bersichtskarte und die Karte 1 : 25.000 folgen aufeinander; "
     "Luftbilder und Ortspl\xE4ne erg\xE4nzen sie.</p>"},
    {"Ausflugsziele auf der Karte", "Talvora/kartenlinks.html", 2, nullptr},
    {"Bedienung", "Talvora/bedienung.html", 1,
     "<p>Mit der Maus verschieben Sie die Karte, mit dem Mausrad vergr\xF6\xDF"
     "ern Sie sie.</p>"},
    {"Orte finden", "Talvora/suchen.html", 2,
     "<p>Die Seite \x84Orte\x93 findet jede Ortschaft des Kartenblatts.</p>"},
};

// Changes ASCII letters alone, so the result does not depend on the locale: "Talvora/karten.html"
// becomes "TALVORA/KARTEN.HTML". The tree keeps the spelling of kTopics.
std::string UpperPath(std::string path) {
    for (char& c : path)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return path;
}

std::string Page(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title + "</title></head><body><h2>" + title + "</h2>" + body +
           "</body></html>";
}

// Links that move the map: the main map (third map of the sequence) at its start centre, once at
// the current zoom and once at a set one, and the relief map.
std::string MapLinksBody(const AppInit::EditionData& edition) {
    // Builds map:(entry),(easting),(northing), with `zoom` appended as it stands. An empty `zoom`
    // leaves the current one; a set one must bring its own comma and brackets, as in ",(2)".
    const auto link = [&](int entry, long east, long north, const char* zoom, const char* text) {
        return "<li><a href=\"map:(" + std::to_string(entry) + "),(" + std::to_string(east) +
               "),(" + std::to_string(north) + ")" + zoom + "\">" + text + "</a></li>";
    };
    // StartY is the easting and StartX the northing, the reverse of the usual reading of x and y.
    // The casts drop fractions of a metre.
    const long east = long(edition.StartY), north = long(edition.StartX);
    return "<p>Ein Klick zeigt das Ziel auf der Karte.</p><ul>" +
           link(3, east, north, "", "Zur Kartenmitte") +
           link(3, east + 1500, north - 1000, ",(2)",
                "Zum Aussichtspunkt (vergr\xF6\xDF"
                "ert)") +
           link(1, east, north, "", "Das Land auf der Reliefkarte") + "</ul>";
}

} // namespace

// `indexes` holds the pixels row by row and must have width times height entries, as its length
// alone decides how many pixels are encoded. Both sides must fit into 16 bits.
std::vector<uint8_t> GifImage(int width, int height, const std::vector<uint8_t>& indexes,
                              const std::vector<uint32_t>& rgbColours) {
    std::vector<uint8_t> gif = Bytes("GIF89a");
    Put16(gif, width);
    Put16(gif, height);
    gif.push_back(0xF7); // a colour table of 256 entries
    gif.push_back(0);
    gif.push_back(0);
    // The header promises 256 colours, so missing ones are filled with black and those beyond 256
    // are ignored. 0x9CC8EE is written as 9C C8 EE, red first.
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t rgb = i < rgbColours.size() ? rgbColours[i] : 0;
        gif.push_back(uint8_t(rgb >> 16));
        gif.push_back(uint8_t(rgb >> 8));
        gif.push_back(uint8_t(rgb));
    }
    gif.push_back(0x2C);
    Put16(gif, 0);
    Put16(gif, 0);
    Put16(gif, width);
    Put16(gif, height);
    gif.push_back(0);
    gif.push_back(8); // the smallest code size: codes are 9 bits wide

    // Each pixel is written as its own code; a clear code every 250 pixels keeps the decoder's
    // table, and so the code width, from growing.
    constexpr unsigned clear = 256, end = 257;
    std::vector<uint8_t> codes;
    uint32_t bits = 0;
    int bitCount = 0;
    // Packs 9-bit codes from the lowest bit up. The first clear code, 256, gives a byte 00 and
    // leaves one bit set; a pixel of index 3 then joins it as 7 and gives a byte 07 with two bits
    // left over. At most 7 bits wait between calls, so `bits` cannot overflow.
    const auto put = [&](unsigned code) {
        bits |= code << bitCount;
        bitCount += 9;
        while (bitCount >= 8) {
            codes.push_back(uint8_t(bits));
            bits >>= 8;
            bitCount -= 8;
        }
    };
    // After a clear code the decoder has 258 entries and adds one for each pixel but the first.
    // 250 pixels bring it to 507, short of the 512 at which codes would become 10 bits wide. The
    // clear code at pixel 0 starts the stream with a fresh table.
    for (size_t i = 0; i < indexes.size(); ++i) {
        if (i % 250 == 0)
            put(clear);
        put(indexes[i]);
    }
    put(end);
    // The last bits go out in a byte of their own, filled up with zeros.
    if (bitCount > 0)
        codes.push_back(uint8_t(bits));
    // GIF data travels in blocks led by a length byte, hence the limit of 255: 600 bytes become
    // blocks of 255, 255 and 90. The zero after the loop is the empty block that ends the data.
    for (size_t at = 0; at < codes.size(); at += 255) {
        const size_t size = std::min<size_t>(255, codes.size() - at);
        gif.push_back(uint8_t(size));
        gif.insert(gif.end(), codes.begin() + long(at), codes.begin() + long(at + size));
    }
    gif.push_back(0);
    gif.push_back(0x3B);
    return gif;
}

namespace {

// The legend page: every entry in the colour the maps draw it in.
std::string Legend() {
    std::string page = "<html><head><title>Legende</title></head><body><h2>Legende</h2><table>";
    for (const LegendEntry& entry : TopoLegend())
        page += "<tr><td style=\"background:" + QColor(entry.colour).name().toStdString() +
                ";width:40px;border:1px solid #5a463c\">&nbsp;</td><td>" + entry.caption +
                "</td></tr>";
    return page + "</table></body></html>";
}

} // namespace

std::vector<QdbWriter::StoredFile> InfoPages() {
    std::vector<QdbWriter::StoredFile> pages{
        {"NOINFO.HTML", Bytes(kNoInfo)},
        {"ABOUT/INDEX.HTML", Bytes(kAbout)},
        {"ABOUT/TALVORA.GIF", Logo()},
        {"LEGENDE/LEGENDE_OBEN.HTML", Bytes(Legend())},
    };
    for (const Topic& topic : kTopics)
        if (topic.body)
            pages.push_back({UpperPath(topic.file), Bytes(Page(topic.text, topic.body))});
    // TopInfoPages returns a temporary that lives until the loop ends, so its pages can be moved
    // instead of copied.
    for (QdbWriter::StoredFile& page : TopInfoPages())
        pages.push_back(std::move(page));
    return pages;
}

std::vector<QdbWriter::StoredFile> InfoPages(const AppInit::EditionData& edition) {
    std::vector<QdbWriter::StoredFile> pages = InfoPages();
    for (const Topic& topic : kTopics)
        if (!topic.body)
            pages.push_back(
                {UpperPath(topic.file), Bytes(Page(topic.text, MapLinksBody(edition)))});
    return pages;
}

// The page tables come first; if the tree then fails, they are already in the folder.
void WriteInfoPages(const std::filesystem::path& dataFolder, const AppInit::EditionData& edition) {
    if (!QdbWriter::WriteFileStore(dataFolder, "INFO", InfoPages(edition), {DatabaseCodeword()}))
        throw std::runtime_error("Die Seitentabellen INFO1.QDB und INFO2.QDB lassen sich nicht "
                                 "schreiben");
    QdbWriter::QdbTableWriter tree({{"TEXT", QdbWriter::Text, 60},
                                    {"FILENAME", QdbWriter::Text, 80},
                                    {"EBENE", QdbWriter::Number, 2}});
    // Topics with a null body are listed too, so the store must come from the overload that takes
    // the edition, or the tree would name a page that is not there.
    for (const Topic& topic : kTopics)
        tree.AddRecord({topic.text, topic.file, std::to_string(topic.level)});
    QdbWriter::WriteOptions options{DatabaseCodeword()};
    // The order of the records carries the nesting: a topic of level 2 belongs to the nearest
    // level 1 before it. Sorting by key would part them.
    options.sortByKey = false;
    if (!tree.Write(dataFolder / "ATLAS.QDB", options))
        throw std::runtime_error("Die Tabelle ATLAS.QDB lässt sich nicht schreiben");
}

} // namespace SampleData
