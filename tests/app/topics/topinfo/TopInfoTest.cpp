// The topic data source over fixture tables and its side-page frame, driven by keyboard and mouse
// events, with a browser that records its navigations and a map window that records centring
// and repaints.

#include "BmpFiles.h"
#include "NullBrowser.h"
#include "NullMapWindow.h"
#include "QdbTableWriter.h"
#include "browser/core/BrowserInterface.h"
#include "frame/Basis.h"
#include "tables/DatabaseCodeword.h"
#include "topics/topinfo/TopInfoFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <clocale>
#include <fstream>
#include <set>

namespace {

using Fields = std::vector<QdbWriter::FieldSpec>;
using Records = std::vector<std::vector<std::string>>;

// Values are handed over as text even for the Number fields. The tests below show how the two
// numbers map to a position: HO_WERT becomes x and RE_WERT becomes y.
const Fields kFields{{"INDEX", QdbWriter::Text, 8},
                     {"NAME", QdbWriter::Text, 30},
                     {"SHORTINFO", QdbWriter::Text, 60},
                     {"RE_WERT", QdbWriter::Number, 10},
                     {"HO_WERT", QdbWriter::Number, 10}};

// Two categories; objects of 01 and 02 written unsorted, names in Windows-1252.
const Records kCategorised{{" 02", "Seen", "", "", ""},
                           {"0201", "Blausee", "Tief und kalt", "3512000", "5411000"},
                           {"0101", "Zollburg", "Ruine am Pass", "3511000", "5410000"},
                           {" 01", "Burgen", "", "", ""},
                           {"0102", "\304btissinnenhof", "Stiftshof", "3511500", "5410500"},
                           {"0202", "\xD6lweiher", "Kleiner Weiher", "3512500", "5411500"}};

// No categories; 12 and 123 share a prefix.
const Records kPlain{{"0307", "Kapelle", "Am Weg", "3513000", "5413000"},
                     {"12", "Linde", "Alter Baum", "3514000", "5414000"},
                     {"123", "M\xFChle", "Wasserm\xFChle", "3515000", "5415000"}};

// PageExists answers from the set a test fills, so with an empty set every lookup fails and the
// frame ends at its NoInfo.html fallback. Calls not overridden here go to NullBrowser.
class RecordingBrowser : public NullBrowser {
public:
    // The defaulted comparison lets a test compare the whole list of navigations at once, so a
    // surplus, absent or reordered call fails as well as a wrong URL.
    struct Navigation {
        std::string url;
        bool activate;
        bool force;
        bool operator==(const Navigation&) const = default;
    };
    std::vector<Navigation> navigations;
    // Matched as whole strings, so a page in a folder must be entered with the folder, as in
    // "TopInfo/12.html".
    std::set<std::string> pages;
    // Counts explicit ShowPage calls. A navigation that asks for activation is recorded in its
    // activate flag and does not raise this count.
    int shown = 0;

    void ShowPage() override { ++shown; }
    void Navigate(const std::string& url, bool activate, bool force) override {
        navigations.push_back({url, activate, force});
    }
    bool PageExists(const std::string& path) override { return pages.count(path) > 0; }
};

class FakeMapWindow : public NullMapWindow {
public:
    // Each centring with its showPage flag: true while the map is the chosen view, false once the
    // information page is, so the two views do not compete for the front.
    std::vector<std::pair<Coord, bool>> centres;
    int repaints = 0;
    int mapPageShown = 0;

