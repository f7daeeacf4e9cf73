// The place search page over fixture tables, with a browser and a map window that record what
// they are asked, and the online links' URL templates.

#include "search/places/PlaceSearch.h"
#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "NullBrowser.h"
#include "NullMapWindow.h"
#include "QdbTableWriter.h"
#include "browser/core/BrowserInterface.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/PointPainter.h"
#include "platform/Numbers.h"
#include "platform/Text.h"
#include "search/places/WoPlaOnline.h"
#include "tables/DataSetTableModel.h"
#include "tables/DatabaseCodeword.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <set>

namespace {

namespace fs = std::filesystem;

// One log for the handlers, the browser and the map window, so that the order shows.
std::vector<std::string> journal;

// Writes into the shared journal, so a test can check that a page is loaded before it is shown.
class RecordingBrowser : public NullBrowser {
public:
    void ShowPage() override { journal.push_back("show page"); }
    void Navigate(const std::string& url, bool activate, bool) override {
        EXPECT_TRUE(activate);
        journal.push_back("navigate " + url);
    }
};

// Shows one map path; a point lies in it when the path is in `holding`.
class FakeMapWindow : public NullMapWindow {
public:
    std::string GetMapPath() override { return path; }
    void SetMapPath(const std::string& p, bool) override { path = p; }
    // The entry gives x before y without decimals, so ALTDORF reads "centre 5401000 3511000 kind
    // 1": its H_WERT is the x.
    void SetCenter(const Coord& c, bool showPage) override {
        EXPECT_TRUE(showPage);
        journal.push_back("centre " + Platform::FormatFixed(c.x, 0) + " " +
                          Platform::FormatFixed(c.y, 0) + " kind " + std::to_string(c.kind));
    }
    // Opening another map changes the path but leaves no entry in the journal. Tests see it in
    // `path`, and their counts of entries do not include it.
    void SetMap(const std::string& p, double, const std::optional<Coord>&, bool) override {
        path = p;
    }
    // The answer depends on the open map alone and not on the point. Opening a map that is in
    // `holding` therefore turns a place from outside to inside.
    HRESULT TransformCoordsEx(const Coord&, Coord&) override {
        return holding.count(path) ? TALVORA_S_OK : VSK_S_OUTSIDE;
    }

