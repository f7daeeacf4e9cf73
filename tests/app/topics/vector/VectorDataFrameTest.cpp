// The page of vector drawings over a fixture file store with a drawing, one that does not read
// and an empty one, driven by QTest clicks: node texts, switching on and off, showing and
// hiding, hints of switched-on drawings whether shown or not, painting of the shown ones,
// centring on a double click, and the element search whose list clicks single out an element.

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "NullMapWindow.h"
#include "QdbFileStoreWriter.h"
#include "draw/addons/ObjSearchForm.h"
#include "draw/model/ElementInfo.h"
#include "map/window/MapEvents.h"
#include "platform/DeviceContext.h"
#include "tables/DatabaseCodeword.h"
#include "topics/vector/VectorDataSelectFrame.h"

#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

constexpr double kLeft = 3400000, kTop = 5486000, kMetres = 20;

// Gauss-Krueger zone 3 onto client pixels, 20 m a pixel; remembers where it was centred and
// how often it was asked to repaint.
class GridMapWindow : public NullMapWindow {
public:
    bool TransformCoords(const Coord& from, Coord& to) override {
        if (from.kind == VSK_KIND_GK && (to.kind & ~0x30u) == VSK_KIND_CLIENTPIXEL) {
            to = Coord{to.kind, 0, (from.y - kLeft) / kMetres, (kTop - from.x) / kMetres};
            return true;
        }
        if ((from.kind & ~0x30u) == VSK_KIND_CLIENTPIXEL && to.kind == VSK_KIND_GK) {
            to = Coord{VSK_KIND_GK, 3, kTop - from.y * kMetres, kLeft + from.x * kMetres};
            return true;
        }
        return false;
    }
    void SetCenter(const Coord& center, bool) override { centre = center; }
    void Invalidate() override { ++repaints; }

    std::optional<Coord> centre;
    int repaints = 0;
};

// A paint or mouse event of the map at a client pixel, painting on an image.
class ImageEvent : public MapEventInfo {
public:
    ImageEvent(QImage& image, QPoint at) : dc_(image) {
        handler = Handler::Paint;
        canvas = &dc_;
        position = Coord{VSK_KIND_CLIENTPIXEL, 0, double(at.x()), double(at.y())};
    }

private:
    Platform::ImageDeviceContext dc_;
};

std::vector<uint8_t> Overlay(const std::string& content) {
    const std::string text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<Quarnet "
                             "Type=\"Overlay\" Version=\"2.0\">" +
                             content + "</Quarnet>\n";
    return {text.begin(), text.end()};
}

// The way from pixel (200, 300) to (300, 300), and a field path from (200, 350) to (300, 350).
const std::string kWay =
    "<Folder Name=\"Wege\"><LineArea Name=\"Talweg\"><LineData Width=\"5\" Style=\"0\" "
    "Color=\"#D00000\"/><Points><Point Type=\"1\" SubType=\"3\" X=\"5480000.0\" "
    "Y=\"3404000.0\"/><Point Type=\"1\" SubType=\"3\" X=\"5480000.0\" "
    "Y=\"3406000.0\"/></Points></LineArea><LineArea Name=\"Feldweg\"><LineData Width=\"5\" "
    "Style=\"0\" Color=\"#00D000\"/><Points><Point Type=\"1\" SubType=\"3\" "
    "X=\"5479000.0\" Y=\"3404000.0\"/><Point Type=\"1\" SubType=\"3\" X=\"5479000.0\" "
    "Y=\"3406000.0\"/></Points></LineArea></Folder>";

class VectorDataFrameTest : public ::testing::Test {
protected:
    VectorDataFrameTest() {
        EXPECT_TRUE(QdbWriter::WriteFileStore(
            dir.Path(), "VEKTOR",
            // The store lists them in the order of their names.
            {{"01_Wege.qnt", Overlay(kWay)},
             {"02_Alt_Kaputt.qnt", Overlay("<Folder Name=\"x\"><LineArea")},
             {"Leer.qnt", Overlay("")}},
            {DatabaseCodeword()}));
        holder.resize(300, 400);
        frame = new TVectorDataSelectFrame(&holder, dir.Path());
        frame->resize(300, 400);
        holder.show();
        QCoreApplication::processEvents();
    }

