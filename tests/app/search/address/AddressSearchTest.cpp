// The address page on a small address table: the look-up with its neighbour choice, the child
// prefixes, the page's type-ahead over the three levels (keys typed into shown edits), and the
// map marks of its painter drawn on an image.

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "NullMapWindow.h"
#include "QdbTableWriter.h"
#include "platform/DeviceContext.h"
#include "search/address/OrtStraHaus.h"
#include "tables/DatabaseCodeword.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <vector>

namespace {

// A record's key is a level letter, the ids of its parents and its own name. "S110210" is S, town
// 11, street 02 and house number 10. The id is what the next level puts into its own keys, so a
// child belongs to its parent only through these digits.
struct Address {
    const char* key;
    const char* name;
    const char* id;
    const char* plz;
    // Divided by 100, the values become the map's metres: howert 555020000 is the x 5550200.0 and
    // rewert 350020000 the y 3500200.0. The x axis thus runs north and the y axis east.
    int rewert; // centimetres
    int howert;
};

// Towns under "G ", the streets of BERGEN (11) and BERGHEIM (12), the houses of BACHSTRASSE in
// BERGEN (1102). ALTDORF (10) has no streets. Ids of one level have one width.
const std::vector<Address> kAddresses = {
    {"G ALTDORF", "ALTDORF", "10", "79001", 350010000, 555010000},
    {"G BERGEN", "BERGEN", "11", "79111", 350020000, 555020000},
    {"G BERGHEIM", "BERGHEIM", "12", "79112", 350030000, 555030000},
    {"G ZELL", "ZELL", "14", "79114", 350040000, 555040000},
    {"G \xD6STERHOLZ", "\xD6STERHOLZ", "13", "79113", 350050000, 555050000},
    {"O11AMSELWEG", "AMSELWEG", "01", "79111", 350021000, 555021000},
    {"O11BACHSTRASSE", "BACHSTRASSE", "02", "79111", 350022000, 555022000},
    {"O11BAHNHOFSTRASSE", "BAHNHOFSTRASSE", "03", "79111", 350023000, 555023000},
    {"O11KIRCHGASSE", "KIRCHGASSE", "05", "79111", 350025000, 555025000},
    {"O11KIRCHGASSE OST", "KIRCHGASSE OST", "06", "79111", 350026000, 555026000},
    {"O11M\xDCHLWEG", "M\xDCHLWEG", "04", "79111", 350024000, 555024000},
    {"O12DORFSTRASSE", "DORFSTRASSE", "01", "79112", 350031000, 555031000},
    {"S11021", "1", "01", "79111", 350022100, 555022100},
    {"S110210", "10", "02", "79111", 350022200, 555022200},
    {"S11022", "2", "03", "79111", 350022300, 555022300},
    {"S11022A", "2A", "04", "79111", 350022400, 555022400},
    {"S12015", "5", "01", "79112", 350031100, 555031100},
};

// Writes the list as ADRESSEN.QDB into the test's folder and returns its path. A second call with
// the same folder targets the same file name. The folder must outlive every data set opened on the
// path.
std::filesystem::path WriteAddresses(const TestSupport::TempDir& dir,
                                     const std::vector<Address>& addresses = kAddresses) {
    // ADD_ID is four places wide while the ids have two, so with the padding below an id such as
    // 11 is stored as "11" and two blanks. Whoever builds a child prefix from it has to trim it
    // first.
    QdbWriter::QdbTableWriter writer({{"KEY", QdbWriter::Text, 24},
                                      {"NAME", QdbWriter::Text, 30},
                                      {"ADD_ID", QdbWriter::Text, 4},
                                      {"PLZ", QdbWriter::Text, 6},
                                      {"REWERT", QdbWriter::Number, 10},
                                      {"HOWERT", QdbWriter::Number, 10}});
    // Texts padded with blanks, as the data set's tables pad them.
    writer.PadTextsWithBlanks();
    for (const Address& a : addresses)
        writer.AddRecord(
            {a.key, a.name, a.id, a.plz, std::to_string(a.rewert), std::to_string(a.howert)});
    const auto path = dir.Path() / "ADRESSEN.QDB";
    // An ASSERT_TRUE needs a function that returns void, so a failed write is only recorded here
    // and the path is returned all the same. The test then goes on and fails again where it opens
    // the table.
    EXPECT_TRUE(writer.Write(path, {DatabaseCodeword(), 3}));
    return path;
}

// Records the centring and repaints the page asks of the map window.
struct FakeMapWindow : NullMapWindow {
    // Each call is kept, not just the last one, so a test can compare the count before and after a
    // step and see that nothing was centred in between.
    void SetCenter(const Coord& center, bool) override { centres.push_back(center); }
    void Invalidate() override { ++invalidates; }

