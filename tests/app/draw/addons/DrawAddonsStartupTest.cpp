// The drawing editor's add-ons in Talvora started on the sample data set (run under Xvfb): the
// sample walk loaded through "Overlay laden..." of the main menu, its attached map opened as the
// attribute list opens documents, shown in the picture window.

#include "SampleDrawingPage.h"
#include "SampleProgram.h"

#include "draw/addons/PictureWindowView.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/TreeNodes.h"
#include "draw/page/AttributeDocuments.h"
#include "frame/MainWindow.h"
#include "frame/Paths.h"
#include "map/view/PictureDialog.h"
#include "map/window/VaskWindow.h"
#include "platform/Text.h"

#include <QMenuBar>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

TEST(DrawAddonsStartup, TheSampleWalksMapOpensInThePictureWindow) {
    AppInit::CommandLine = {"Talvora"};
    SampleProgram program;
    // A fatal failure inside Start leaves only Start; the macro ends this test as well.
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    QAction* load =
        TestSupport::MenuAction(program.window->menuMain(), "&Karte", "Overlay &laden...");
    ASSERT_NE(load, nullptr);
    // Saving is only checked to be on offer; it is not triggered.
    EXPECT_NE(
        TestSupport::MenuAction(program.window->menuMain(), "&Karte", "Overlay &speichern..."),
        nullptr);
    const std::filesystem::path data = program.dir.Path() / "DATEN";
    // Queued before the trigger, because the load item asks for its file while trigger() is still
    // running.
    program.prompts.fileAnswers.push_back(
        Platform::FileAnswer{QString::fromStdString((data / "Rundweg.qnt").string()), 1, {}});
    load->trigger();

    TZeichnenV3Frame* page = DrawingPage();
    ASSERT_NE(page, nullptr);
    // Index 0 is the default drawing, index 1 the loaded overlay.
    ASSERT_EQ(page->Tree->topLevelItemCount(), 2);
    const UD4::ElementInfo* walk = nullptr;
    for (QTreeWidgetItem* node : UD4::TreeNodes::Subtree(page->Tree->topLevelItem(1)))
        if (node->text(0) == "Rundweg")
            walk = UD4::TreeNodes::GetElement(node);
    ASSERT_NE(walk, nullptr);
    const UD4::Attribute::Model& model = walk->GetModel();
    // customNames and customValues run in parallel: the position of "Karte" among the names picks
    // its value.
    const auto karte = std::find(model.customNames.begin(), model.customNames.end(), "Karte");
    ASSERT_NE(karte, model.customNames.end());
    const std::string document =
        model.customValues[static_cast<size_t>(karte - model.customNames.begin())];
    // Checked first, so that a missing map file is reported with its name, not as a missing
    // window.
    ASSERT_TRUE(UD4::Attribute::NamesReadableFile(document)) << document;

    UD4::Attribute::OpenDocument(document);
    TPictureDialog* window = PictureWindowView::Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The title shows the document as the attribute stores it, while the picture holds the path
    // resolved from it.
    EXPECT_EQ(window->windowTitle(), Platform::FromAnsi(document));
    EXPECT_EQ(window->Picture->PathName(), Singletons::FileSystemPath(document).string());
    // A failed load could be reported through a message, so the list must be empty.
    EXPECT_TRUE(program.prompts.messages.empty());
    // Ends the drawing module explicitly, ahead of the destruction of program's remaining members.
    program.module.reset();
}

} // namespace