    QTreeWidgetItem* Node(int i) const { return frame->Tree->topLevelItem(i); }
    QWidget* Viewport() const { return frame->Tree->viewport(); }
    void ClickState(int i) {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, frame->Tree->StateRect(Node(i)).center());
    }
    void ClickPicture(int i) {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {},
                          frame->Tree->PictureRect(Node(i)).center());
    }
    // On the node's text, right of its picture.
    QPoint TextPoint(int i) const {
        return QPoint(frame->Tree->PictureRect(Node(i)).right() + 12,
                      frame->Tree->visualItemRect(Node(i)).center().y());
    }
    void DoubleClick(int i) {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, TextPoint(i));
        QTest::mouseDClick(Viewport(), Qt::LeftButton, {}, TextPoint(i));
    }
    // The hint of the page's layer at a pixel; none when it answers none.
    std::optional<QString> Hint(QPoint at) {
        QImage image(400, 400, QImage::Format_RGB32);
        ImageEvent event(image, at);
        QString hint;
        if (!frame->Layer().HintAtEvent(event, hint))
            return std::nullopt;
        return hint;
    }
    // The layer's paint.
    QImage Painted() {
        QImage image(400, 400, QImage::Format_RGB32);
        image.fill(Qt::white);
        ImageEvent event(image, QPoint());
        frame->Layer().OnPaint(event);
        return image;
    }
    // Red pixels the layer paints on the way's middle.
    bool WayPainted() { return Painted().pixel(250, 300) == qRgb(0xD0, 0, 0); }
    bool FieldPathPainted() { return Painted().pixel(250, 350) == qRgb(0, 0xD0, 0); }

    TestSupport::TempDir dir;
    GridMapWindow map;
    QWidget holder;
    TVectorDataSelectFrame* frame;
};

TEST_F(VectorDataFrameTest, NodesShowTheStoredFilesSwitchedOffAndHidden) {
    ASSERT_EQ(frame->Tree->topLevelItemCount(), 3);
    EXPECT_EQ(Node(0)->text(0), "Wege");
    EXPECT_EQ(Node(1)->text(0), "Alt_Kaputt");
    EXPECT_EQ(Node(2)->text(0), "Leer");
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TVectorDataSelectFrame::State(Node(i)), TVectorDataSelectFrame::kOff);
        EXPECT_EQ(TVectorDataSelectFrame::Visibility(Node(i)), TVectorDataSelectFrame::kHidden);
        EXPECT_EQ(frame->NodeData(Node(i)), nullptr);
        // Qt must not toggle the box itself.
        EXPECT_FALSE(Node(i)->flags() & Qt::ItemIsUserCheckable);
    }
    EXPECT_FALSE(frame->btnSearch->isEnabled());
}

TEST_F(VectorDataFrameTest, TheBoxLoadsAndSwitchesThePictureShowsAndHides) {
    ClickState(0);
    EXPECT_EQ(TVectorDataSelectFrame::State(Node(0)), TVectorDataSelectFrame::kOn);
    EXPECT_EQ(TVectorDataSelectFrame::Visibility(Node(0)), TVectorDataSelectFrame::kHidden);
    ASSERT_NE(frame->NodeData(Node(0)), nullptr);
    ASSERT_NE(frame->NodeData(Node(0))->Drawing(), nullptr);
    EXPECT_EQ(map.repaints, 0);
    // Switched on but hidden: hints, no paint.
    EXPECT_EQ(Hint(QPoint(250, 300)), QString("Talweg"));
    EXPECT_EQ(Hint(QPoint(250, 390)), std::nullopt);
    EXPECT_FALSE(WayPainted());

    ClickPicture(0);
    EXPECT_EQ(TVectorDataSelectFrame::Visibility(Node(0)), TVectorDataSelectFrame::kVisible);
    EXPECT_EQ(map.repaints, 1);
    EXPECT_TRUE(WayPainted());

    // Off again: hidden as well, no hint; the drawing stays loaded.
    Modul::VectorData::Node* loaded = frame->NodeData(Node(0));
    ClickState(0);
    EXPECT_EQ(TVectorDataSelectFrame::State(Node(0)), TVectorDataSelectFrame::kOff);
    EXPECT_EQ(TVectorDataSelectFrame::Visibility(Node(0)), TVectorDataSelectFrame::kHidden);
    EXPECT_EQ(map.repaints, 2);
    EXPECT_EQ(Hint(QPoint(250, 300)), std::nullopt);
    EXPECT_FALSE(WayPainted());
    EXPECT_EQ(frame->NodeData(Node(0)), loaded);

    // Showing switches on.
    ClickPicture(0);
    EXPECT_EQ(TVectorDataSelectFrame::State(Node(0)), TVectorDataSelectFrame::kOn);
    EXPECT_TRUE(WayPainted());
    ClickPicture(0);
    EXPECT_EQ(TVectorDataSelectFrame::State(Node(0)), TVectorDataSelectFrame::kOn);
    EXPECT_FALSE(WayPainted());
    EXPECT_EQ(Hint(QPoint(250, 300)), QString("Talweg"));
}