    std::vector<Coord> centres;
    int invalidates = 0;
};

// A bare data set on the table, without page or painter, for the tests that call the look-up
// directly. The path and the codeword are set before Open, which needs both to read the file.
struct Opened {
    explicit Opened(const std::filesystem::path& path) {
        data.SetPathName(path.string());
        data.SetCodeword(DatabaseCodeword());
        data.Open();
    }
    TQDBDataSet data;
};

} // namespace

// The look-up finds where the typed text would stand among the names of the filtered range, then
// chooses between the records on either side by how many leading characters they share with it.
// Each case names the expected record and that number of shared characters.
TEST(AddressLookup, CompletesToTheNeighbourWithTheLongerCommonBeginning) {
    TestSupport::TempDir dir;
    Opened t(WriteAddresses(dir));
    const int name = t.data.FieldByName("NAME").FieldNo();
    struct Case {
        const char* prefix;
        const char* typed;
        const char* name; // nullptr: no record
        // Counts the matching characters from the start of the name. BERGEX lies between BERGEN,
        // which shares BERGE (5), and BERGHEIM, which shares BERG (4), so BERGEN is chosen with 5.
        // A blank typed after KIRCHGASSE does not count and leaves 10.
        size_t common;
    } cases[] = {
        {"G ", "B", "BERGEN", 1},
        {"G ", "BERGH", "BERGHEIM", 5},
        {"G ", "BERGF", "BERGHEIM", 4},    // equally long beginnings: the later one
        {"G ", "BERGEX", "BERGEN", 5},     // the one before shares more
        {"G ", "\xD6", "\xD6STERHOLZ", 1}, // umlauts sort after Z
        {"G ", "ZZ", "ZELL", 1},
        {"G ", "ZELLE", "ZELL", 4},  // past the last name
        {"G ", "AAA", "ALTDORF", 1}, // before the first name
        {"O11", "M\xDC", "M\xDCHLWEG", 2},
        {"S1102", "10", "10", 2},
        // An exact name wins over the longer ones that begin with it.
        {"S1102", "1", "1", 1},
        {"S1102", "2", "2", 1},
        {"S1102", "2A", "2A", 2},
        {"O11", "KIRCHGASSE", "KIRCHGASSE", 10},
        {"O11", "KIRCHGASSE ", "KIRCHGASSE", 10},
        {"O11", "KIRCHGASSE O", "KIRCHGASSE OST", 12},
        {"G ", "", nullptr, 0},
        {"O10", "A", nullptr, 0}, // a prefix without records
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.prefix) + " / " + c.typed);
        // The look-up gets no prefix of its own, it searches what the filter lets through. Without
        // a new filter for each case, a street would be looked for among the towns.
        t.data.SetFilterFirst(c.prefix);
        const AddressSearch::Match match = AddressSearch::Lookup(t.data, name, c.typed);
        // A record number above 0 is the sign of a match. An empty typed text or an empty range
        // gives none, and then the name is empty and the common length 0.
        EXPECT_EQ(match.recNo > 0, c.name != nullptr);
        // The null name is turned into an empty text first, since comparing a std::string with a
        // null pointer is undefined.
        EXPECT_EQ(match.name, c.name ? c.name : "");
        EXPECT_EQ(match.common, c.common);
    }
}

