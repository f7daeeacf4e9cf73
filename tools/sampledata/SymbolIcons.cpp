/*
 * Draws a table of small pictures with QPainter and saves them as BMP files. WriteSymbolIcons goes
 * through the table in order, hands each entry's function a painter on a fresh white image, saves
 * the result under SYMBOLE and collects the relative paths. No painter state passes from one
 * picture to the next, but within a picture the pen, brush and font set by one step hold for the
 * following ones. Some pictures contain letters, and Qt needs a QGuiApplication to exist before it
 * can draw text.
 */
#include "SymbolIcons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <functional>
#include <stdexcept>

namespace SampleData {

namespace {

namespace fs = std::filesystem;

// Every picture is 32 x 32 on white, the colour that drawing treats as transparent (the
// bottom-left pixel), and leaves its border white.
constexpr int kSide = 32;

// These colours are built during static initialisation and read when a picture is drawn, so
// WriteSymbolIcons must not be called from a static initialiser in another source file.
const QColor kBlack(0, 0, 0);
const QColor kRed(200, 20, 20);
const QColor kGreen(30, 130, 40);
const QColor kDarkGreen(20, 90, 30);
const QColor kBlue(30, 70, 200);
const QColor kWater(60, 140, 230);
const QColor kBrown(130, 80, 30);
const QColor kGrey(110, 110, 110);
const QColor kYellow(240, 200, 20);

// The name becomes the file name without its extension, so two entries of one name would write the
// same file twice and list it twice.
struct Icon {
    const char* name; // UTF-8
    std::function<void(QPainter&)> draw;
};

// The plate covers pixels 3 to 28 both ways, which leaves three white pixels on each side. The
// letter is centred in the same rectangle; a size in pixels, unlike one in points, does not depend
// on the image's resolution.
void Sign(QPainter& p, const QColor& colour, const QString& letter) {
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRect(3, 3, 26, 26), 4, 4);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(3, 3, 26, 26), Qt::AlignCenter, letter);
}

// x is the middle of the trunk and y = 28 its foot, so top + width must stay below 28. With top 3
// and width 18 the trunk runs from 21 to 28 and the crown from 3 to 23. The crown is drawn second
// to cover the upper end of the trunk.
void Tree(QPainter& p, int x, int top, int width, const QColor& crown) {
    p.setPen(Qt::NoPen);
    p.setBrush(kBrown);
    p.drawRect(x - 2, top + width, 4, 28 - top - width);
    p.setBrush(crown);
    p.drawEllipse(QRect(x - width / 2, top, width, width + 2));
}

// The outline comes from the pen the caller has set; the brush is changed and stays changed
// afterwards.
void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& fill) {
    p.setBrush(fill);
    p.drawPolygon(QPolygonF({a, b, c}));
}

// The roof reaches two pixels beyond the wall on both sides: 5 to 27 over 7 to 25. Afterwards the
// pen is thin black and the brush red, so a caller that goes on drawing has to set its own.
void Building(QPainter& p, const QColor& wall) {
    p.setPen(QPen(kBlack, 1));
    p.setBrush(wall);
    p.drawRect(7, 15, 18, 13);
    Triangle(p, {5, 15}, {16, 6}, {27, 15}, kRed);
}

