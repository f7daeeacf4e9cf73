// The height-profile map function on a real map page (offscreen, QTest mouse events): the
// dialog opens with an empty profile, follows the points added, moved and deleted on the map,
// and closing it by its close button or by Escape makes the default map function current.

#include "elevation/profile/DHMDialog.h"
#include "elevation/profile/DHMProfileFunction.h"

#include "draw/ud2/UD2Element.h"
#include "frame/ModuleResources.h"
#include "map/functions/MapFunctionActions.h"
#include "map/functions/MapFunctions.h"
#include "map/measure/DeletePopup.h"

#include "MapPageFixture.h"

#include <QMenu>

#include <gtest/gtest.h>

#include <cmath>

namespace {

class ProfileFunctionTest : public MapPageTest {
protected:
    ~ProfileFunctionTest() override { TUD2_DeletePopup::Shared().Menu->hide(); }

    void Click(QPoint at) { QTest::mouseClick(Control(), Qt::LeftButton, {}, at, 20); }

    // The profile's point as a Gauss-Krueger point of zone 3.
    static Coord ProfilePoint(TDHMDialog& dialog, size_t i) {
        const DHM_Point& p = dialog.Path().Points().at(i);
        const Coord geographic{VSK_KIND_BESSEL, 0, p.x, p.y};
        Coord gk{VSK_KIND_GK, 3, 0, 0};
        EXPECT_TRUE(VSK_TransformCoords(&geographic, &gk));
        return gk;
    }
};

} // namespace

TEST_F(ProfileFunctionTest, TheProfileFollowsTheLineOnTheMap) {
    CenterFunction first; // the default map function
    DHMProfileFunction profile;
    ASSERT_EQ(MapFunction::Default(), &first);
    EXPECT_TRUE(ModuleResources::Cursor("Modul_Function_DHMProfile").has_value());
    ASSERT_TRUE(MapFunction::Activate(&profile));
    TDHMDialog* dialog = profile.Dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Höhenprofil");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->EndsMapFunction());
    EXPECT_TRUE(dialog->Path().Points().empty());

    const QPoint a(100, 100), b(300, 120), c(420, 300);
    for (QPoint p : {a, b, c})
        Click(p);
    ASSERT_EQ(dialog->Path().Points().size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        const QPoint p = std::vector<QPoint>{a, b, c}[i];
        const Coord want = WorldAt(p.x(), p.y());
        const Coord got = ProfilePoint(*dialog, i);
        EXPECT_NEAR(got.x, want.x, 0.01);
        EXPECT_NEAR(got.y, want.y, 0.01);
    }
    // Drawn in fuchsia with a 3-pixel pen.
    QCoreApplication::processEvents();
    const QImage map = Control()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(map.pixel(200, 110), qRgb(255, 0, 255));
    EXPECT_EQ(map.pixel(200, 111), qRgb(255, 0, 255));

    // A vertex dragged elsewhere moves in the profile.
    const QPoint moved = b + QPoint(0, 40);
    Press(b);
    Move(moved);
    Release(moved);
    ASSERT_EQ(dialog->Path().Points().size(), 3u);
    EXPECT_NEAR(ProfilePoint(*dialog, 1).x, WorldAt(moved.x(), moved.y()).x, 0.01);

    // A point deleted through the point popup leaves the profile.
    QTest::mouseClick(Control(), Qt::RightButton, {}, moved);
    TUD2_DeletePopup& popup = TUD2_DeletePopup::Shared();
    ASSERT_TRUE(popup.RemovePoint->isVisible());
    popup.Menu->hide();
    popup.RemovePoint->trigger();
    ASSERT_EQ(dialog->Path().Points().size(), 2u);
    EXPECT_NEAR(ProfilePoint(*dialog, 1).y, WorldAt(c.x(), c.y()).y, 0.01);
    popup.RemoveAll->trigger();
    EXPECT_TRUE(dialog->Path().Points().empty());

    // Closing the dialog, by its button or by Escape, ends the function; each activation starts
    // with an empty line.
    for (const char* how : {"close button", "Escape"}) {
        SCOPED_TRACE(how);
        Click(a);
        ASSERT_EQ(dialog->Path().Points().size(), 1u);
        if (how[0] == 'E')
            QTest::keyClick(dialog, Qt::Key_Escape);
        else
            dialog->close();
        EXPECT_EQ(MapFunction::Current(), &first);
        EXPECT_FALSE(dialog->isVisible());
        ASSERT_TRUE(MapFunction::Activate(&profile));
        EXPECT_EQ(profile.Dialog(), dialog);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(profile.Element()->PointCount(), 0u);
        EXPECT_TRUE(dialog->Path().Points().empty());
    }
    MapFunction::Activate(nullptr);
}

TEST(ProfileModule, CreateRegistersTheAction) {
    Modul::Basis basis;
    Modul::Function_DHMProfile::Create();
    TMapFunctionAction* action = nullptr;
    for (auto* candidate : basis.findChildren<TMapFunctionAction*>())
        if (dynamic_cast<DHMProfileFunction*>(candidate->Function()))
            action = candidate;
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->MenuPath, "&Funktion|&Höhenprofil");
    EXPECT_EQ(action->ToolbarCategory, "CAT_FUNCTION");
    EXPECT_EQ(action->toolTip(), "Höhenprofil");
    EXPECT_FALSE(action->ToolbarBitmap.isNull());
}