    std::string path;
    std::set<std::string> holding;
};

// RELATION holds the number of the matching record in the other table, counted from 1. The parts
// use it to name their municipality and the municipalities to name one of their parts.
struct Place {
    const char* key;
    const char* ort;
    const char* ortsTeil;
    const char* gebiet;
    int relation;
    const char* rWert;
    const char* hWert;
};

// Returns void so that ASSERT_TRUE can be used. A failed write leaves this function only, and the
// caller goes on.
void WriteTable(const fs::path& file, const std::vector<Place>& places) {
    QdbWriter::QdbTableWriter writer({{"NAME", QdbWriter::Text, 20},
                                      {"ORT", QdbWriter::Text, 24},
                                      {"ORTS_TEIL", QdbWriter::Text, 24},
                                      {"GEBIET_SCHL", QdbWriter::Text, 12},
                                      {"RELATION", QdbWriter::Number, 4},
                                      {"R_WERT", QdbWriter::Number, 10, 1},
                                      {"H_WERT", QdbWriter::Number, 10, 1}});
    for (const Place& p : places)
        writer.AddRecord(
            {p.key, p.ort, p.ortsTeil, p.gebiet, std::to_string(p.relation), p.rWert, p.hWert});
    ASSERT_TRUE(writer.Write(file, {DatabaseCodeword(), 2}));
}

// Municipalities 1 ALTDORF, 2 BERGHEIM, 3 MUEHLTAL, 4 WEIT (related to no part); parts
// 1 AU (of Mühltal), 2 NORD (of Altdorf), 3 OST (of Bergheim).
void WritePlaces(const fs::path& data) {
    // The rows are not listed in key order, but the relations and the tests count records by NAME:
    // Bergheim is given first and is record 2. Its relation 3 leads to OST, the third part, and
    // OST leads back with 2. WEIT has 99, and there is no such part.
    fs::create_directories(data);
    WriteTable(data / "WOPLA1.QDB",
               {{"BERGHEIM", "Bergheim", "", "08111002", 3, "3512000.0", "5402000.0"},
                {"ALTDORF", "Altdorf", "", "08111001", 2, "3511000.0", "5401000.0"},
                {"MUEHLTAL", "  M\xFChl Tal ", "", "08111003", 1, "3513000.0", "5403000.0"},
                {"WEIT", "Weit", "", "08999999", 99, "3900000.0", "5900000.0"}});
    WriteTable(data / "WOPLA2.QDB",
               {{"NORD", "Altdorf", "Nord", "08111001", 1, "3511100.0", "5401100.0"},
                {"AU", "M\xFChltal", "Au", "08111003", 3, "3513100.0", "5403100.0"},
                {"OST", "Bergheim", "Ost", "08111002", 2, "3512100.0", "5402100.0"}});
}

class PlaceSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The journal is global and outlives a test, so the entries of the one before have to go.
        journal.clear();
        basis.SetSingleInstanceApp(false);
        basis.SetBaseFolder(dir.Path());
        WritePlaces(dir.Path() / "DATEN");
        namespace KF = Modul::Kartenfolge;
        KF::AddMapSequenceEntry({"Uebersicht", "ueberblick.vsk", "", 0, 200000, 1});
        KF::AddMapSequenceEntry({"Hauptkarte", "haupt.vsk", "", 0, 25000, 1});
        KF::RegisterMapSequence(2);
        // Taken after the map sequence is registered, so it holds the map that is then open.
        // Places lie inside it until a test changes the set.
        map.holding = {map.path};
    }

    // The card of a page just shown, with the online frame when links are registered.
    TOrteTabCard& Card() {
        // The tables are opened while the frame is built, so a test that removes or replaces a
        // table file must do so before it calls this. The frame gets `owner` as its parent and is
        // deleted with it.
        QWidget* frame = module->Page().CreateFrame(&owner);
        return *static_cast<TOrteTabCard*>(frame);
    }
    static std::string Key(TQDBDataSet& ds) { return ds.FieldByName("NAME").AsString(); }
    // Grid rows begin at 0 and record numbers at 1, so record 3 is row 2.
    static int GridRow(TOrteTabCard& card) { return card.DBGrid1->currentIndex().row(); }
    static void Choose(TOrteTabCard& card, int category) {
        card.SearchSubFrame1->cmbCategory->setCurrentIndex(category);
    }
    // The running timer of the marker, owned by the main window.
    QTimer* MarkerTimer() {
        // The marker's timer is told from others of the main window by its interval of five
        // seconds and by running. Without a running one the result is null.
        for (QTimer* timer : basis.MainWindow()->findChildren<QTimer*>())
            if (timer->isActive() && timer->interval() == 5000)
                return timer;
        return nullptr;
    }

    TestSupport::TempDir dir;
    Modul::Basis basis;
    FakeMapWindow map;
    RecordingBrowser browser;
    AnsweringPromptService prompts;
    std::unique_ptr<Modul::OrtOrtsteil> module =
        std::make_unique<Modul::OrtOrtsteil>("Ortssuche|Gemeinden");
    // Declared last and so destroyed first: the card, its child, goes while the module, the map
    // window and the prompts are still there.
    QWidget owner;
};

} // namespace

TEST_F(PlaceSearchTest, GridShowsBothNameColumnsOfTheShownTable) {
    TOrteTabCard& card = Card();
    // The table has seven fields, and the grid offers only the two that hold names.
    ASSERT_EQ(card.DBGrid1->model()->columnCount(), 2);
    EXPECT_EQ(card.DBGrid1->model()->headerData(0, Qt::Horizontal).toString(), "Gemeinde");
    EXPECT_EQ(card.DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), "Gemeindeteil");
    EXPECT_EQ(card.DBGrid1->columnWidth(0), 128);
    EXPECT_EQ(card.DBGrid1->columnWidth(1), 108);
    EXPECT_EQ(card.DBGrid1->model()->rowCount(), 4);
    EXPECT_EQ(GridRow(card), 0);
    // The user's row becomes the dataset's record.
    card.DBGrid1->setCurrentIndex(card.DBGrid1->model()->index(2, 0));
    EXPECT_EQ(card.tblWOPLA1.RecNo(), 3);
}

TEST_F(PlaceSearchTest, SwitchingTablesKeepsThePlaceThroughItsRelation) {
    TOrteTabCard& card = Card();
    // BERGHEIM's relation 3 selects the third part, OST, which is row 2 of the grid. On the way
    // back AU, also with relation 3, selects MUEHLTAL.
    card.tblWOPLA1.SetRecNo(2); // BERGHEIM
    Choose(card, 1);
    EXPECT_EQ(&card.Shown(), &card.tblWOPLA2);
    EXPECT_EQ(Key(card.tblWOPLA2), "OST");
    EXPECT_EQ(GridRow(card), 2);
    EXPECT_EQ(card.DBGrid1->model()->rowCount(), 3);

    card.tblWOPLA2.SetRecNo(1); // AU, a part of Mühltal
    Choose(card, 0);
    EXPECT_EQ(Key(card.tblWOPLA1), "MUEHLTAL");
    EXPECT_EQ(GridRow(card), 2);

    // WEIT relates to no part: the parts table stays on AU.
    card.tblWOPLA1.SetRecNo(4);
    Choose(card, 1);
    EXPECT_EQ(&card.Shown(), &card.tblWOPLA2);
    EXPECT_EQ(Key(card.tblWOPLA2), "AU");
    EXPECT_TRUE(prompts.messages.empty());
}