// The count is chosen to lie above 2^30 and still fit a signed 32-bit number. A search step that
// doubles from 2^30 reaches 2147483648, one more than int32_t can hold, and so does the sum of two
// high record numbers. A search that calculated that way could run for ever or leave the table.
TEST(AddressLookup, ATableClaimingMoreThanTwoToTheThirtyRecordsEnds) {
    TestSupport::TempDir dir;
    // One real record behind 2^30 + 2^29 claimed ones, in a sparse file with room for them all.
    QdbWriter::QdbTableWriter writer({{"NAME", QdbWriter::Text, 1}});
    writer.AddRecord({"Z"});
    // 1073741824 + 536870912 = 1610612736 claimed records; with the real one the table counts
    // 1610612737.
    const uint32_t claimed = (1u << 30) + (1u << 29);
    const std::vector<uint8_t> bytes =
        QdbWriter::BuildSelfChildTable(writer, DatabaseCodeword(), 0, claimed, 0);
    const auto path = dir.Path() / "ADRESSEN.QDB";
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // resize that follows therefore works on the finished file.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // The size comes to 14596972792 bytes, far past 32 bits, which is why the count is widened
    // before the multiplication. Growing the file this way writes no data, so a file system with
    // sparse files gives it hardly any disk space.
    std::filesystem::resize_file(path, (uint64_t(claimed) / 254 + 1) * (2048 + 254));
    Opened t(path);
    ASSERT_EQ(t.data.RecordCount(), int32_t(claimed) + 1);
    const AddressSearch::Match match = AddressSearch::Lookup(t.data, 1, "A");
    // The one real record stands last, so the search has to come out at the very end of the range.
    // A and Z share no letter, yet a neighbour is returned, since a common length of 0 does not
    // rule out a match.
    EXPECT_EQ(match.recNo, t.data.RecordCount());
    EXPECT_EQ(match.name, "Z");
}

// The child prefix is the new level letter, the parent's prefix without its own letter, and the
// parent record's id, with the blanks around each trimmed. "G " leaves nothing behind its letter,
// so town 11 gives O11; O11 leaves 11, so street 02 gives S1102.
TEST(AddressLookup, ChildPrefixes) {
    EXPECT_EQ(AddressSearch::ChildPrefix('O', "G ", "11  "), "O11");
    EXPECT_EQ(AddressSearch::ChildPrefix('S', "O11", "02"), "S1102");
    // The parent prefix has to be trimmed before its letter is cut off. With the leading blank
    // still there, the cut would take the blank and leave the O in the result.
    EXPECT_EQ(AddressSearch::ChildPrefix('S', " O11 ", "02 "), "S1102");
}

namespace {

// The shown page over the table, with its focus on the town edit.
class AddressPage : public ::testing::Test {
protected:
    void SetUp() override { Build(WriteAddresses(dir)); }

    // Kept apart from SetUp so that a test can put the page on another table. A failed assertion
    // in here returns from Build only; called from SetUp it also skips the test body, but called
    // from a test it does not end that test.
    void Build(const std::filesystem::path& table) {
        // The painter is opened before the card is made, since the card is handed the painter and
        // uses it from then on.
        painter.Open(table);
        card = std::make_unique<TOrtStraHausTabCard>(nullptr, true, painter, table);
        card->resize(300, 500);
        card->show();
        // Qt gives keyboard focus to a widget only in the active window. Without this wait the
        // focus changes that drive the page's levels might not arrive.
        card->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(card.get()));
        Focus(card->EditOrt);
    }

    // The events are processed here because entering an edit can make the page move the focus
    // elsewhere, and a test must see where it ended up.
    void Focus(QLineEdit* edit) {
        edit->setFocus();
        QCoreApplication::processEvents();
    }