TEST_F(VectorDataFrameTest, ADoubleClickCentresOnTheFirstPointOrOnlyShowsADrawingWithoutOne) {
    DoubleClick(0);
    EXPECT_EQ(TVectorDataSelectFrame::Visibility(Node(0)), TVectorDataSelectFrame::kVisible);
    ASSERT_TRUE(map.centre);
    EXPECT_EQ(map.centre->x, 5480000.0);
    EXPECT_EQ(map.centre->y, 3404000.0);
    EXPECT_TRUE(frame->btnSearch->isEnabled());

    // The empty drawing and the one that did not read have no point: only shown.
    for (const int i : {1, 2}) {
        map.centre.reset();
        DoubleClick(i);
        EXPECT_EQ(TVectorDataSelectFrame::Visibility(Node(i)), TVectorDataSelectFrame::kVisible);
        EXPECT_EQ(TVectorDataSelectFrame::State(Node(i)), TVectorDataSelectFrame::kOn);
        ASSERT_NE(frame->NodeData(Node(i)), nullptr);
        EXPECT_FALSE(map.centre);
    }
    EXPECT_NE(frame->NodeData(Node(2))->Drawing(), nullptr);
    // The drawing that did not read keeps its node switched on, painting and answering nothing.
    EXPECT_EQ(frame->NodeData(Node(1))->Drawing(), nullptr);
    ClickState(0);
    EXPECT_FALSE(WayPainted());
    EXPECT_EQ(Hint(QPoint(250, 300)), std::nullopt);
}

TEST_F(VectorDataFrameTest, AListClickInTheSearchFormPaintsItsElementAloneWhileTheFormIsOpen) {
    AnsweringPromptService prompts;
    ClickPicture(0);
    QTest::mouseClick(Viewport(), Qt::LeftButton, {}, TextPoint(0));
    ASSERT_TRUE(frame->btnSearch->isEnabled());
    ASSERT_TRUE(WayPainted());
    ASSERT_TRUE(FieldPathPainted());
    const int repaints = map.repaints;
    prompts.dialogActions.push_back([&](QDialog& dialog) {
        auto& form = dynamic_cast<TUD3_ObjSearchForm&>(dialog);
        EXPECT_TRUE(form.btnClose->isVisible());
        EXPECT_FALSE(form.btnOK->isVisible());
        EXPECT_FALSE(form.btnCancel->isVisible());
        // Both elements of the drawing, sorted; none singled out before a click.
        ASSERT_EQ(form.listObjects->count(), 2);
        EXPECT_EQ(form.listObjects->item(0)->text(), "Feldweg");
        EXPECT_TRUE(WayPainted());
        QListWidgetItem* way = form.listObjects->item(1);
        QTest::mouseClick(form.listObjects->viewport(), Qt::LeftButton, {},
                          form.listObjects->visualItemRect(way).center());
        EXPECT_EQ(map.repaints, repaints + 1);
        EXPECT_TRUE(WayPainted());
        EXPECT_FALSE(FieldPathPainted());
        QTest::mouseClick(form.btnClose, Qt::LeftButton);
    });
    QTest::mouseClick(frame->btnSearch, Qt::LeftButton);
    EXPECT_EQ(prompts.dialogQuestions, 1);
    // Closed: the whole drawing again, and the form back in its choosing mode.
    EXPECT_EQ(map.repaints, repaints + 2);
    EXPECT_TRUE(FieldPathPainted());
    TUD3_ObjSearchForm& form = TUD3_ObjSearchForm::Instance();
    EXPECT_FALSE(form.btnOK->isHidden());
    EXPECT_TRUE(form.btnClose->isHidden());

    // A hidden drawing's clicks single out nothing.
    ClickPicture(0);
    const int hidden = map.repaints;
    prompts.dialogActions.push_back([&](QDialog& dialog) {
        auto& search = dynamic_cast<TUD3_ObjSearchForm&>(dialog);
        ASSERT_EQ(search.listObjects->count(), 2);
        QTest::mouseClick(search.listObjects->viewport(), Qt::LeftButton, {},
                          search.listObjects->visualItemRect(search.listObjects->item(1)).center());
        search.reject();
    });
    QTest::mouseClick(frame->btnSearch, Qt::LeftButton);
    EXPECT_EQ(map.repaints, hidden);
    ClickPicture(0);
    EXPECT_TRUE(FieldPathPainted());
}

} // namespace
