// The picture dialog: its place below the owner, the size a picture gives it, a file that does
// not open, and the place it keeps beside its owner. Places and the owner's size count with the
// window frames.

#include "map/view/PictureDialog.h"
#include "map/window/VaskWindow.h"

#include "BmpFiles.h"
#include "VskFixture.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>

namespace {

class PictureDialog : public ::testing::Test {
protected:
    // The owner's outer rectangle is (50, 40) to (1250, 940).
    PictureDialog() {
        owner.show();
        owner.resize(QSize(1200, 900) - (owner.frameGeometry().size() - owner.size()));
        owner.move(50, 40);
    }

    std::filesystem::path Picture(int width, int height) {
        VskFixture::MapSpec spec;
        spec.tileWidth = 256;
        spec.tileHeight = 256;
        spec.image = VskFixture::MakeImage(width, height, 8, 3);
        const auto path =
            dir.Path() / ("bild" + std::to_string(width) + "x" + std::to_string(height) + ".vsk");
        EXPECT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(spec).bytes));
        return path;
    }

    // Places the dialog's outer rectangle with that client size.
    static void Place(TPictureDialog& dialog, QPoint topLeft, QSize client) {
        dialog.resize(client);
        dialog.move(topLeft);
    }

    TestSupport::TempDir dir;
    QWidget owner;
};

TEST_F(PictureDialog, OpensAPictureAtItsSizeUpToTwoThirdsOfTheOwner) {
    ASSERT_EQ(owner.frameGeometry(), QRect(50, 40, 1200, 900));
    TPictureDialog dialog(&owner);
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    dialog.show();
    EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(50, 840));
    EXPECT_EQ(dialog.size(), QSize(100, 100));
    const int bottom = dialog.frameGeometry().bottom();

    // At the owner's left edge it stays there; below the free room it keeps its bottom edge.
    ASSERT_TRUE(dialog.ShowFile(Picture(3000, 2000)));
    EXPECT_EQ(dialog.size(), QSize(800, 600));
    EXPECT_EQ(dialog.Picture->size(), QSize(800, 600));
    EXPECT_EQ(dialog.Picture->GetZoomFactor(), 1.0);
    EXPECT_EQ(dialog.frameGeometry().left(), 50);
    EXPECT_EQ(dialog.frameGeometry().bottom(), bottom);

    // A smaller picture shows whole.
    ASSERT_TRUE(dialog.ShowFile(Picture(300, 200)));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
    EXPECT_EQ(dialog.Picture->viewport()->size(), QSize(300, 200));

    // Closing only hides it.
    dialog.close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.Picture->PathName(), Picture(300, 200).string());
}

TEST_F(PictureDialog, KeepsItsPlaceBesideTheOwner) {
    TPictureDialog dialog(&owner);
    dialog.show();
    const QRect o = owner.frameGeometry();
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    // Centred over the owner it stays centred.
    const QSize outer = QSize(600, 500) + frame;
    Place(dialog,
          o.topLeft() + QPoint((o.width() - outer.width()) / 2, (o.height() - outer.height()) / 2),
          QSize(600, 500));
    QRect before = dialog.frameGeometry();
    ASSERT_NEAR(before.center().x(), o.center().x(), 1);
    ASSERT_NEAR(before.center().y(), o.center().y(), 1);
    ASSERT_TRUE(dialog.ShowFile(Picture(300, 200)));
    EXPECT_NEAR(dialog.frameGeometry().center().x(), o.center().x(), 1);
    EXPECT_NEAR(dialog.frameGeometry().center().y(), o.center().y(), 1);

    // Beyond the owner's right edge it keeps its right edge; above its top, its top edge.
    Place(dialog, QPoint(1000, 10), QSize(400, 300));
    before = dialog.frameGeometry();
    ASSERT_TRUE(dialog.ShowFile(Picture(320, 240)));
    EXPECT_EQ(dialog.frameGeometry().right(), before.right());
    EXPECT_EQ(dialog.frameGeometry().top(), before.top());
    EXPECT_EQ(dialog.size(), QSize(320, 240));
}

TEST_F(PictureDialog, ADialogAsLargeAsItsOwnerKeepsItsEdges) {
    TPictureDialog dialog(&owner);
    dialog.show();
    const QSize frame = dialog.frameGeometry().size() - dialog.size();
    Place(dialog, QPoint(150, 100), QSize(1200, 900) - frame);
    ASSERT_EQ(dialog.frameGeometry(), QRect(150, 100, 1200, 900));
    ASSERT_TRUE(dialog.ShowFile(Picture(300, 200)));
    EXPECT_EQ(dialog.frameGeometry().topLeft(), QPoint(150, 100));
    EXPECT_EQ(dialog.size(), QSize(300, 200));
}

TEST_F(PictureDialog, AFileThatDoesNotOpenLeavesTheDialogAsItWas) {
    TPictureDialog dialog(&owner);
    dialog.show();
    const auto shown = Picture(300, 200);
    ASSERT_TRUE(dialog.ShowFile(shown));
    const QRect before = dialog.frameGeometry();
    const auto broken = dir.Path() / "kaputt.vsk";
    std::ofstream(broken) << "keine Karte";
    for (const auto& path : {broken, dir.Path() / "fehlt.vsk"}) {
        SCOPED_TRACE(path.string());
        EXPECT_FALSE(dialog.ShowFile(path));
        EXPECT_EQ(dialog.frameGeometry(), before);
        EXPECT_EQ(dialog.Picture->PathName(), shown.string());
    }
}

} // namespace
