// The place search on a tiny sample data set in a real window (run under Xvfb): a place is found,
// the map jumps to it and the marker shows; a place off the main map asks first.

#include "SampleDataSet.h"

#include "startup/appinit/AppInitModule.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "SampleProgram.h"
#include "WindowChecks.h"
#include "browser/core/Quarnet_Browser.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "frame/MainWindow.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/PointPainter.h"
#include "search/places/PlaceSearch.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QTableView>
#include <QTest>

TEST(PlaceSearchWindow, FindsAPlaceJumpsToItAndShowsTheMarker) {
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    AnsweringPromptService& prompts = program.prompts;

    Modul::OrtOrtsteil* places = Modul::OrtOrtsteil::Instance();
    ASSERT_NE(places, nullptr);
    ASSERT_TRUE(DataPageManager()->ShowPage(places->Page()));
    TOrteTabCard* card = places->Card();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->tblWOPLA1.RecordCount(), card->tblWOPLA2.RecordCount() / 2);

    // On the main map: no question; the map's centre is the place, the ring is drawn.
    Modul::Kartenfolge::ExecuteMapSequenceEntry(3);
    QLineEdit* edit = card->SearchSubFrame1->sleSearch;
    edit->setText(QStringLiteral("felsb"));
    EXPECT_EQ(card->tblWOPLA1.FieldByName("ORT").AsString(), "Felsbach");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_EQ(Modul::Kartenfolge::CurrentMapSequenceIndex(), 3);
    EXPECT_TRUE(places->Marker().Visible());
    // The tiny map fits the window, so the map cannot centre on the place: the ring is looked
    // for around the place's pixel.
    const Coord place{VSK_KIND_GK, 0, card->tblWOPLA1.FieldByName("H_WERT").AsFloat(),
                      card->tblWOPLA1.FieldByName("R_WERT").AsFloat()};
    Coord pixel{VSK_KIND_CLIENTPIXEL, 0, 0, 0};
    ASSERT_TRUE(Interface::GetMapWindow()->TransformCoords(place, pixel));
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    QTest::qWait(50);
    EXPECT_GT(TestSupport::RedPixelsAround(control, QPoint(int(pixel.x), int(pixel.y))), 20);

    // An outer town lies only on the overview map: asked, agreed, the overview map opens.
    edit->setText(QStringLiteral("nordh"));
    prompts.messageAnswers = {Platform::MsgResult::Yes};
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Ort anspringen");
    EXPECT_EQ(Modul::Kartenfolge::CurrentMapSequenceIndex(), 2);
    EXPECT_TRUE(places->Marker().Visible());
}

TEST(PlaceSearchWindow, TheSearchRowFitsThePaneWithTheWholeDropDown) {
    SampleProgram program;
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    Modul::OrtOrtsteil* places = Modul::OrtOrtsteil::Instance();
    ASSERT_TRUE(DataPageManager()->ShowPage(places->Page()));
    TOrteTabCard* card = places->Card();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    QCoreApplication::processEvents();
    QComboBox* category = card->SearchSubFrame1->cmbCategory;
    const QRect shown(category->mapTo(card, QPoint(0, 0)), category->size());
    EXPECT_LE(shown.right(), card->width() - 1);
    // The longer entry shows whole beside the arrow.
    QStyleOptionComboBox option;
    option.initFrom(category);
    const QRect text = category->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                         QStyle::SC_ComboBoxEditField, category);
    EXPECT_GE(text.width(),
              category->fontMetrics().horizontalAdvance(QStringLiteral("Gemeindeteil")));
    EXPECT_GT(card->SearchSubFrame1->sleSearch->width(), 50);
}
