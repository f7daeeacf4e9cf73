// The shapefile entry of the started program (run under Xvfb) on the sample data set: the sample
// paths named on the command line load with the names and attributes chosen in the field dialog,
// which belongs to the main window; files that are no shapefiles or are cut off give the page's
// warning and no node.

#include "SampleDrawingPage.h"
#include "SampleProgram.h"
#include "ShapeLoading.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "frame/MainWindow.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

TEST(ShapeStartup, TheSamplePathsLoadOnTheDrawingPage) {
    SampleProgram program;
    const std::filesystem::path data = program.dir.Path() / "DATEN";
    AppInit::CommandLine = {"Talvora", "-Zeichnen=" + (data / "Wege.shp").string()};
    program.prompts.dialogActions = {ShapeTest::Choose({{"NAME", 1}, {"ART", 2}})};
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    TZeichnenV3Frame* page = DrawingPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(program.prompts.dialogQuestions, 1);
    EXPECT_EQ(ShapeFieldForm().parentWidget(), Modul::Basis::Instance()->MainWindow());

    const std::string loaders = UserDraw::FileLoader::GetFilter();
    EXPECT_LT(loaders.find("|*.gpx"), loaders.find("Shapefiles (*.shp)|*.shp"));
    EXPECT_NE(dynamic_cast<Modul::UserDraw::FileTypes::LoadSHP*>(
                  UserDraw::FileLoader::FindByFileName("WEGE.SHP")),
              nullptr);

    ASSERT_EQ(page->Tree->topLevelItemCount(), 2);
    QTreeWidgetItem* paths = page->Tree->topLevelItem(1);
    EXPECT_EQ(paths->text(0), "Wege.shp (" + QString::fromStdString(data.string()) + ")");
    // The record without a shape keeps the brook path on its own row.
    ASSERT_EQ(ChildTexts(paths), (QStringList{"Waldweg zur Hütte", "Bachpfad „Am Mühlbach“"}));
    EXPECT_EQ(ChildTexts(paths->child(1)),
              (QStringList{"Bachpfad „Am Mühlbach“", "Bachpfad „Am Mühlbach“"}));
    const UD4::ElementInfo* path = UD4::TreeNodes::GetElement(paths->child(0));
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->GetModel().customNames, (std::vector<std::string>{"ART"}));
    EXPECT_EQ(path->GetModel().customValues, (std::vector<std::string>{"Wanderweg"}));
    EXPECT_EQ(path->GetPointList()->Count(), 4);
    EXPECT_TRUE(program.prompts.messages.empty());

    // Files that are no shapefiles, or are cut off within a shape.
    const std::filesystem::path bad = program.dir.Path() / "kaputt.shp";
    std::ifstream in(data / "Wege.shp", std::ios::binary);
    const std::string good(std::istreambuf_iterator<char>(in), {});
    for (const std::string& content :
         {std::string("Nur Text"), std::string(), good.substr(0, 50), good.substr(0, 200)}) {
        std::ofstream(bad, std::ios::binary) << content;
        program.prompts.messages.clear();
        EXPECT_EQ(page->LoadDrawingFile(bad.string()), nullptr);
        EXPECT_EQ(page->Tree->topLevelItemCount(), 2);
        ASSERT_EQ(program.prompts.messages.size(), 1u);
        EXPECT_EQ(program.prompts.messages[0].icon, Platform::MsgIcon::Warning);
        EXPECT_TRUE(program.prompts.messages[0].text.contains("kaputt.shp"));
    }
    program.module.reset();
}