// The order here is the order of the returned list. The functions capture nothing, so a new
// picture needs no more than a new entry.
const Icon kIcons[] = {
    {"010Kirche",
     [](QPainter& p) {
         Building(p, Qt::white);
         p.setPen(QPen(kBlack, 2));
         // The post ends at y = 7, just below the ridge at 6, so that the cross stands on the roof
         // without a gap.
         p.drawLine(16, 1, 16, 7);
         p.drawLine(13, 3, 19, 3);
     }},
    {"011Kapelle",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 3));
         p.drawLine(16, 4, 16, 28);
         p.drawLine(9, 11, 23, 11);
     }},
    {"012Friedhof",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 2));
         for (const int x : {9, 23}) {
             p.drawLine(x, 10, x, 26);
             p.drawLine(x - 4, 14, x + 4, 14);
         }
     }},
    {"020Burg",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 1));
         p.setBrush(kGrey);
         p.drawRect(5, 12, 22, 16);
         // Battlements start at x = 5, 11, 17 and 23, four wide with gaps of two; the last one
         // ends at 27, flush with the wall's right edge.
         for (int x = 5; x < 27; x += 6)
             p.drawRect(x, 8, 4, 4);
     }},
    {"021Turm",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 1));
         p.setBrush(kGrey);
         p.drawRect(11, 8, 10, 20);
         Triangle(p, {9, 8}, {16, 2}, {23, 8}, kRed);
     }},
    {"022Ruine",
     [](QPainter& p) {
         p.setPen(QPen(kGrey, 3));
         p.drawLine(6, 28, 6, 12);
         p.drawLine(6, 12, 12, 18);
         p.drawLine(26, 28, 26, 8);
         p.drawLine(6, 28, 26, 28);
     }},
    {"023Denkmal",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 1));
         p.setBrush(kGrey);
         p.drawRect(8, 24, 16, 4);
         p.drawRect(12, 6, 8, 18);
     }},
    {"030Gipfel",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 1));
         Triangle(p, {3, 27}, {16, 4}, {29, 27}, kBrown);
         // The lower corners lie on the slopes of the mountain: at y = 11 its left edge is at 16 -
         // 13 * 7 / 23, about 12, and its right edge at about 20.
         Triangle(p, {12, 11}, {16, 4}, {20, 11}, Qt::white);
     }},
    {"031Aussicht",
     [](QPainter& p) {
         p.setPen(QPen(kBlue, 2));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRect(4, 10, 10, 10));
         p.drawEllipse(QRect(18, 10, 10, 10));
         p.drawLine(14, 15, 18, 15);
     }},
    {"032Höhle",
     [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kGrey);
         // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 and
         // 180 * 16 give the upper half. The centre of this rectangle is at y = 6 + 22 = 28, and
         // that of the opening at 16 + 12 = 28, so both stand on one ground line.
         p.drawPie(QRect(3, 6, 26, 44), 0, 180 * 16);
         p.setBrush(kBlack);
         p.drawPie(QRect(10, 16, 12, 24), 0, 180 * 16);
     }},
    {"033Fotopunkt",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 1));
         p.setBrush(kGrey);
         p.drawRect(4, 10, 24, 16);
         p.drawRect(10, 7, 8, 3);
         p.setBrush(Qt::white);
         p.drawEllipse(QRect(11, 12, 11, 11));
     }},
    {"040Hütte", [](QPainter& p) { Building(p, kBrown); }},
    {"041Gasthaus",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 2));
         p.setBrush(Qt::white);
         p.drawRect(8, 10, 12, 16);
         // Half a turn from six o'clock gives the right half of the ellipse. Its centre is at x =
         // 20, the right edge of the mug, so the handle starts and ends on that edge.
         p.drawArc(QRect(16, 13, 8, 9), -90 * 16, 180 * 16);
     }},
    {"042Zeltplatz",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 1));
         Triangle(p, {3, 27}, {16, 6}, {29, 27}, kGreen);
         Triangle(p, {13, 27}, {16, 18}, {19, 27}, Qt::white);
     }},
    {"043Rastplatz",
     [](QPainter& p) {
         p.setPen(QPen(kBrown, 3));
         p.drawLine(5, 16, 27, 16);
         p.drawLine(8, 16, 8, 27);
         p.drawLine(24, 16, 24, 27);
         p.drawLine(5, 22, 27, 22);
     }},
    {"044Spielplatz",
     [](QPainter& p) {
         p.setPen(QPen(kRed, 2));
         p.drawLine(4, 28, 10, 6);
         p.drawLine(10, 6, 22, 6);
         p.drawLine(22, 6, 28, 28);
         p.setPen(QPen(kBlack, 1));
         p.drawLine(16, 6, 16, 20);
         // No brush has been set in this picture, and a new painter has none, so the seat is an
         // outline. It is centred under the rope at x = 16.
         p.drawRect(13, 20, 6, 2);
     }},
    {"045Schwimmbad",
     [](QPainter& p) {
         p.setPen(QPen(kWater, 2));
         for (int y = 12; y <= 24; y += 6)
             p.drawPolyline(QPolygon({QPoint(4, y), QPoint(10, y - 3), QPoint(16, y),
                                      QPoint(22, y - 3), QPoint(28, y)}));
     }},
    {"050Parkplatz", [](QPainter& p) { Sign(p, kBlue, QStringLiteral("P")); }},
    {"051Haltestelle",
     [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawEllipse(QRect(4, 4, 24, 24));
         p.setBrush(kYellow);
         p.drawEllipse(QRect(7, 7, 18, 18));
         QFont font(QStringLiteral("DejaVu Sans"));
         font.setPixelSize(15);
         font.setBold(true);
         p.setFont(font);
         p.setPen(kGreen);
         p.drawText(QRect(7, 7, 18, 18), Qt::AlignCenter, QStringLiteral("H"));
     }},
    {"052Bahnhof",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 1));
         p.setBrush(kRed);
         p.drawRect(5, 9, 22, 13);
         p.setBrush(Qt::white);
         p.drawRect(8, 12, 5, 5);
         p.drawRect(15, 12, 5, 5);
         p.setBrush(kBlack);
         // The wheels begin at y = 22, the lower edge of the carriage, and stand two pixels in
         // from its ends.
         p.drawEllipse(QRect(7, 22, 5, 5));
         p.drawEllipse(QRect(20, 22, 5, 5));
     }},
    {"053Fähre",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 1));
         p.setBrush(kGrey);
         p.drawPolygon(QPolygon({QPoint(3, 16), QPoint(29, 16), QPoint(25, 23), QPoint(7, 23)}));
         p.setPen(QPen(kWater, 2));
         p.drawLine(2, 26, 30, 26);
     }},
    {"054Brücke",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 2));
         p.setBrush(Qt::NoBrush);
         p.drawLine(2, 13, 30, 13);
         // The rectangle's centre is at y = 24, so the upper half arches from there up to 14,
         // directly under the deck.
         p.drawArc(QRect(6, 14, 20, 20), 0, 180 * 16);
         p.setPen(QPen(kWater, 2));
         p.drawLine(2, 27, 30, 27);
     }},
    {"055Information", [](QPainter& p) { Sign(p, kBlue, QStringLiteral("i")); }},
    {"060Baum", [](QPainter& p) { Tree(p, 16, 3, 18, kGreen); }},
    {"061Wald",
     [](QPainter& p) {
         // The dark tree comes first, because the crowns meet at x = 15 to 16 and the larger one
         // is to lie in front.
         Tree(p, 10, 6, 12, kDarkGreen);
         Tree(p, 22, 3, 14, kGreen);
     }},
    {"062Quelle",
     [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kWater);
         p.drawEllipse(QRect(8, 8, 16, 16));
         p.setBrush(Qt::white);
         p.drawEllipse(QRect(13, 13, 6, 6));
     }},
    {"063Brunnen",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 1));
         p.setBrush(kGrey);
         p.drawRect(6, 18, 20, 10);
         p.setPen(QPen(kWater, 2));
         p.drawLine(16, 6, 16, 18);
         // From 30 degrees over a span of 120 the arc ends at 150, so it is symmetrical about the
         // jet at x = 16.
         p.drawArc(QRect(8, 4, 16, 12), 30 * 16, 120 * 16);
     }},
    {"064Wasserfall",
     [](QPainter& p) {
         p.setPen(QPen(kGrey, 3));
         p.drawLine(4, 6, 14, 6);
         p.setPen(QPen(kWater, 2));
         for (const int x : {12, 16, 20})
             p.drawLine(x, 7, x, 27);
     }},
    {"065See",
     [](QPainter& p) {
         p.setPen(QPen(kBlue, 1));
         p.setBrush(kWater);
         p.drawEllipse(QRect(3, 9, 26, 15));
     }},
    {"070Sendemast",
     [](QPainter& p) {
         p.setPen(QPen(kRed, 2));
         p.drawLine(16, 4, 9, 28);
         p.drawLine(16, 4, 23, 28);
         p.drawLine(12, 18, 20, 18);
         p.setPen(QPen(kBlack, 1));
         p.setBrush(Qt::NoBrush);
         p.drawArc(QRect(8, 0, 16, 10), 20 * 16, 140 * 16);
     }},
    {"071Windrad",
     [](QPainter& p) {
         p.setPen(QPen(kGrey, 2));
         p.drawLine(16, 14, 16, 29);
         p.setPen(QPen(kBlack, 2));
         p.drawLine(16, 14, 16, 3);
         // The lower blades drop 5 over 9 pixels, about 29 degrees below the horizontal, which
         // puts the three blades close to 120 degrees apart.
         p.drawLine(16, 14, 7, 19);
         p.drawLine(16, 14, 25, 19);
     }},
    {"072Gefahr",
     [](QPainter& p) {
         p.setPen(QPen(kRed, 3));
         Triangle(p, {4, 27}, {16, 5}, {28, 27}, Qt::white);
         p.setPen(QPen(kBlack, 3));
         p.drawLine(16, 13, 16, 20);
         p.drawPoint(16, 24);
     }},
    {"080Fahne",
     [](QPainter& p) {
         p.setPen(QPen(kBlack, 2));
         p.drawLine(8, 4, 8, 28);
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         p.drawRect(9, 5, 16, 10);
     }},
    {"081Stern",
     [](QPainter& p) {
         QPainterPath star;
         for (int i = 0; i < 10; ++i) {
             // Ten corners 36 degrees apart alternate between the outer and the inner radius. The
             // -90 puts corner 0 at the top, at (16, 4); corner 1 is at about (19.2, 12.6). The
             // centre is at y = 17, because the lower tips reach only 13 * cos 36 = 10.5 below it.
             const double radius = i % 2 == 0 ? 13 : 5.5;
             const double angle = (i * 36.0 - 90) * 3.14159265358979 / 180;
             const QPointF at(16 + radius * std::cos(angle), 17 + radius * std::sin(angle));
             // Without moveTo the path would start at the origin and draw a stray edge from the
             // picture's corner.
             if (i == 0)
                 star.moveTo(at);
             else
                 star.lineTo(at);
         }
         // Filling would close the shape by itself, but the outline needs this for its last edge.
         star.closeSubpath();
         p.setPen(QPen(kBrown, 1));
         p.setBrush(kYellow);
         p.drawPath(star);
     }},
    {"082Punkt rot",
     [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kRed);
         p.drawEllipse(QRect(9, 9, 14, 14));
     }},
    {"083Punkt blau",
     [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         p.drawEllipse(QRect(9, 9, 14, 14));
     }},
    {"084Ziel",
     [](QPainter& p) {
         p.setPen(QPen(kRed, 2));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRect(5, 5, 22, 22));
         p.drawEllipse(QRect(11, 11, 10, 10));
         p.drawLine(16, 2, 16, 30);
         p.drawLine(2, 16, 30, 16);
     }},
};

} // namespace

// A failure ends the run at that picture; the files saved before it stay in the folder.
std::vector<fs::path> WriteSymbolIcons(const fs::path& base) {
    std::vector<fs::path> written;
    for (const Icon& icon : kIcons) {
        QImage picture(kSide, kSide, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the ground has to be filled before anything is
        // drawn.
        picture.fill(Qt::white);
        {
            // The block ends the painter before the image is saved, so that all drawing is
            // finished by then.
            QPainter painter(&picture);
            icon.draw(painter);
        }
        // The path stays relative for the result and is joined to the base just for saving.
        const fs::path file = fs::path("SYMBOLE") / (std::string(icon.name) + ".bmp");
        if (!picture.save(QString::fromStdString((base / file).string()), "BMP"))
            throw std::runtime_error("Bildsymbol nicht geschrieben: " + file.string());
        written.push_back(file);
    }
    return written;
}

} // namespace SampleData
