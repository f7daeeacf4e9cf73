// The drawing page of Talvora started on the sample data set (run under Xvfb): a line and an area
// drawn with the mouse show on the map and in the default drawing, and the drawings named on the
// command line load in order at start-up with the page shown and the drawing function current.

#include "SampleProgram.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "frame/PopupMenu.h"
#include "map/window/MapFunction.h"
#include "map/window/MapWindowInterface.h"

#include <QMenu>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QRgb kMagenta = qRgb(255, 0, 255); // the default line colour
const QRgb kWalkRed = qRgb(0xD0, 0, 0);  // the sample walk's colour

// Pixels of the colour in the 7 x 7 square around the point.
int ColourAround(const QImage& image, QPoint p, QRgb colour) {
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            n += image.valid(p + QPoint(dx, dy)) && image.pixel(p + QPoint(dx, dy)) == colour;
    return n;
}

int ColourCount(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

// The map control's picture once every paint is done.
QImage Grab(QWidget* control) {
    QTest::qWait(50);
    QCoreApplication::processEvents();
    return control->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

TZeichnenV3Frame* Page() {
    Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    return module ? dynamic_cast<TZeichnenV3Frame*>(module->GetFrame()) : nullptr;
}

// Triggers the item of the shared popup with the caption (without its accelerator mark).
bool ChoosePopupItem(const QString& caption) {
    QMenu* popup = GetSharedPopupMenu();
    if (!popup->isVisible())
        return false;
    for (QAction* action : popup->actions())
        if (action->text().remove('&') == caption) {
            popup->hide();
            action->trigger();
            return true;
        }
    return false;
}

} // namespace

TEST(DrawPageStartup, ALineAndAnAreaDrawnWithTheMouseShowOnTheMapAndInTheTree) {
    AppInit::CommandLine = {"Talvora"};
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    ASSERT_NE(module, nullptr);
    module->ShowPage(true);
    TZeichnenV3Frame* page = Page();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(MapFunction::Current(), module->GetMasterFunction());
    Interface::GetMapWindow()->ShowMapPage();
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    ASSERT_NE(control, nullptr);
    const QImage before = Grab(control);

    // A click on the empty map offers the new elements; the clicks after it place the points,
    // all on the small start map of the data set (200 pixels a side at the top left).
    const auto draw = [&](const QString& item, const std::vector<QPoint>& points) {
        QTest::mouseClick(control, Qt::LeftButton, {}, points.front() + QPoint(0, 40));
        ASSERT_TRUE(ChoosePopupItem(item));
        for (const QPoint& p : points)
            QTest::mouseClick(control, Qt::LeftButton, {}, p, 200);
        page->btnFinish->trigger();
    };
    ASSERT_NO_FATAL_FAILURE(draw("Neue Linie", {{20, 20}, {90, 40}, {180, 20}}));
    ASSERT_NO_FATAL_FAILURE(draw("Neue Fläche", {{40, 110}, {160, 110}, {160, 180}, {40, 180}}));

    // Both are nodes of "Neue Zeichnung"...
    QTreeWidgetItem* drawing = page->Tree->topLevelItem(0);
    ASSERT_EQ(drawing->text(0), "Neue Zeichnung");
    ASSERT_EQ(drawing->childCount(), 2);
    UD4::ElementInfo* line = UD4::TreeNodes::GetElement(drawing->child(0));
    UD4::ElementInfo* area = UD4::TreeNodes::GetElement(drawing->child(1));
    ASSERT_TRUE(line && area);
    EXPECT_NE(dynamic_cast<UD4::Painter::Line*>(line->GetPainter()), nullptr);
    EXPECT_NE(dynamic_cast<UD4::Painter::Area*>(area->GetPainter()), nullptr);
    EXPECT_EQ(line->GetPointList()->Count(), 3);
    EXPECT_EQ(area->GetPointList()->Count(), 4);
    EXPECT_EQ(page->EditedElement(), nullptr);

    // ...and show on the map, painted by the draw layer.
    const QImage after = Grab(control);
    for (const QPoint p :
         {QPoint(55, 30), QPoint(135, 30), QPoint(100, 110), QPoint(160, 145), QPoint(40, 145)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_EQ(ColourAround(before, p, kMagenta), 0);
        EXPECT_GT(ColourAround(after, p, kMagenta), 0);
    }
    program.module.reset();
}

TEST(DrawPageStartup, DrawingsOfTheCommandLineLoadInOrder) {
    SampleProgram program;
    const std::filesystem::path data = program.dir.Path() / "DATEN";
    AppInit::CommandLine = {"Talvora", "-Zeichnen=" + (data / "Rundweg.qnt").string(),
                            "-Zeichnen=\"" + (data / "Badesee.qnt").string() + "\""};
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    Modul::ZeichnenV3::Class* module = Modul::ZeichnenV3::Class::Instance();
    ASSERT_NE(module, nullptr);
    EXPECT_TRUE(module->IsPageVisible());
    EXPECT_EQ(MapFunction::Current(), module->GetMasterFunction());
    EXPECT_EQ(AppInit::CommandLine, std::vector<std::string>{"Talvora"});
    TZeichnenV3Frame* page = Page();
    ASSERT_NE(page, nullptr);
    QStringList drawings;
    for (int i = 0; i < page->Tree->topLevelItemCount(); ++i)
        drawings << page->Tree->topLevelItem(i)->text(0);
    const QString folder = QString::fromStdString(data.string());
    EXPECT_EQ(drawings, (QStringList{"Neue Zeichnung", "Rundweg.qnt (" + folder + ")",
                                     "Badesee.qnt (" + folder + ")"}));
    EXPECT_TRUE(program.prompts.messages.empty());

    // The walk shows on the start map.
    Interface::GetMapWindow()->ShowMapPage();
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    ASSERT_NE(control, nullptr);
    EXPECT_GT(ColourCount(Grab(control), kWalkRed), 20);
    program.module.reset();
}
