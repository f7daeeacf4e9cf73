/*
 * Fills a test drawing with a fixed set of objects that the writer's tests save and compare. The
 * elements go into the tree in the order of the calls, some in nested folders and the rest at the
 * root, and each lambda sets just the attributes that differ from the defaults. The saved file
 * depends on this order and on these values, so a change here changes the expected bytes and the
 * count of symbols.
 */
#include "OvlTestFiles.h"

#include "draw/model/Painters.h"

namespace OvlTest {

using namespace UD4;

void BuildMixed(QntTest::Drawing& d) {
    QTreeWidgetItem* walk = d.AddFolder("Wanderung");
    d.AddElement(
        std::make_unique<Painter::Line>(),
        [](Attribute::Model& m) {
            m.name = "Weg";
            m.lineWidth = 5;
            m.lineStyle = 1;
            // The line's middle point, in UTM, is the one that does not convert, so it must drop
            // out between two that do.
            m.lineColour = 0x0000FF;
        },
        {GK(5540000, 3500000), Coord{VSK_KIND_UTM, 32, 5540000, 32500000},
         GK(5398765.432, 3612345.678)},
        true, walk);
    QTreeWidgetItem* inner = d.AddFolder(std::nullopt, walk);
    d.AddElement(
        std::make_unique<Painter::Area>(),
        [](Attribute::Model& m) {
            m.fillStyle = 6;
            m.fillColour = 0x00FF00;
            m.lineColour = 0;
        },
        {Wgs84(10.5, 49.25), Wgs84(10.75, 49.25), Wgs84(10.75, 49.5), Wgs84(10.5, 49.5)}, false,
        inner);
    d.AddElement(
        std::make_unique<Painter::Circle>(),
        [](Attribute::Model& m) {
            m.radius = SizeValue{10, false};
            m.lineWidth = 2;
            m.lineColour = 0x808080;
            m.fillStyle = 1;
            m.fillColour = 0xFF0000;
        },
        {Coord{VSK_KIND_BESSEL, 0, 9.0, 50.0}}, true, walk);
    d.AddElement(std::make_unique<Painter::RegularPolygon>(),
                 [](Attribute::Model& m) {
                     m.sideLength = SizeValue{12.5, false};
                     m.lineColour = 0x7F7F7F;
                     m.fillStyle = 7;
                 },
                 {GK(5330000, 3440000)});
    d.AddElement(std::make_unique<Painter::Circle>(),
                 [](Attribute::Model& m) {
                     m.radius = SizeValue{25, true};
                 },
                 {Wgs84(11, 48)});
    d.AddElement(std::make_unique<Painter::IconSymbol>(), [](Attribute::Model&) {},
                 {Wgs84(10, 50)});
    d.AddElement(std::make_unique<Painter::Text>(),
                 [](Attribute::Model& m) {
                     // \xFC is one Windows-1252 byte, and CR LF is the line break inside the text.
                     m.text = "H\xFCtte\r\nam See = 100 %";
                     m.fontName = "Arial";
                     m.fontSize = 12;
                     // Tenths of a degree: 450 is 45 degrees.
                     m.textRotation = 450;
                     m.textBackground = -1;
                 },
                 {GK(5303000, 3503000)});
    // Two points make this one text two symbols in the file.
    d.AddElement(std::make_unique<Painter::Text>(), [](Attribute::Model& m) { m.text = "Rast"; },
                 {Wgs84(10.1, 50.1), Wgs84(10.2, 50.2)});
}

} // namespace OvlTest