    // Types into an edit: focus, then the keys; letters without an ASCII key carry their text.
    void Type(QLineEdit* edit, const QString& keys) {
        // The page takes its level from the focused edit, so the focus comes before the keys. With
        // empty keys the call does nothing but move the focus, and the text that is there stays.
        Focus(edit);
        for (const QChar c : keys)
            if (c.unicode() < 0x80)
                QTest::keyClick(edit, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
    }

    // The order of these members matters, as they are destroyed from the last to the first: the
    // card goes before the painter it refers to, both go before the map window and the prompts,
    // and the folder with the table goes last.
    TestSupport::TempDir dir;
    AnsweringPromptService prompts;
    FakeMapWindow map;
    OrtStraHausPainter painter;
    std::unique_ptr<TOrtStraHausTabCard> card;
};

} // namespace

TEST_F(AddressPage, LowerCaseTypingCompletesAndBackspaceTakesTheTailAndOneCharacter) {
    // Each key runs a search of its own and replaces the selected tail of the last completion.
    // After the g, BERG stands just before BERGEN, whose neighbour ALTDORF shares nothing, so
    // BERGEN is filled in and not BERGHEIM.
    Type(card->EditOrt, "berg");
    EXPECT_EQ(card->EditOrt->text(), "BERGEN");
    EXPECT_EQ(card->EditOrt->selectedText(), "EN");
    // The cursor stands at the start of the selected tail, behind the four typed letters. This is
    // what lets the next key overwrite EN and extend BERG.
    EXPECT_EQ(card->EditOrt->cursorPosition(), 4);
    EXPECT_EQ(card->EditPLZ->text(), "79111");
    EXPECT_EQ(card->Prefix(1), "O11");

    // The h replaces EN, which makes BERGH, and only BERGHEIM shares all five letters. Its id 12
    // then gives the street prefix O12.
    QTest::keyClick(card->EditOrt, 'h');
    EXPECT_EQ(card->EditOrt->text(), "BERGHEIM");
    EXPECT_EQ(card->Prefix(1), "O12");

    // Of BERGHEIM only EIM is selected. Taking just that tail would leave BERGH, which completes
    // to BERGHEIM again, and the user could never get back. With the H gone too, BERG completes to
    // BERGEN.
    QTest::keyClick(card->EditOrt, Qt::Key_Backspace);
    EXPECT_EQ(card->EditOrt->text(), "BERGEN");
    EXPECT_EQ(card->EditOrt->selectedText(), "EN");
    EXPECT_EQ(card->Prefix(1), "O11");
    EXPECT_EQ(prompts.beeps, 0);

    // A Backspace in the emptied edit takes nothing from the next letter.
    card->EditOrt->selectAll();
    QTest::keyClick(card->EditOrt, Qt::Key_Delete);
    // The edit is empty already, so this key changes no text. If the page noted it as one
    // character still to be taken, the z typed next would be lost.
    QTest::keyClick(card->EditOrt, Qt::Key_Backspace);
    Type(card->EditOrt, "z");
    EXPECT_EQ(card->EditOrt->text(), "ZELL");
    Type(card->EditOrt, "");
    // Typing into the completed ZELL would insert behind its Z. With everything selected the first
    // key starts a new text.
    card->EditOrt->selectAll();
    QTest::keyClicks(card->EditOrt, "bergen");
    // Centred on every town found.
    ASSERT_FALSE(map.centres.empty());
    // The x is BERGEN's HOWERT 555020000 in metres and the y its REWERT 350020000. Only the last
    // centring is compared, as the earlier keys have centred the map too.
    EXPECT_EQ(map.centres.back().x, 5550200.0);
    EXPECT_EQ(map.centres.back().y, 3500200.0);
}

