// Map files attached to drawn elements in the shared picture window: which documents the handler
// takes, the window's source for absolute and relative names, and which of several views shows.

#include "DrawAddonsPage.h"

#include "BmpFiles.h"
#include "VskFixture.h"
#include "draw/addons/AttrDocHandlerVsk.h"
#include "draw/addons/PictureWindowView.h"
#include "draw/page/AttributeDocuments.h"
#include "frame/Paths.h"
#include "map/view/PictureDialog.h"
#include "map/window/VaskWindow.h"

#include <QUrl>

#include <fstream>

namespace {

namespace fs = std::filesystem;

class PictureView : public DrawAddonsPage {
protected:
    PictureView() {
        basis.SetBaseFolder(dir.Path());
        fs::create_directories(dir.Path() / "BILDER");
        Modul::ZeichnenV3::AttrDocHandler_VSK::Register();
        previousOpener = UD4::Attribute::DesktopOpener;
        UD4::Attribute::DesktopOpener = [this](const QUrl& url) {
            desktop.push_back(url);
            return true;
        };
    }
    ~PictureView() override {
        UD4::Attribute::DesktopOpener = previousOpener;
        Modul::ZeichnenV3::AttrDocHandler_VSK::View().SetActive(false);
    }

    // A map file of the size; the name as the file system has it.
    std::string Map(const fs::path& relative, int width, int height) {
        VskFixture::MapSpec spec;
        spec.tileWidth = 64;
        spec.tileHeight = 64;
        spec.image = VskFixture::MakeImage(width, height, 8, 3);
        const fs::path path = dir.Path() / relative;
        EXPECT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(spec).bytes));
        return path.string();
    }
    // What the window shows; empty while it is hidden or was never made.
    static std::string Shown() {
        TPictureDialog* window = PictureWindowView::Window();
        return window && window->isVisible() ? window->Picture->PathName() : std::string();
    }

    TestSupport::TempDir dir;
    std::function<bool(const QUrl&)> previousOpener;
    std::vector<QUrl> desktop;
};

TEST_F(PictureView, AttachedMapFilesOpenInThePictureWindow) {
    const std::string map = Map("Karte.VSK", 120, 80);
    UD4::Attribute::OpenDocument(map);
    EXPECT_EQ(Shown(), map);
    EXPECT_EQ(PictureWindowView::Window()->windowTitle(), QString::fromStdString(map));
    EXPECT_TRUE(desktop.empty());

    // Any case of the extension; a map file that does not open hides the window.
    const std::string lower = Map("klein.vsk", 40, 30);
    EXPECT_TRUE(Modul::ZeichnenV3::AttrDocHandler_VSK::Open(lower));
    EXPECT_EQ(Shown(), lower);
    const fs::path broken = dir.Path() / "kaputt.Vsk";
    std::ofstream(broken) << "keine Karte";
    EXPECT_TRUE(Modul::ZeichnenV3::AttrDocHandler_VSK::Open(broken.string()));
    EXPECT_EQ(Shown(), "");

    // A picture named ".tif" is not the handler's: it goes to the desktop.
    const fs::path picture = dir.Path() / "Foto.tif";
    std::ofstream(picture, std::ios::binary) << std::string("II*\0", 4);
    EXPECT_FALSE(Modul::ZeichnenV3::AttrDocHandler_VSK::Open(picture.string()));
    UD4::Attribute::OpenDocument(picture.string());
    ASSERT_EQ(desktop.size(), 1u);
    EXPECT_EQ(desktop[0], QUrl::fromLocalFile(QString::fromStdString(picture.string())));
    EXPECT_EQ(Shown(), "");
}

TEST_F(PictureView, TheViewActivatedLastShows) {
    const std::string first = Map("erste.vsk", 60, 40);
    const std::string second = Map("zweite.vsk", 50, 50);
    PictureWindowView a, b;
    a.SetSource(false, first, "A");
    b.SetSource(false, second, "B");
    EXPECT_EQ(PictureWindowView::Window(), nullptr); // nothing active yet
    a.SetActive(true);
    EXPECT_EQ(Shown(), first);
    b.SetActive(true);
    EXPECT_EQ(Shown(), second);
    EXPECT_TRUE(b.IsShown());
    EXPECT_FALSE(a.IsShown());

    // Refreshing brings a view to the front; a new source of a view not shown changes nothing
    // until then.
    a.Refresh();
    EXPECT_EQ(Shown(), first);
    EXPECT_EQ(PictureWindowView::Window()->windowTitle(), "A");

    // Leaving, the shown view hides the window; a view that goes away leaves the list.
    a.SetActive(false);
    EXPECT_EQ(Shown(), "");
    {
        PictureWindowView c;
        c.SetSource(false, first, "C");
        c.SetActive(true);
        EXPECT_FALSE(b.IsShown());
    }
    EXPECT_TRUE(b.IsShown());
    b.Refresh();
    EXPECT_EQ(Shown(), second);
}

TEST_F(PictureView, RelativeNamesAreInThePictureFolderAndTifNamesOpenTheMapFile) {
    const std::string map = Map(fs::path("BILDER") / "LUFTBILD.VSK", 70, 40);
    PictureWindowView view;
    view.SetActive(true);
    view.SetSource(true, "luftbild.tif", "Luftbild");
    EXPECT_EQ(Shown(), map);
    EXPECT_EQ(PictureWindowView::Window()->windowTitle(), "Luftbild");
    // A relative name does not leave the data set.
    view.SetSource(true, "..\\..\\LUFTBILD.VSK", "fort");
    EXPECT_EQ(Shown(), "");
}

} // namespace