// Setting the text is enough to search, and small letters match the capitals of the keys. A text
// that no key begins with goes to the next key in order, so c lands on MUEHLTAL. An empty text
// would sort before all keys and must not jump back to the first record.
TEST_F(PlaceSearchTest, SearchMovesToTheNearestRecordAndAnEmptyTextStays) {
    TOrteTabCard& card = Card();
    QLineEdit* edit = card.SearchSubFrame1->sleSearch;
    edit->setText(QStringLiteral("be"));
    EXPECT_EQ(Key(card.Shown()), "BERGHEIM");
    EXPECT_EQ(GridRow(card), 1);
    edit->setText(QStringLiteral("c")); // between BERGHEIM and MUEHLTAL
    EXPECT_EQ(Key(card.Shown()), "MUEHLTAL");
    EXPECT_EQ(GridRow(card), 2);
    edit->setText(QString());
    EXPECT_EQ(Key(card.Shown()), "MUEHLTAL");
    EXPECT_EQ(GridRow(card), 2);
}

TEST_F(PlaceSearchTest, EnterRunsThePlaceHandlersThenJumpsWithTheTimedMarker) {
    // The flag of AddPlaceHandler tells whether the handler also runs once when it is added.
    // Whatever the flag, it runs at each choice, in the order of adding.
    TOrteTabCard& card = Card();
    for (const char* name : {"first", "second"})
        card.AddPlaceHandler(
            [name](TQDBDataSet& ds) {
                journal.push_back(std::string(name) + " " + ds.FieldByName("NAME").AsString());
            },
            false);
    EXPECT_TRUE(journal.empty());
    card.AddPlaceHandler([](TQDBDataSet&) { journal.push_back("at once"); }, true);
    EXPECT_EQ(journal, std::vector<std::string>{"at once"});
    journal.clear();

    // The text moves the data set to ALTDORF but runs no handler. Only the Return key after it
    // chooses the place.
    card.SearchSubFrame1->sleSearch->setText(QStringLiteral("alt"));
    QTest::keyClick(card.SearchSubFrame1->sleSearch, Qt::Key_Return);
    // The map's centre twice: the jump, then the marker centring on its point.
    const std::vector<std::string> expected = {"first ALTDORF", "second ALTDORF", "at once",
                                               "centre 5401000 3511000 kind 1",
                                               "centre 5401000 3511000 kind 1"};
    EXPECT_EQ(journal, expected);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(module->Marker().Visible());
    ASSERT_NE(MarkerTimer(), nullptr);

    // A double click in the grid chooses the place as well.
    journal.clear();
    // The emitted signal moves nothing by itself, unlike a real double click. The row is therefore
    // made current first, which brings the data set to BERGHEIM.
    card.DBGrid1->setCurrentIndex(card.DBGrid1->model()->index(1, 0));
    emit card.DBGrid1->doubleClicked(card.DBGrid1->model()->index(1, 0));
    EXPECT_EQ(journal.front(), "first BERGHEIM");

    // Leaving the page hides the marker.
    module->Page().onHide(module->Page());
    EXPECT_FALSE(module->Marker().Visible());
}

TEST_F(PlaceSearchTest, APlaceOutsideTheOpenMapAsksAndARefusalLeavesMapAndMarker) {
    TOrteTabCard& card = Card();
    card.AddPlaceHandler([](TQDBDataSet&) { journal.push_back("handler"); }, false);
    // Only the first map of the sequence, the overview, now contains the place. The open one does
    // not, so the jump has to ask.
    map.holding = {Modul::Kartenfolge::GetMapSequenceAction(1)->GetMapFilePath()};
    const std::string mainMap = map.path;

    // The answer has to be in place before the click, as the question is asked and answered within
    // it.
    prompts.messageAnswers = {Platform::MsgResult::No};
    card.pshCenter->click();
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Ort anspringen");
    EXPECT_TRUE(prompts.messages[0].text.startsWith("Dieser Ort ist in der aktuellen Karte"));
    EXPECT_TRUE(prompts.messages[0].text.contains("Wollen Sie ihn"));
    // The handlers have run before the question is asked, so a refusal stops the jump and the
    // marker but does not undo the choice.
    EXPECT_EQ(journal, std::vector<std::string>{"handler"});
    EXPECT_EQ(map.path, mainMap);
    EXPECT_FALSE(module->Marker().Visible());
    EXPECT_EQ(MarkerTimer(), nullptr);

    // Agreed, the overview map opens and the map jumps there.
    journal.clear();
    prompts.messageAnswers = {Platform::MsgResult::Yes};
    card.pshCenter->click();
    EXPECT_EQ(map.path, Modul::Kartenfolge::GetMapSequenceAction(1)->GetMapFilePath());
    // The handler, the jump and the marker's own centring make three entries.
    EXPECT_EQ(journal.size(), 3u);
    EXPECT_TRUE(module->Marker().Visible());
    EXPECT_NE(MarkerTimer(), nullptr);
}