TEST_F(AddressPage, EachLevelOpensTheNextAndEmptiesTheLowerOnes) {
    Type(card->EditOrt, "bergen");
    // The small ü has to become Ü, the byte \xDC of the table, before the look-up can match it.
    // The street's id 04 behind town 11 gives the house prefix S1104.
    Type(card->EditStrasse, QString::fromUtf8("mü"));
    EXPECT_EQ(card->EditStrasse->text(), QString::fromUtf8("MÜHLWEG"));
    EXPECT_EQ(card->Prefix(2), "S1104");

    Type(card->EditStrasse, "");
    card->EditStrasse->selectAll();
    // BACHSTRASSE and BAHNHOFSTRASSE part at the third letter, so the c settles on the first of
    // them, with id 02.
    QTest::keyClicks(card->EditStrasse, "bac");
    EXPECT_EQ(card->EditStrasse->text(), "BACHSTRASSE");
    EXPECT_EQ(card->Prefix(2), "S1102");
    Type(card->EditHausnr, "10");
    EXPECT_EQ(card->EditHausnr->text(), "10");
    EXPECT_EQ(card->EditPLZ->text(), "79111");

    // A new town empties the street and the house number; only the street level is open.
    Focus(card->EditOrt);
    card->EditOrt->selectAll();
    // The street and the house number belonged to town 11. Had they stayed, the page would show an
    // address that does not exist in town 12, and Prefix(2) would still lead to the houses of
    // S1102.
    QTest::keyClicks(card->EditOrt, "bergh");
    EXPECT_EQ(card->EditStrasse->text(), "");
    EXPECT_EQ(card->EditHausnr->text(), "");
    EXPECT_EQ(card->Prefix(1), "O12");
    EXPECT_EQ(card->Prefix(2), "");
    EXPECT_EQ(prompts.beeps, 0);
}

TEST_F(AddressPage, ChoosingInTheGridFillsTheEditAndMovesOn) {
    // Rows count from 0 in key order: ALTDORF, BERGEN, BERGHEIM, ZELL. Column 1 is NAME; column 0
    // is KEY, which the grid keeps but hides.
    const QModelIndex zell = card->SelectGrid->model()->index(3, 1);
    ASSERT_FALSE(card->SelectGrid->isColumnHidden(1));
    EXPECT_TRUE(card->SelectGrid->isColumnHidden(0));
    EXPECT_EQ(card->SelectGrid->model()->headerData(1, Qt::Horizontal).toString(),
              QString::fromUtf8("Mögliche Werte"));
    // An item view gets its mouse events through the viewport, and visualRect is given in the
    // viewport's coordinates, so the click has to go there and not to the grid itself.
    QTest::mouseClick(card->SelectGrid->viewport(), Qt::LeftButton, {},
                      card->SelectGrid->visualRect(zell).center());
    EXPECT_EQ(card->EditOrt->text(), "ZELL");
    EXPECT_EQ(card->Prefix(1), "O14");
    // A choice in the grid completes the level, so the page goes on to the streets by itself.
    // Typing a town does not move the focus.
    EXPECT_EQ(QApplication::focusWidget(), card->EditStrasse);
    EXPECT_EQ(card->Level(), 1);
}

TEST_F(AddressPage, AHouseNumberThatBeginsLongerOnesCanBeChosen) {
    Type(card->EditOrt, "bergen");
    Type(card->EditStrasse, "bac");
    ASSERT_EQ(card->Prefix(2), "S1102");
    Focus(card->EditHausnr);
    // The grid lists 1, 10, 2 and 2A; a click on "2" chooses 2, not 2A.
    const QModelIndex two = card->SelectGrid->model()->index(2, 1);
    // The stored texts are padded with blanks, so the cell is trimmed before it is compared.
    ASSERT_EQ(two.data().toString().trimmed(), "2");
    QTest::mouseClick(card->SelectGrid->viewport(), Qt::LeftButton, {},
                      card->SelectGrid->visualRect(two).center());
    EXPECT_EQ(card->EditHausnr->text(), "2");
    // Typed, "1" stays 1 and becomes 10 only with the 0.
    Type(card->EditHausnr, "");
    card->EditHausnr->selectAll();
    // The exact name wins, so no tail is filled in behind the 1. The 0 is then appended to a text
    // without selection and makes 10.
    QTest::keyClicks(card->EditHausnr, "1");
    EXPECT_EQ(card->EditHausnr->text(), "1");
    QTest::keyClick(card->EditHausnr, '0');
    EXPECT_EQ(card->EditHausnr->text(), "10");
}

