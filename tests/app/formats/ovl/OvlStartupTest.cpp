// The OVL entries of the started program (run under Xvfb) on the sample data set: the sample
// outing named on the command line loads into the drawing page, a file without symbols is
// refused with the page's warning, and a drawing saved as OVL after the format's question.

#include "QntTestTree.h"
#include "SampleDrawingPage.h"
#include "SampleProgram.h"

#include "draw/model/ElementInfo.h"
#include "draw/model/Painter.h"
#include "draw/model/TreeNodes.h"
#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The painters' kinds of the drawing's elements, in tree order.
std::vector<int> Kinds(QTreeWidgetItem* drawing) {
    std::vector<int> kinds;
    for (int i = 0; i < drawing->childCount(); ++i) {
        const UD4::ElementInfo* element = UD4::TreeNodes::GetElement(drawing->child(i));
        kinds.push_back(element && element->GetPainter() ? element->GetPainter()->GetKind() : -1);
    }
    return kinds;
}

} // namespace

TEST(OvlStartup, TheDrawingPageLoadsAndSavesOverlays) {
    SampleProgram program;
    const std::filesystem::path data = program.dir.Path() / "DATEN";
    AppInit::CommandLine = {"Talvora", "-Zeichnen=" + (data / "Ausflug.ovl").string()};
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    TZeichnenV3Frame* page = DrawingPage();
    ASSERT_NE(page, nullptr);
    QTreeWidget* tree = page->Tree;
    ASSERT_EQ(tree->topLevelItemCount(), 2);
    QTreeWidgetItem* outing = tree->topLevelItem(1);
    EXPECT_EQ(outing->text(0).toStdString(), "Ausflug.ovl (" + data.string() + ")");
    // Line, area, square, circle and text, each once.
    EXPECT_EQ(Kinds(outing), (std::vector<int>{4, 1, 5, 2, 6}));
    EXPECT_TRUE(program.prompts.messages.empty());

    // The open dialog offers OVL files after the overlay format's; a file without symbols is
    // refused with the page's warning and leaves no node.
    const std::filesystem::path empty = program.dir.Path() / "leer.ovl";
    std::ofstream(empty, std::ios::binary) << "[Overlay]\r\nSymbols=0\r\n";
    program.prompts.fileAnswers = {
        Platform::FileAnswer{QString::fromStdString(empty.string()), 2, {}}};
    page->btnLoadClick();
    ASSERT_EQ(program.prompts.files.size(), 1u);
    EXPECT_TRUE(program.prompts.files[0].filter.startsWith(
        "Quarnet - Overlays (*.qnt)|*.qnt|Dornier-ASCII-Overlays (*.ovl)|*.ovl"))
        << program.prompts.files[0].filter.toStdString();
    EXPECT_EQ(tree->topLevelItemCount(), 2);
    ASSERT_EQ(program.prompts.messages.size(), 1u);
    EXPECT_EQ(program.prompts.messages[0].icon, Platform::MsgIcon::Warning);
    EXPECT_TRUE(program.prompts.messages[0].text.contains("leer.ovl"));

    // Saving as OVL asks first: No shows the save dialog again, Yes saves the five objects.
    const std::filesystem::path saved = program.dir.Path() / "Kopie";
    const Platform::FileAnswer answer{QString::fromStdString(saved.string()), 2, {}};
    program.prompts.messages.clear();
    program.prompts.fileAnswers = {answer, answer};
    program.prompts.messageAnswers = {Platform::MsgResult::No, Platform::MsgResult::Yes};
    page->btnSaveClick(outing);
    ASSERT_EQ(program.prompts.files.size(), 3u);
    EXPECT_TRUE(program.prompts.files[1].filter.startsWith(
        "Quarnet - Overlay (*.qnt)|*.qnt|Dornier-ASCII-Overlay (*.ovl)|*.ovl"));
    ASSERT_EQ(program.prompts.messages.size(), 2u);
    EXPECT_EQ(program.prompts.messages[0].caption, "Speichern im OVL-Format");
    EXPECT_EQ(program.prompts.messages[1].caption, "Speichern im OVL-Format");
    const std::string file = QntTest::ReadFile(saved.string() + ".ovl");
    EXPECT_NE(file.find("[Overlay]\r\nSymbols=5\r\n"), std::string::npos) << file;
    program.module.reset();
}