TEST_F(PlaceSearchTest, ATableThatDidNotOpenShowsTheMissingField) {
    // Done before the page is built, which then opens a table without a file and ends up with no
    // fields.
    fs::remove(dir.Path() / "DATEN" / "WOPLA1.QDB");
    TOrteTabCard& card = Card();
    EXPECT_EQ(card.tblWOPLA1.FieldCount(), 0);
    QTest::keyClick(card.SearchSubFrame1->sleSearch, Qt::Key_Return);
    ASSERT_EQ(prompts.messages.size(), 1u);
    // The first field needed for the jump is H_WERT. Switching tables fails on RELATION instead,
    // as it has to read the relation of the table being left. Each step raises one message and
    // then gives up.
    EXPECT_TRUE(prompts.messages[0].text.contains("H_WERT"))
        << prompts.messages[0].text.toStdString();
    Choose(card, 1);
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_TRUE(prompts.messages[1].text.contains("RELATION"));
    EXPECT_TRUE(journal.empty());
}

// The fields exist here, so reading them raises no message, and the page has to notice the empty
// table by itself. Otherwise it would run the handlers and jump with values that belong to no
// place.
TEST_F(PlaceSearchTest, ATableWithFieldsButNoRecordsHoldsNoPlaceToJumpTo) {
    WriteTable(dir.Path() / "DATEN" / "WOPLA1.QDB", {});
    TOrteTabCard& card = Card();
    card.AddPlaceHandler([](TQDBDataSet&) { journal.push_back("handler"); }, false);
    ASSERT_GT(card.tblWOPLA1.FieldCount(), 0);
    // Off the open map, so that a jump to (0,0) would ask first.
    map.holding.clear();
    card.SearchSubFrame1->sleSearch->setText(QStringLiteral("alt"));
    QTest::keyClick(card.SearchSubFrame1->sleSearch, Qt::Key_Return);
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(module->Marker().Visible());
}