TEST_F(AddressPage, AnEmptyRangeBeepsAndLeavesTheLowerLevelsClosed) {
    // ALTDORF is found and has the id 10, so the street level opens with the prefix O10. No key
    // begins with it, which is why the failure shows only at the street.
    Type(card->EditOrt, "alt");
    ASSERT_EQ(card->Prefix(1), "O10");
    // Taken after the town was typed, since that has moved the map already. Only centrings caused
    // by the street would raise it.
    const size_t centred = map.centres.size();
    Type(card->EditStrasse, "h");
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(card->EditStrasse->text(), "");
    EXPECT_EQ(card->EditPLZ->text(), "");
    EXPECT_EQ(card->Prefix(2), "");
    EXPECT_EQ(map.centres.size(), centred);

    // No street was found, so the house level has no prefix. The page beeps again and goes back
    // one level only, to the street, because the town above it is still chosen.
    Focus(card->EditHausnr);
    EXPECT_EQ(prompts.beeps, 2);
    EXPECT_EQ(QApplication::focusWidget(), card->EditStrasse);
}

// An emptied edit has no record behind it, so the postcode and the child prefix are cleared with
// it. The map must then stay put, as there is no point left to centre on.
TEST_F(AddressPage, ClearingAnEditLeavesTheMapWhereItWas) {
    ASSERT_TRUE(card->CheckCenter->isChecked());
    Type(card->EditOrt, "zell");
    const size_t centred = map.centres.size();
    ASSERT_GT(centred, 0u);
    card->EditOrt->selectAll();
    QTest::keyClick(card->EditOrt, Qt::Key_Delete);
    EXPECT_EQ(card->EditOrt->text(), "");
    EXPECT_EQ(card->EditPLZ->text(), "");
    EXPECT_EQ(card->Prefix(1), "");
    EXPECT_EQ(map.centres.size(), centred);
    EXPECT_EQ(prompts.beeps, 0);

    // Checking the box again centres only on a point there is.
    card->CheckCenter->click();
    card->CheckCenter->click();
    EXPECT_EQ(map.centres.size(), centred);
    // With the tick out, b still finds BERGEN but leaves the map alone. The click after it sets
    // the tick and centres exactly once on the town found in the meantime.
    card->CheckCenter->click();
    Type(card->EditOrt, "b");
    EXPECT_EQ(map.centres.size(), centred);
    card->CheckCenter->click();
    ASSERT_EQ(map.centres.size(), centred + 1);
    EXPECT_EQ(map.centres.back().x, 5550200.0);
}

TEST_F(AddressPage, EnteringALevelWithoutItsParentBeepsAndMovesUp) {
    // Neither town nor street is chosen, so the page goes straight up to the town. The single beep
    // shows that it does not stop at the street on the way.
    Focus(card->EditHausnr);
    EXPECT_EQ(prompts.beeps, 1);
    EXPECT_EQ(QApplication::focusWidget(), card->EditOrt);
    EXPECT_EQ(card->Level(), 0);

    Type(card->EditOrt, "bergen");
    Focus(card->EditHausnr);
    EXPECT_EQ(prompts.beeps, 2);
    EXPECT_EQ(QApplication::focusWidget(), card->EditStrasse);
    EXPECT_EQ(card->Level(), 1);
    // The data set now carries the filter O11, and its record count covers that range only: the
    // six streets of BERGEN.
    EXPECT_EQ(card->Data().RecordCount(), 6);
}

// The page writes completions into its edits itself. If text set by code ran a search, each
// completion would start the next one. The text keeps its small letters too, as only typed text is
// turned into capitals.
TEST_F(AddressPage, TextSetByCodeRunsNoSearch) {
    card->EditOrt->setText("zell");
    EXPECT_EQ(card->EditOrt->text(), "zell");
    EXPECT_EQ(card->EditPLZ->text(), "");
    EXPECT_EQ(card->Prefix(1), "");
    EXPECT_TRUE(map.centres.empty());
}

