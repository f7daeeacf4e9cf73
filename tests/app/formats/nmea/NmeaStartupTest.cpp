// The NMEA entries of the started program (run under Xvfb) on the sample data set: the sample
// walk named on the command line loads as one line, an XNMEA file as its symbols and lines, and
// files without a position or of the wrong form give the page's warning and no node.

#include "SampleDrawingPage.h"
#include "SampleProgram.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/PointList.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "formats/xml/FileTypes.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace {

int Points(QTreeWidgetItem* node) {
    const UD4::ElementInfo* element = UD4::TreeNodes::GetElement(node);
    return element && element->GetPointList() ? element->GetPointList()->Count() : -1;
}

} // namespace

TEST(NmeaStartup, RecordingsLoadAndFailuresAreReported) {
    SampleProgram program;
    const std::filesystem::path data = program.dir.Path() / "DATEN";
    AppInit::CommandLine = {"Talvora", "-Zeichnen=" + (data / "Spaziergang.nme").string()};
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    TZeichnenV3Frame* page = DrawingPage();
    ASSERT_NE(page, nullptr);
    QTreeWidget* tree = page->Tree;

    // The NMEA loaders come last in the open dialog's filter, after GPX and the shapefiles.
    EXPECT_TRUE(QString::fromStdString(UserDraw::FileLoader::GetFilter())
                    .endsWith("|*.gpx|Shapefiles (*.shp)|*.shp|NMEA-Dateien (*.nme;*.nmea)|"
                              "*.nme;*.nmea|XNMEA-Dateien (*.xnmea)|*.xnmea"))
        << UserDraw::FileLoader::GetFilter();

    // 48 minutes of GGA and RMC every second: one line of 5760 points.
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* walk = tree->topLevelItem(1);
    EXPECT_EQ(walk->text(0).toStdString(), "Spaziergang.nme (" + data.string() + ")");
    ASSERT_EQ(walk->childCount(), 1);
    EXPECT_EQ(Points(walk->child(0)), 5760);
    EXPECT_TRUE(program.prompts.messages.empty());

    // An XNMEA file: a named rest point (a symbol) and the way as a line.
    const std::filesystem::path xnmea = program.dir.Path() / "Rast.XNMEA";
    std::ofstream(xnmea, std::ios::binary)
        << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Quarnet>\r\n"
           "<StartObject ID=\"2\" Type=\"Linie\"/>\r\n<In>\r\n"
           "$GPGGA,093000.00,4916.45,N,01011.12,E,1,09,0.9,400.0,M,47.9,M,,\r\n"
           "$GPGGA,093001.00,4916.46,N,01011.13,E,1,09,0.9,400.0,M,47.9,M,,\r\n</In>\r\n"
           "<StartObject ID=\"1\" Type=\"Punkt\"/><Attributes ID=\"1\"><Attribute Name=\"Name\" "
           "Value=\"Rast\"/><Attribute Name=\"Bank\" Value=\"ja\"/></Attributes>\r\n<In>\r\n"
           "$GPGGA,093002.00,4916.47,N,01011.14,E,1,09,0.9,400.0,M,47.9,M,,\r\n</In>\r\n"
           "</Quarnet>\r\n";
    QTreeWidgetItem* rest = page->LoadDrawingFile(xnmea.string());
    ASSERT_NE(rest, nullptr);
    ASSERT_EQ(rest->childCount(), 2);
    EXPECT_EQ(rest->child(0)->text(0), "Rast");
    EXPECT_EQ(Points(rest->child(0)), 1);
    EXPECT_EQ(Points(rest->child(1)), 2);
    EXPECT_TRUE(program.prompts.messages.empty());

    struct Case {
        const char* name;
        std::string content;
    } cases[] = {
        {"leer.nme", ""},
        {"ohne.nmea", "$GPGGA,,,,,,0,,,,M,,M,,*66\r\n$GPRMC,093000,V,,,,,,,170526,,\r\n"},
        {"leer.xnmea", ""},
        {"wurzel.xnmea", "<quarnet><StartObject ID=\"1\"/></quarnet>"},
        {"abgebrochen.xnmea", "<Quarnet><StartObject ID=\"1\"/><In>\n$GPGGA,0930"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path bad = program.dir.Path() / c.name;
        std::ofstream(bad, std::ios::binary) << c.content;
        program.prompts.messages.clear();
        EXPECT_EQ(page->LoadDrawingFile(bad.string()), nullptr);
        EXPECT_EQ(tree->topLevelItemCount(), 3);
        ASSERT_EQ(program.prompts.messages.size(), 1u);
        EXPECT_EQ(program.prompts.messages[0].icon, Platform::MsgIcon::Warning);
        EXPECT_TRUE(program.prompts.messages[0].text.contains(c.name));
    }
    program.module.reset();
}