    TVaskWindow* ShowMapPage() override {
        ++mapPageShown;
        // The code under test gets no window back, so whatever runs on this path in the tests has
        // to do without the result.
        return nullptr;
    }
    void SetCenter(const Coord& center, bool showPage) override {
        centres.push_back({center, showPage});
    }
    void Invalidate() override { ++repaints; }
};

// A source whose acceptance can change after the list was filled.
class FilteringSource : public TopInfoDataSource_QDB32 {
public:
    using TopInfoDataSource_QDB32::TopInfoDataSource_QDB32;
    // Read at the moment of each Accept call. A key added after the frame has filled its list
    // leaves the row standing but makes later lookups of that key fail.
    std::set<std::string> rejected;
    // Judges the record the cursor stands on by its full key, so rejecting "12" leaves "123"
    // accepted although it begins the same way.
    bool Accept(QDB::QDBRecords& cursor) override {
        QDB::AnsiStringField index(cursor, "INDEX");
        return rejected.count(index.GetText()) == 0;
    }
};

// A data set folder with its DATEN folder; tables are written into it by name.
struct DataSet {
    // Declared before basis, so it is destroyed after it and the folder object outlives the Basis
    // that points to it.
    TestSupport::TempDir dir;
    Modul::Basis basis;
    DataSet() {
        // The data sources are constructed from a bare table name, so a DataSet has to exist
        // before any source that is to find its tables.
        basis.SetBaseFolder(dir.Path());
        std::filesystem::create_directories(dir.Path() / "DATEN");
    }
    // Returns void because ASSERT_TRUE needs that. A failed write ends this function but not the
    // calling test, which goes on without the table.
    void Write(const std::string& name, const Records& records, const Fields& fields = kFields) {
        QdbWriter::QdbTableWriter writer(fields);
        // Records go in as the caller lists them, with no sorting here. The ascending keys
        // expected from unsorted fixtures therefore come from the writer or the source.
        for (const auto& record : records)
            writer.AddRecord(record);
        ASSERT_TRUE(writer.Write(dir.Path() / "DATEN" / (name + ".QDB"), {DatabaseCodeword(), 2}));
    }
};

// Collects the keys under a prefix in the order the source walks them. A prefix without a match
// gives a null iterator, so the loop is skipped and the result is empty.
std::vector<std::string> Keys(TopInfoDataSource& source, const std::string& prefix) {
    std::vector<std::string> keys;
    for (auto it = source.CreateIterator(prefix); it;) {
        keys.push_back(it->GetKey());
        // At the end of the prefix, Next returns false and the iterator stays valid on its last
        // object. Without the break the loop would push that key again without end: for "01" it
        // would repeat 0102.
        if (!it->Next())
            break;
    }
    return keys;
}

QStringList Names(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i)
        names << list->item(i)->text();
    return names;
}

// Types the text key by key; letters beyond ASCII as the key that gives them.
void Type(QWidget* widget, const QString& text) {
    // Qt's key codes for Latin-1 letters equal the code point of the capital, so 'ä' is sent as
    // key 0xC4. The character itself travels as the event's text in its original case, which is
    // why no Shift modifier is needed.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), c,
                            Qt::NoModifier);
}