TEST_F(AddressPage, ANameStoredAsANumberIsTypedAndChosenAsItsText) {
    // The old card has to go before the painter is opened on another table. The assignment in
    // Build destroys the old card only after the new one is made, so both would share the painter
    // for a while.
    card.reset();
    // House numbers stored as numbers of six places with one decimal: their text is narrower
    // than a double.
    QdbWriter::QdbTableWriter writer({{"KEY", QdbWriter::Text, 24},
                                      {"NAME", QdbWriter::Number, 6, 1},
                                      {"ADD_ID", QdbWriter::Text, 4},
                                      {"PLZ", QdbWriter::Text, 6},
                                      {"REWERT", QdbWriter::Number, 10},
                                      {"HOWERT", QdbWriter::Number, 10}});
    writer.AddRecord({"G 12.5", "12.5", "10", "79001", "350010000", "555010000"});
    writer.AddRecord({"G 7", "7", "11", "79002", "350020000", "555020000"});
    const auto path = dir.Path() / "ZAHLEN.QDB";
    ASSERT_TRUE(writer.Write(path, {DatabaseCodeword()}));
    Build(path);
    // The look-up compares the typed text with the number's text, so 1 is a beginning of 12.5. The
    // value 7 shows as "7", without the decimal that the column allows.
    Type(card->EditOrt, "1");
    EXPECT_EQ(card->EditOrt->text(), "12.5");
    EXPECT_EQ(card->EditPLZ->text(), "79001");
    QTest::mouseClick(
        card->SelectGrid->viewport(), Qt::LeftButton, {},
        card->SelectGrid->visualRect(card->SelectGrid->model()->index(1, 1)).center());
    EXPECT_EQ(card->EditOrt->text(), "7");
    EXPECT_EQ(card->EditPLZ->text(), "79002");
    EXPECT_EQ(prompts.beeps, 0);
}

// Neither the painter nor the card raises a message while it is being built on a path without a
// file. The first typed letter does, when the search asks for NAME in a table that has no fields,
// and it does so once.
TEST_F(AddressPage, AMissingTableIsReportedByItsField) {
    card.reset();
    Build(dir.Path() / "FEHLT.QDB");
    Type(card->EditOrt, "a");
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_TRUE(prompts.messages[0].text.contains("Feld 'NAME' nicht gefunden"))
        << prompts.messages[0].text.toStdString();
}