// Placeholders of the form $$(FIELD) are replaced by the trimmed text of the field, whose name may
// be written in small letters. One without its closing bracket stays as it is, and a field that
// the table lacks empties the whole URL.
TEST(ExpandUrlTemplate, FillsFieldsTrimmedAndUnencoded) {
    TestSupport::TempDir dir;
    WritePlaces(dir.Path());
    TQDBDataSet places;
    places.SetPathName((dir.Path() / "WOPLA1.QDB").string());
    places.SetCodeword(DatabaseCodeword());
    places.Open();
    places.SetRecNo(3); // "  Mühl Tal ", GEBIET_SCHL 08111003, RELATION 1
    const struct {
        const char* urlTemplate;
        const char* expanded;
        const char* encoded; // as the control gets it
    } cases[] = {
        {"http://h/x?y=1", "http://h/x?y=1", "http://h/x?y=1"},
        {"http://h/$$(ORT", "http://h/$$(ORT", "http://h/$$(ORT"},
        {"http://h/$$(FEHLT)/x", "", ""},
        {"http://h/wiki/$$(ORT)", "http://h/wiki/M\xFChl Tal", "http://h/wiki/M%C3%BChl%20Tal"},
        {"http://h/?key=$$(GEBIET_SCHL)&r=$$(relation)", "http://h/?key=08111003&r=1",
         "http://h/?key=08111003&r=1"},
        {"$$(R_WERT)$$(H_WERT)", "35130005403000", "35130005403000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.urlTemplate);
        const std::string url = ExpandUrlTemplate(c.urlTemplate, &places);
        EXPECT_EQ(url, c.expanded);
        // The expanded URL is still in the ANSI code page. Turned into Unicode first, the ü is
        // encoded as the two UTF-8 bytes %C3%BC and the inner blank as %20.
        EXPECT_EQ(QUrl(Platform::FromAnsi(url)).toEncoded().toStdString(), c.encoded);
    }
    // Without a data set a placeholder cannot be filled, so the result is empty. A template
    // without placeholders needs none and comes back unchanged.
    EXPECT_EQ(ExpandUrlTemplate("a$$(ORT)", nullptr), "");
    EXPECT_EQ(ExpandUrlTemplate("plain", nullptr), "plain");
}

TEST_F(PlaceSearchTest, OnlineLinksNavigateOnAChoiceOnly) {
    Modul::OrtOrtsteil_Online::AddLink("Heimat", "http://h/?key=$$(GEBIET_SCHL)");
    Modul::OrtOrtsteil_Online::AddLink("Wiki", "http://w/wiki/$$(ORT)");
    Modul::OrtOrtsteil_Online::AddLink("Kaputt", "http://k/$$(FEHLT)");
    // Frames registered before the page exists join when it is built, and one registered later
    // joins at once.
    module->AddExtensionFrame([](TOrteTabCard& card, QWidget* parent) -> QWidget* {
        return new TWoPlaOnlineFrame(card, parent);
    });
    TOrteTabCard& card = Card();
    auto* frame = card.findChild<TWoPlaOnlineFrame*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->parentWidget(), card.panControl);
    EXPECT_GT(frame->y(), card.SearchSubFrame1->geometry().bottom());
    owner.show(); // a hidden widget gets its resize only when shown
    card.resize(420, 300);
    // The frame keeps one pixel free on each side, so a card 420 wide gives it 418.
    EXPECT_EQ(frame->geometry(), QRect(1, frame->y(), 418, frame->height()));
    EXPECT_EQ(card.DBGrid1->y(), card.panControl->height());
    // The three links stand behind the entry "(keine)", so link n has the index n.
    ASSERT_EQ(frame->lstWoPlaOnline->count(), 4);
    EXPECT_EQ(frame->lstWoPlaOnline->itemText(0), "(keine)");
    EXPECT_EQ(frame->lstWoPlaOnline->itemText(2), "Wiki");
    EXPECT_TRUE(journal.empty());

    // Setting the index by code does not emit `activated`, which Qt sends only for a choice by the
    // user. The test emits it itself to stand for that choice.
    auto choose = [&](int entry) {
        frame->lstWoPlaOnline->setCurrentIndex(entry);
        emit frame->lstWoPlaOnline->activated(entry);
    };
    choose(2); // the URLs of ALTDORF, computed when the frame was made
    EXPECT_EQ(journal, (std::vector<std::string>{"navigate about:blank",
                                                 "navigate http://w/wiki/Altdorf", "show page"}));
    journal.clear();
    // The link is loaded already and its URL has not changed, so only the page is shown again.
    choose(2);
    EXPECT_EQ(journal, std::vector<std::string>{"show page"});

    // Moving the grid recomputes nothing; choosing the place does, and reloads the link.
    journal.clear();
    card.SearchSubFrame1->sleSearch->setText(QStringLiteral("b"));
    // The grid stands on BERGHEIM now, but the URLs are still those of ALTDORF, so nothing is
    // loaded.
    choose(2);
    EXPECT_EQ(journal, std::vector<std::string>{"show page"});
    journal.clear();
    card.pshCenter->click();
    // Only the first two entries are compared, as the centring of the map is written to the
    // journal as well.
    ASSERT_GE(journal.size(), 2u);
    EXPECT_EQ(journal[0], "navigate about:blank");
    EXPECT_EQ(journal[1], "navigate http://w/wiki/Bergheim");

    journal.clear();
    // An empty URL differs from the loaded one, so the browser is cleared, but no second
    // navigation follows.
    choose(3); // a field the table lacks: the empty URL clears the browser
    EXPECT_EQ(journal, (std::vector<std::string>{"navigate about:blank", "show page"}));
    journal.clear();
    choose(0); // the same empty URL: nothing to load
    EXPECT_EQ(journal, std::vector<std::string>{"show page"});
    journal.clear();
    // The key 08111002 is BERGHEIM's, the place chosen last. Going back to the first entry then
    // clears the browser again, since a real page was loaded in between.
    choose(1);
    choose(0);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"navigate about:blank", "navigate http://h/?key=08111002",
                                        "show page", "navigate about:blank", "show page"}));

    module->AddExtensionFrame([](TOrteTabCard& card, QWidget* parent) -> QWidget* {
        return new TWoPlaOnlineFrame(card, parent);
    });
    EXPECT_EQ(card.findChildren<TWoPlaOnlineFrame*>().size(), 2);
}