// Needs exactly one row of that name in the list as it is now filtered. A failed assertion leaves
// this helper only, and the calling test continues.
void ClickRow(QListWidget* list, const QString& name) {
    const auto found = list->findItems(name, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << name.toStdString();
    // visualItemRect is in viewport coordinates, so the click must go to the viewport; sent to the
    // list widget itself it would be off by the frame's border.
    const QRect box = list->visualItemRect(found.front());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// A frame over a source, shown, with the recording browser and map window.
struct Fixture {
    // The frame is not handed the browser or the map. Both are declared before it, so they exist
    // before it is built and until after it is gone.
    RecordingBrowser browser;
    FakeMapWindow map;
    TTopInfoFrame frame;
    int selections = 0;
    explicit Fixture(TopInfoDataSource& source) {
        frame.resize(300, 600);
        // Registered before the data source is set, so a notification sent while the list is
        // filled would be counted too. The object's own address is the callback data, so a Fixture
        // must not be copied or moved.
        frame.SelectionDispatcher().Add(
            [](void* data, void*) { ++static_cast<Fixture*>(data)->selections; }, this);
        // The frame keeps using the source through this pointer, so the source has to outlive the
        // Fixture; the tests declare it first.
        frame.SetDataSource(&source);
        frame.show();
        // EXPECT rather than ASSERT, since fatal assertions cannot be used in a constructor. The
        // visibility checks and mouse clicks in the tests need the window to be on screen.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&frame));
    }
};

} // namespace

TEST(TopInfoDataSource, ReadsKeysCategoriesValuesAndSkipsCategoryRecordsForObjects) {
    DataSet data;
    data.Write("Topic", kCategorised);
    TopInfoDataSource_QDB32 source("Topic");
    // The length of a category key without its leading blank: " 01" gives 2. A table with no such
    // records gives 0, as the next test shows.
    EXPECT_EQ(source.GetKeyLength(), 2);
    // A blank as prefix selects the category records, and their keys come back without it.
    EXPECT_EQ(Keys(source, " "), (std::vector<std::string>{"01", "02"}));
    EXPECT_EQ(Keys(source, "01"), (std::vector<std::string>{"0101", "0102"}));
    // The empty prefix (everything) walks the objects only, not the category records.
    EXPECT_EQ(Keys(source, ""), (std::vector<std::string>{"0101", "0102", "0201", "0202"}));
    EXPECT_EQ(source.CreateIterator("03"), nullptr);

    auto it = source.CreateIterator("0201");
    ASSERT_NE(it, nullptr);
    EXPECT_EQ(it->GetName(), "Blausee");
    EXPECT_EQ(it->GetTitle(), "Blausee");
    EXPECT_EQ(it->GetShortInfo(), "Tief und kalt");
    // This table has no HTML field, so the page name is built from the key. The next test has the
    // field and gets its content instead.
    EXPECT_EQ(it->GetInfoPage(), "0201.html");
    const Coord at = it->GetPosition();
    EXPECT_EQ(at.kind, 1u);
    EXPECT_EQ(at.context, 0u);
    EXPECT_EQ(at.x, 5411000);
    EXPECT_EQ(at.y, 3512000);
    Coord min{}, max{};
    EXPECT_FALSE(it->GetBounds(min, max));
    ASSERT_NE(it->GetRecords(), nullptr);
    // The records object stands on the iterator's current object, so fields without a getter of
    // their own can be read through it.
    EXPECT_EQ(QDB::AnsiStringField(*it->GetRecords(), "NAME").GetText(), "Blausee");
    // At the prefix's end the iterator stays on its object.
    EXPECT_FALSE(it->Next());
    EXPECT_EQ(it->GetKey(), "0201");
}

TEST(TopInfoDataSource, ReadsPagesAndBoundsWhenTheTableHasThem) {
    DataSet data;
    data.Write("Areas",
               {{"A1", "Moor", "3510000", "5410000", "3511000", "5412000", " Moor/a1.htm "}},
               {{"INDEX", QdbWriter::Text, 4},
                {"NAME", QdbWriter::Text, 10},
                {"RE_MIN", QdbWriter::Number, 10},
                {"HO_MIN", QdbWriter::Number, 10},
                {"RE_MAX", QdbWriter::Number, 10},
                {"HO_MAX", QdbWriter::Number, 10},
                {"HTML", QdbWriter::Text, 16}});
    TopInfoDataSource_QDB32 source("areas"); // names match without regard to case
    EXPECT_EQ(source.GetKeyLength(), 0);
    auto it = source.CreateIterator("");
    ASSERT_NE(it, nullptr);
    // A field the table lacks reads as empty text and is no error.
    EXPECT_EQ(it->GetShortInfo(), "");
    // The stored value " Moor/a1.htm " comes back without its surrounding blanks and replaces the
    // name that would be built from the key.
    EXPECT_EQ(it->GetInfoPage(), "Moor/a1.htm");
    Coord min{}, max{};
    ASSERT_TRUE(it->GetBounds(min, max));
    EXPECT_EQ(std::tuple(min.kind, min.x, min.y), std::tuple(1u, 5410000.0, 3510000.0));
    EXPECT_EQ(std::tuple(max.kind, max.x, max.y), std::tuple(1u, 5412000.0, 3511000.0));
}

TEST(TopInfoFrame, MissingAndEmptyTablesGiveAnEmptyPage) {
    DataSet data;
    data.Write("Empty", {});
    for (const char* name : {"Missing", "Empty"}) {
        SCOPED_TRACE(name);
        TopInfoDataSource_QDB32 source(name);
        EXPECT_EQ(source.GetKeyLength(), 0);
        EXPECT_EQ(source.CreateIterator(""), nullptr);
        Fixture f(source);
        EXPECT_TRUE(f.frame.CategoryPanel->isHidden());
        EXPECT_EQ(f.frame.lstElements->count(), 0);
        QTest::keyClicks(f.frame.sleSearch, "ab");
        EXPECT_EQ(f.frame.GetSelectedKey(), "");
        // With rows in the list this call navigates even before anything is selected, as
        // SelectingCentresShowsThePageOnce checks. With no rows it must send nothing.
        f.frame.SetPageBase("TopInfo/");
        EXPECT_TRUE(f.browser.navigations.empty());
        EXPECT_EQ(f.selections, 0);
    }
}

TEST(TopInfoFrame, ADamagedTableClaimingRecordsItDoesNotHoldEndsTheList) {
    DataSet data;
    QdbWriter::QdbTableWriter writer(kFields);
    writer.AddRecord({"0101", "Kapelle", "", "3513000", "5413000"});
    writer.AddRecord({"0102", "Linde", "", "3514000", "5414000"});
    // Size of one page of this table, used to make a file with room for 10 * 254 = 2540 records.
    // The 2000 claimed in the second case fit that room, so a check against the file size alone
    // does not catch them.
    const size_t pageSize = 2048 + 254 * size_t(writer.RecordLength());
    // The root page leads from between its two records back to itself and claims records
    // there: more than the file can hold, or as many as ten pages hold, none of them in a page.
    struct Case {
        const char* what;
        uint32_t claimed;
        size_t fileSize;
        // What may still be listed. A claim the file cannot hold yields no rows; a plausible one
        // yields Kapelle, the record before the self-link, and the walk ends there instead of
        // circling.
        QStringList names;
    } cases[] = {{"beyond the file", 5000, 0, {}},
                 {"within the file's room", 2000, 10 * pageSize, {"Kapelle"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes =
            QdbWriter::BuildSelfChildTable(writer, DatabaseCodeword(), 1, c.claimed, c.fileSize);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the source opens it. Each case overwrites the file of the one before.
        std::ofstream(data.dir.Path() / "DATEN" / "BERGE1.QDB", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        TopInfoDataSource_QDB32 source("BERGE1");
        Fixture f(source);
        EXPECT_EQ(Names(f.frame.lstElements), c.names);
    }
}

TEST(TopInfoFrame, CategoriesFilterTheListAndSelectKeySwitchesThem) {
    DataSet data;
    data.Write("Topic", kCategorised);
    TopInfoDataSource_QDB32 source("Topic");
    Fixture f(source);
    TTopInfoFrame& frame = f.frame;

    EXPECT_TRUE(frame.CategoryPanel->isVisible());
    EXPECT_EQ(frame.cmbCategory->count(), 2);
    EXPECT_EQ(frame.GetCategoryPrefix(), "01");
    // Rows are ordered by name, not key: 0102 stands before 0101 because Ä sorts as A.
    EXPECT_EQ(Names(frame.lstElements), (QStringList{"Äbtissinnenhof", "Zollburg"}));
    EXPECT_EQ(frame.cmbShow->count(), 3);
    EXPECT_EQ(frame.cmbShow->currentIndex(), 1);
    EXPECT_TRUE(frame.chkShow->isChecked());
    // The mode is the combo index plus one, or 0 when the check box is off. The entry for
    // everything is the last one, so it is mode 3 with categories and mode 2 without.
    EXPECT_EQ(frame.GetShowMode(), 2);

    frame.cmbCategory->setFocus();
    QTest::keyClick(frame.cmbCategory, Qt::Key_Down);
    EXPECT_EQ(frame.GetCategoryPrefix(), "02");
    EXPECT_EQ(Names(frame.lstElements), (QStringList{"Blausee", "Ölweiher"}));

    ClickRow(frame.lstElements, "Ölweiher");
    EXPECT_EQ(frame.GetSelectedKey(), "0202");
    EXPECT_EQ(frame.mleShortInfo->toPlainText(), "Kleiner Weiher");

    // The current category is 02, so the key's first two characters must switch it to 01 and
    // refill the list before the row can be selected.
    frame.SelectKey("0101");
    EXPECT_EQ(frame.cmbCategory->currentIndex(), 0);
    EXPECT_EQ(Names(frame.lstElements), (QStringList{"Äbtissinnenhof", "Zollburg"}));
    EXPECT_EQ(frame.GetSelectedKey(), "0101");
    EXPECT_EQ(frame.lstElements->currentItem()->text(), "Zollburg");
    EXPECT_EQ(frame.mleShortInfo->toPlainText(), "Ruine am Pass");
    // A key of no category changes nothing.
    frame.SelectKey("0901");
    EXPECT_EQ(frame.GetSelectedKey(), "0101");
}

TEST(TopInfoFrame, WithoutCategoriesListsEverythingAndShowsTwoModes) {
    DataSet data;
    data.Write("Plain", kPlain);
    TopInfoDataSource_QDB32 source("Plain");
    Fixture f(source);
    TTopInfoFrame& frame = f.frame;

    EXPECT_TRUE(frame.CategoryPanel->isHidden());
    EXPECT_EQ(frame.GetCategoryPrefix(), "");
    EXPECT_EQ(Names(frame.lstElements), (QStringList{"Kapelle", "Linde", "Mühle"}));
    ASSERT_EQ(frame.cmbShow->count(), 2);
    EXPECT_EQ(frame.GetShowMode(), 2); // everything: the table has no categories

    QTest::mouseClick(frame.chkShow, Qt::LeftButton);
    EXPECT_EQ(frame.GetShowMode(), 0);
    // Setting up the frame and the click above may already have caused repaints, so only the
    // increase is checked.
    const int repaints = f.map.repaints;
    frame.cmbShow->setFocus();
    // Choosing a mode also switches the display back on: the index goes from 1 to 0, the box is
    // ticked again and the mode becomes 1.
    QTest::keyClick(frame.cmbShow, Qt::Key_Up);
    EXPECT_TRUE(frame.chkShow->isChecked());
    EXPECT_EQ(frame.GetShowMode(), 1);
    EXPECT_GT(f.map.repaints, repaints);
}

TEST(TopInfoFrame, SelectingCentresShowsThePageOnceAndFollowsTheRadioButtons) {
    DataSet data;
    data.Write("Plain", kPlain);
    TopInfoDataSource_QDB32 source("Plain");
    Fixture f(source);
    TTopInfoFrame& frame = f.frame;
    f.browser.pages = {"TopInfo/12.html"};
    frame.SetPageBase("TopInfo/");
    EXPECT_TRUE(frame.MapOrInfoPanel->isVisible());
    // No object selected yet: the key's page does not exist, nor the folder's fallback.
    EXPECT_EQ(f.browser.navigations,
              (std::vector<RecordingBrowser::Navigation>{{"NoInfo.html", false, false}}));
    // SetPageBase has already navigated once. Clearing makes the next comparison cover the clicks
    // alone.
    f.browser.navigations.clear();

    ClickRow(frame.lstElements, "Linde");
    // Clicking the row that is already selected must not navigate, notify or centre again; the
    // counts of one below depend on that.
    ClickRow(frame.lstElements, "Linde");
    EXPECT_EQ(f.browser.navigations,
              (std::vector<RecordingBrowser::Navigation>{{"TopInfo/12.html", false, false}}));
    EXPECT_EQ(f.selections, 1);
    ASSERT_EQ(f.map.centres.size(), 1u);
    EXPECT_EQ(f.map.centres[0].first.x, 5414000);
    EXPECT_EQ(f.map.centres[0].first.y, 3514000);
    EXPECT_TRUE(f.map.centres[0].second);

    QTest::mouseClick(frame.radShowInfo, Qt::LeftButton);
    EXPECT_TRUE(frame.GetShowInfo());
    EXPECT_EQ(f.browser.shown, 1);
    // With the information page chosen, the navigation asks for activation, and the map is still
    // centred but not brought to front. Kapelle has no page in the set, so NoInfo.html is shown.
    ClickRow(frame.lstElements, "Kapelle");
    EXPECT_EQ(f.browser.navigations.back(),
              (RecordingBrowser::Navigation{"NoInfo.html", true, false}));
    EXPECT_FALSE(f.map.centres.back().second);

    QTest::mouseClick(frame.radShowMap, Qt::LeftButton);
    EXPECT_FALSE(frame.GetShowInfo());
    EXPECT_EQ(f.map.mapPageShown, 1);

    // Without automatic centring only the button centres.
    QTest::mouseClick(frame.chkAutoCenter, Qt::LeftButton);
    const size_t centred = f.map.centres.size();
    ClickRow(frame.lstElements, "Mühle");
    EXPECT_EQ(f.map.centres.size(), centred);
    // The button centres on the object selected now, Mühle, although selecting it moved nothing.
    QTest::mouseClick(frame.btnCenter, Qt::LeftButton);
    ASSERT_EQ(f.map.centres.size(), centred + 1);
    EXPECT_EQ(f.map.centres.back().first.x, 5415000);
}

TEST(TopInfoFrame, InfoPageFallsBackToTheFolderThenTheRoot) {
    DataSet data;
    data.Write("Plain", kPlain);
    TopInfoDataSource_QDB32 source("Plain");
    const struct {
        // The order of lookup is the object's page in the folder, then the folder's NoInfo.html,
        // then the root's. An object page at the root, as in the second and third cases, is not
        // used while a folder is set.
        std::set<std::string> pages;
        std::string shown;
    } cases[] = {
        {{"TopInfo/0307.html", "TopInfo/NoInfo.html"}, "TopInfo/0307.html"},
        {{"TopInfo/NoInfo.html", "0307.html"}, "TopInfo/NoInfo.html"},
        {{"0307.html", "NoInfo.html"}, "NoInfo.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Fixture f(source);
        f.browser.pages = c.pages;
        f.frame.SetPageBase("TopInfo/");
        ClickRow(f.frame.lstElements, "Kapelle");
        // Fatal because back() on an empty vector is undefined behaviour.
        ASSERT_FALSE(f.browser.navigations.empty());
        EXPECT_EQ(f.browser.navigations.back().url, c.shown);
    }
    // "/" is the server's root.
    Fixture f(source);
    // With "/" as base the URL has no leading slash, so the set must hold the plain file name.
    f.browser.pages = {"0307.html"};
    f.frame.SetPageBase("/");
    ClickRow(f.frame.lstElements, "Kapelle");
    EXPECT_EQ(f.browser.navigations.back().url, "0307.html");
}

TEST(TopInfoFrame, ListedKeyNoLongerAcceptedCountsAsNoSelection) {
    DataSet data;
    data.Write("Plain", kPlain);
    FilteringSource source("Plain");
    Fixture f(source);
    // The page of 123 is the one that exists. With 12 rejected, a walk over the prefix "12"
    // reaches 123 next, so taking that object for the clicked one would show up as a navigation to
    // this page.
    f.browser.pages = {"TopInfo/123.html"};
    f.frame.SetPageBase("TopInfo/");
    f.browser.navigations.clear();

    // Changed after the Fixture has filled its list, so the row Linde is still there to click.
    source.rejected = {"12"};
    ClickRow(f.frame.lstElements, "Linde");
    EXPECT_EQ(f.frame.GetSelectedKey(), "");
    EXPECT_EQ(f.frame.GetCurrent(), nullptr);
    EXPECT_EQ(f.frame.mleShortInfo->toPlainText(), "");
    EXPECT_TRUE(f.browser.navigations.empty());
    EXPECT_TRUE(f.map.centres.empty());
    EXPECT_EQ(f.selections, 0);
}

TEST(TopInfoFrame, SortsAndSearchesInGermanOrderWhateverTheLocale) {
    DataSet data;
    Records records;
    // Gives the thirteen names the keys 11 to 23 in the order written, so key order differs from
    // the sorted order expected below.
    int n = 0;
    for (const char* name : {"Zwiesel", "apfelhof", "\304btissin", "Abt", "\326de", "oberhof",
                             "Ofen", "Stra\337e", "Strasser", "Strand", "\374ber", "Ulm", "Ufer"})
        records.push_back({std::to_string(10 + ++n), name, "", "0", "0"});
    data.Write("Names", records);
    TopInfoDataSource_QDB32 source("Names");
    // Case is ignored, umlauts count as their base letters and ß as ss. So Öde (ode) stands
    // between oberhof and Ofen, and Straße (strasse) comes just before Strasser.
    const QStringList sorted{"Abt",    "Äbtissin", "apfelhof", "oberhof", "Öde", "Ofen",   "Strand",
                             "Straße", "Strasser", "über",     "Ufer",    "Ulm", "Zwiesel"};
    // Typed text is folded like the names and the first match wins: "äb" is read as "ab" and finds
    // Abt before Äbtissin. No name begins with "zz", and the result is still Zwiesel, which the
    // first z finds.
    const struct {
        const char* typed;
        const char* selected;
    } searches[] = {{"äb", "Abt"},  {"ÄBTI", "Äbtissin"},  {"AP", "apfelhof"},
                    {"ODE", "Öde"}, {"strasse", "Straße"}, {"STRAß", "Straße"},
                    {"ü", "über"},  {"uF", "Ufer"},        {"zz", "Zwiesel"}};
    // Copied into a string because the returned pointer may refer to storage that the next
    // setlocale call overwrites.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "de_DE.UTF-8"}) {
        SCOPED_TRACE(locale);
        // The German locale must be installed on the machine, or the test stops here.
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
        // Built inside the loop, so the list is filled and sorted under the locale just set.
        Fixture f(source);
        EXPECT_EQ(Names(f.frame.lstElements), sorted);
        for (const auto& s : searches) {
            SCOPED_TRACE(s.typed);
            f.frame.sleSearch->clear();
            Type(f.frame.sleSearch, QString::fromUtf8(s.typed));
            ASSERT_NE(f.frame.lstElements->currentItem(), nullptr);
            EXPECT_EQ(f.frame.lstElements->currentItem()->text(), QString::fromUtf8(s.selected));
        }
    }
    // The locale belongs to the whole process, so later tests would otherwise run under the German
    // one.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(TopInfoFrame, TakesPageControlsBelowItsOwnAndBringsItsTabPagesToFront) {
    DataSet data;
    data.Write("Plain", kPlain);
    TopInfoDataSource_QDB32 source("Plain");
    RecordingBrowser browser;
    // The order matters: inner becomes a child of outer and, being declared second, is destroyed
    // first and detaches itself. The other way round, outer would delete an object that lives on
    // the stack.
    QTabWidget outer, inner;
    outer.addTab(new QWidget, "Karte");
    outer.addTab(&inner, "Themen");
    inner.addTab(new QWidget, "Berge");
    // On the heap because the tab widget takes ownership and deletes it.
    auto* frame = new TTopInfoFrame;
    inner.addTab(frame, "Tourismus");
    outer.resize(400, 700);
    outer.show();
    frame->SetDataSource(&source);
    frame->SetPageBase("TopInfo/");

    // The frame sits in the second tab on both levels while the first tabs are current, so the
    // call has to switch both.
    frame->ShowFramePage();
    EXPECT_EQ(outer.currentWidget(), &inner);
    EXPECT_EQ(inner.currentWidget(), frame);

    auto* filter = new QWidget;
    filter->resize(50, 40);
    frame->AddControlPanel(filter);
    EXPECT_EQ(filter->parentWidget(), frame->VisibleControlPanel);
    EXPECT_TRUE(filter->isVisible());
    EXPECT_EQ(filter->x(), 1);
    EXPECT_EQ(filter->width(), frame->VisibleControlPanel->width() - 2);
    // QRect's bottom() is the last row inside the rectangle, so one more is the first row below
    // it, and 8 is the gap. A panel over rows 0 to 39 would put the filter at y = 48.
    EXPECT_EQ(filter->y(), frame->MapOrInfoPanel->geometry().bottom() + 1 + 8);
    EXPECT_GE(frame->ControlPanel->height(), filter->geometry().bottom() + 3);
    // The control panel follows the frame's width.
    const int width = filter->width();
    outer.resize(500, 700);
    // Lets pending resize and layout events take effect before the widths are read. The window
    // grew from 400 to 500, hence the 100 expected below.
    QApplication::processEvents();
    EXPECT_EQ(frame->VisibleControlPanel->width(), frame->ControlPanel->width());
    EXPECT_EQ(filter->width(), width + 100);
    EXPECT_EQ(frame->SearchPanel->width(), width + 100);
}