namespace {

// Client pixels are metres east of 3 500 000 and south of 5 550 500.
constexpr double kLeft = 3500000, kTop = 5550500;

// Turns map metres into pixels at one pixel a metre, swapping the axes. The x 5550300 and the y
// 3500200 become pixel (200, 200): 3500200 - 3500000 across and 5550500 - 5550300 down.
struct ImageEvent : MapEventInfo {
    bool TransformCoords(const Coord& from, Coord& to) const override {
        to = Coord{VSK_KIND_CLIENTPIXEL, 0, from.y - kLeft, kTop - from.x};
        return true;
    }
};

// A new QImage holds undefined pixels, so it is filled before anything is drawn or compared.
QImage Blank() {
    QImage image(400, 400, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Runs one paint event of the painter on a white image. The device context lives in an inner
// block, so the drawing is finished before the image is returned; the callback runs inside it and
// can still ask what state the painter left behind.
QImage Painted(OrtStraHausPainter& painter,
               const std::function<void(Platform::DeviceContext&)>& after = {}) {
    QImage image = Blank();
    {
        Platform::ImageDeviceContext dc(image);
        ImageEvent event;
        event.handler = MapEventInfo::Handler::Paint;
        event.canvas = &dc;
        painter.OnPaint(event);
        if (after)
            after(dc);
    }
    return image;
}

// The smallest rectangle around the pixels that are not white inside the area.
QRect Marked(const QImage& image, const QRect& area) {
    // Starts as a null rectangle, which a union replaces by the other side, and stays null if all
    // pixels are white. The bounds of a QRect are inclusive, hence the <= in both loops. The area
    // must lie inside the image.
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(OrtStraHausPainter, ModeOneDrawsTheRingOfAddressesWithBothValues) {
    FakeMapWindow map;
    OrtStraHausPainter painter;
    painter.SetMode(1);
    // Changing the mode alone has to ask for a repaint, otherwise the ring would show only after
    // the next movement of the map.
    EXPECT_EQ(map.invalidates, 1);
    struct Case {
        const char* name;
        double howert, rewert;
        bool marked;
    } cases[] = {
        {"both", 555030000, 350020000, true},
        {"HOWERT 0", 0, 350020000, false},
        {"REWERT 0", 555030000, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        painter.SetPoint(AddressSearch::AddressPoint(c.howert, c.rewert));
        // The expected image is drawn with the ring function itself at the pixel where the point
        // falls, so the whole picture is compared and not just a few pixels. A point with either
        // value 0 must leave it white.
        QImage ring = Blank();
        if (c.marked) {
            Platform::ImageDeviceContext dc(ring);
            DrawMarkerRing(dc, QPoint(200, 200));
        }
        EXPECT_EQ(Painted(painter), ring);
    }
    painter.SetMode(0);
    EXPECT_EQ(Painted(painter), Blank());
}

// The three points fall on the pixels (100, 100), (200, 200) and (300, 300). The first has 3500100
// - 3500000 across and 5550500 - 5550400 down.
TEST(OrtStraHausPainter, ModeTwoLabelsTheHousesOfTheChosenStreetOnTheirPoints) {
    TestSupport::TempDir dir;
    // Houses of one street 100 m apart, far enough for their labels not to touch.
    const std::vector<Address> houses = {
        {"S01011", "1", "01", "", 350010000, 555040000},
        {"S01012", "2", "02", "", 350020000, 555030000},
        {"S010112", "12 B", "03", "", 350030000, 555020000},
    };
    FakeMapWindow map;
    OrtStraHausPainter painter;
    painter.Open(WriteAddresses(dir, houses));
    painter.SetMode(2);
    EXPECT_EQ(Painted(painter), Blank()); // no street chosen yet

    const int before = map.invalidates;
    painter.SetFilterFirst("S0101");
    EXPECT_EQ(map.invalidates, before + 1);
    // Copied out by the callback, because the device context is gone once Painted returns.
    Platform::Brush brush;
    const QImage image =
        Painted(painter, [&](Platform::DeviceContext& dc) { brush = dc.GetBrush(); });
    EXPECT_EQ(brush.color, TALVORA_RGB(255, 255, 255)); // white again afterwards

    // A second device context only measures the labels. It needs the painter's bold font, since
    // another font would give other widths. The image is declared before the context, so it
    // outlives it.
    QImage scratch = Blank();
    Platform::ImageDeviceContext dc(scratch);
    Platform::FontSpec bold;
    bold.bold = true;
    dc.SetFont(bold);
    const struct {
        QString label;
        QPoint at;
    } labels[] = {{"1", {100, 100}}, {"2", {200, 200}}, {"12 B", {300, 300}}};
    for (const auto& l : labels) {
        SCOPED_TRACE(l.label.toStdString());
        const QSize size = dc.TextExtent(l.label);
        // Whole-number halves decide the place: a label of 9 by 15 pixels on (100, 100) begins at
        // (96, 93). Rounding differently in the painter would shift the box by one pixel and fail
        // the comparison.
        const QRect expected(l.at.x() - size.width() / 2, l.at.y() - size.height() / 2,
                             size.width(), size.height());
        // The searched square covers 45 pixels before the point to 44 behind it, so 55 to 144 for
        // the first house and 155 to 244 for the second. The squares do not overlap, and each
        // holds one label.
        EXPECT_EQ(Marked(image, QRect(l.at - QPoint(45, 45), QSize(90, 90))), expected);
        // The corner of the box is background, not text, so it shows the yellow that the label is
        // filled with.
        EXPECT_EQ(image.pixel(expected.topLeft()), qRgb(255, 255, 0));
    }
}
