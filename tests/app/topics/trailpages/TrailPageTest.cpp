// A trail page over fixture tables, offscreen with QTest events: the way points' distances, the
// walk's check boxes and speed, the height profile with the walker's marker and the jump, the
// online information through a recording browser, and the export of the walk's section as GPX
// (checked against the GPX 1.0 schema and PROJ's positions) and as OVL (read back by the OVL
// loader), with the file-name rule and the failures reported.

#include "TrailFixture.h"

#include "AnsweringPromptService.h"
#include "ElevationTestSupport.h"
#include "NullBrowser.h"
#include "OgrFeatures.h"
#include "formats/gpx/GpxFileTypes.h"
#include "formats/ovl/OvlFileTypes.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "map/transid/Transid.h"
#include "topics/trailpages/TrailModules.h"
#include "topics/trailpages/WegAni2Frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {

using namespace TrailTest;

// Runs a trail page on tables and a height map that the fixture builds before the page exists. A
// test selects a trail by its key, works the page's widgets with key and mouse events, and reads
// the result from the painter, the profile dialog, the written files or the recorded prompts and
// addresses. The painter holds the walk's ends as point indices, while the lists show way points,
// so many checks compare the two. Saving goes through the popup menu, with the file dialog's
// answer queued beforehand.
constexpr double kNorth = 5500000;
constexpr double kEast = 3500000;

// The two Gauss-Krueger points of the positions computed by PROJ (tests/app/map/transid).
const std::pair<double, double> kP1{3500000, 5540000};
const std::pair<double, double> kP2{3612345.678, 5398765.432};

// Records the points of the documents a loader sends: (X, Y) in order.
class PointRecorder : public XML_StreamTarget {
public:
    // Any other element clears the flag too, so attributes count only while the latest started
    // element is a Point.
    void StartElement(const std::string& tag) override { inPoint_ = tag == "Point"; }
    void Attribute(const std::string& name) override {
        if (inPoint_ && name == "X")
            points.push_back({GetValueDouble(0), 0});
        else if (inPoint_ && name == "Y" && !points.empty())
            points.back().second = GetValueDouble(0);
    }
    // Attributes that follow an end tag are ignored, whichever element it closed.
    void EndElement() override { inPoint_ = false; }
    std::vector<std::pair<double, double>> points;

private:
    bool inPoint_ = false;
};

// Binary mode keeps the bytes as written. A file that cannot be opened gives an empty string, not
// an error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Records the addresses of the pages that are brought to front (the topic frame's own
// information page is not).
class RecordingBrowser : public NullBrowser {
public:
    void Navigate(const std::string& url, bool activate, bool) override {
        if (activate)
            urls.push_back(url);
    }
    std::vector<std::string> urls;
};

// Trails of category 01: 0101 over the height map (11 points 200 m apart, way points at 0, 5
// and 10), 0102 from P1 to P2 (its third way point lies beyond its points), 0103 without
// geometry.
class TrailPage : public ElevationTest::SlotTest {
protected:
    TrailPage() {
        folder.basis.SetAppName("Talvora");
        ElevationTest::Grid grid;
        grid.north = kNorth;
        grid.east = kEast;
        grid.width = 64;
        grid.height = 16;
        // The values rise by 20 per column and are the same in each row, so the profile climbs
        // steadily from west to east.
        grid.value = [](int x, int) { return 3000 + 20 * x; };
        SetDHMMapSlot(3, Open(grid));

        QdbWriter::TrailTablesWriter tables;
        tables.AddTrail({" 01", "Wege"});
        // Points run from 200 m to 2200 m east of the grid's origin on one northing, which makes
        // the trail exactly 2000 m long.
        Points line;
        for (int i = 0; i <= 10; ++i)
            line.push_back({kEast + 200 + 200 * i, kNorth - 300});
        AddTrail(tables, "0101", QdbWriter::TrailGeometry(line));
        AddTrail(tables, "0102", QdbWriter::TrailGeometry({kP1, kP2}));
        AddTrail(tables, "0103", {});
        tables.AddWayPoint("0101", "0", "Start");
        tables.AddWayPoint("0101", "5", "Mitte");
        tables.AddWayPoint("0101", "10", "Ziel");
        tables.AddWayPoint("0102", "0", "Alpha");
        tables.AddWayPoint("0102", "1", "Beta");
        // The literal is split because a hex escape takes in all hex digits that follow: without
        // the break the "e" of "en" would become part of it.
        tables.AddWayPoint("0102", "7",
                           "Weit drau\xDF"
                           "en");
        tables.AddWayPoint("0103", "0", "Nirgends");
        // The tables must be on disk before the page is created below under the same name.
        folder.Write(tables, "WANDER");

        // Registered while the page is still null; the item's lambda looks the page up when it is
        // called.
        popup.RegisterHandler("", &saveItem);
        page = std::make_unique<TWegAni2Frame>(nullptr, "WANDER", popup);
        page->resize(320, 800);
        page->show();
    }

    // GoogleTest calls this once, before the suite's first fixture is constructed.
    static void SetUpTestSuite() { Transid::Init(); }

    // A fatal failure returns just from this helper, which is why the tests wrap the call in
    // ASSERT_NO_FATAL_FAILURE.
    void Select(const std::string& key) {
        page->TopicFrame().SelectKey(key);
        ASSERT_EQ(page->TopicFrame().GetSelectedKey(), key);
    }

    // Chooses a way point in a list as the keyboard does.
    static void Choose(QComboBox* list, int index) {
        list->setFocus();
        // Starting from Home makes the result independent of the current entry. The page may see
        // the entries in between as choices: index 2 is reached by way of 0 and 1. An index past
        // the end fails the check below.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), index);
    }

    static QStringList Texts(const QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    }

    // "Weg speichern..." of the page's popup; null when it is not there.
    QAction* SaveItem() {
        // The click fills the shared menu. It can be hidden at once, since its actions can be read
        // and triggered while it is not visible.
        QTest::mouseClick(page->PopupMenuButton, Qt::LeftButton);
        QMenu* menu = GetSharedPopupMenu();
        menu->hide();
        // Qt marks the shortcut letter with an ampersand inside the text, so it is removed before
        // comparing.
        for (QAction* item : menu->actions())
            if (item->text().remove('&') == "Weg speichern...")
                return item;
        return nullptr;
    }

    // Saves through the popup with the file dialog answered by the path and filter index.
    void Save(const fs::path& path, int filterIndex) {
        // The answer has to be queued before the trigger, because the dialog asks for it while the
        // action runs. Filter indices count from 1: OVL is 1 and GPX is 2.
        prompts.fileAnswers.push_back(
            Platform::FileAnswer{QString::fromStdString(path.string()), filterIndex, {}});
        QAction* item = SaveItem();
        ASSERT_NE(item, nullptr);
        // Triggering a disabled action does nothing, so without this check a save that never ran
        // would go unnoticed here.
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
    }

    DataFolder folder;
    AnsweringPromptService prompts;
    Modul::UserDraw::FileTypes::SaveOVL saveOvl;
    Modul::UserDraw::FileTypes::SaveGPX saveGpx;
    Modul::UserDraw::FileTypes::LoadOVL loadOvl;
    TWegAni2Frame::Context context;
    // An alias into the context, which therefore has to be declared before it.
    PopupMenuBuilder& popup = context.popup;
    std::unique_ptr<TWegAni2Frame> page;
    // Declared after the page and so destroyed before it; the lambda reads the pointer afresh at
    // each call.
    Modul::Wanderweg::SaveAsZeichnen::Class saveItem{[this] { return page.get(); }};
};

} // namespace

TEST_F(TrailPage, ChoosingVonAndNachFillsTheDistances) {
    ASSERT_NO_FATAL_FAILURE(Select("0101"));
    EXPECT_EQ(Texts(page->lstVon), QStringList({"Start", "Mitte", "Ziel"}));
    // Distances are measured along the trail from the chosen start: way points 0, 5 and 10 with
    // 200 m between points give 0, 1000 and 2000 m.
    EXPECT_EQ(Texts(page->lstNach),
              QStringList({"Start (0,0 km)", "Mitte (1,0 km)", "Ziel (2,0 km)"}));
    EXPECT_EQ(page->lstNach->currentIndex(), 2);
    EXPECT_EQ(page->Painter().From(), 0u);
    EXPECT_EQ(page->Painter().To(), 10u);

    ASSERT_NO_FATAL_FAILURE(Choose(page->lstVon, 1));
    // The distance has no sign: "Start" lies five points behind "Mitte" and still shows 1,0 km.
    EXPECT_EQ(Texts(page->lstNach),
              QStringList({"Start (1,0 km)", "Mitte (0,0 km)", "Ziel (1,0 km)"}));
    // The texts were rebuilt for the new start, but the chosen destination stays.
    EXPECT_EQ(page->lstNach->currentIndex(), 2);
    EXPECT_EQ(page->Painter().From(), 5u);
    ASSERT_NO_FATAL_FAILURE(Choose(page->lstNach, 0));
    // A destination before the start is allowed and leaves the start alone; the walk then runs
    // from point 5 back to point 0.
    EXPECT_EQ(page->Painter().To(), 0u);
    EXPECT_EQ(page->Painter().From(), 5u);
}

TEST_F(TrailPage, AWayPointBeyondTheTrailsPointsStandsAtItsEnd) {
    ASSERT_NO_FATAL_FAILURE(Select("0102"));
    // The trail has just two points, so its length is the straight line between them, about 180.5
    // km, shown as "180,5 km".
    const double km = std::hypot(kP2.first - kP1.first, kP2.second - kP1.second) / 1000;
    const QString length = QString::fromStdString(Platform::FormatGerman(km, 1));
    EXPECT_EQ(Texts(page->lstNach), QStringList({"Alpha (0,0 km)", "Beta (" + length + " km)",
                                                 "Weit draußen (" + length + " km)"}));
    // The preset destination is the third way point. Its index 7 is cut to the last point, 1, so
    // it shares Beta's distance and place.
    EXPECT_EQ(page->Painter().To(), 1u);
    ASSERT_NO_FATAL_FAILURE(Choose(page->lstVon, 2));
    EXPECT_EQ(page->Painter().From(), 1u);
    ASSERT_NO_FATAL_FAILURE(Choose(page->lstNach, 0));
    EXPECT_EQ(page->Painter().To(), 0u);

    // A trail without geometry: nothing to walk, nothing to save.
    ASSERT_NO_FATAL_FAILURE(Select("0103"));
    EXPECT_EQ(page->Selected().GetPointCount(), 0u);
    // The way point is still listed, at distance zero, although there is no point for it to stand
    // on.
    EXPECT_EQ(Texts(page->lstNach), QStringList({"Nirgends (0,0 km)"}));
    QAction* item = SaveItem();
    ASSERT_NE(item, nullptr);
    // The item stays in the menu but is disabled, so finding it and being able to use it are two
    // checks.
    EXPECT_FALSE(item->isEnabled());
}

TEST_F(TrailPage, AblaufenAndAusblendenExcludeEachOther) {
    ASSERT_NO_FATAL_FAILURE(Select("0101"));
    QTest::mouseClick(page->chkAnimate, Qt::LeftButton);
    EXPECT_TRUE(page->Painter().IsRunning());
    QTest::mouseClick(page->chkHideAnimation, Qt::LeftButton);
    // The boxes and the painter's flags are checked separately, because a box could change without
    // the painter following it.
    EXPECT_TRUE(page->chkHideAnimation->isChecked());
    EXPECT_FALSE(page->chkAnimate->isChecked());
    EXPECT_FALSE(page->Painter().IsRunning());
    EXPECT_TRUE(page->Painter().IsHidden());
    QTest::mouseClick(page->chkAnimate, Qt::LeftButton);
    // The way back: ticking the walk has to clear the hiding as well, otherwise the walker would
    // run unseen.
    EXPECT_FALSE(page->chkHideAnimation->isChecked());
    EXPECT_FALSE(page->Painter().IsHidden());
    EXPECT_TRUE(page->Painter().IsRunning());
    // "Abbrechen" hides the walk and puts it back at its start.
    QTest::mouseClick(page->btnCancel, Qt::LeftButton);
    EXPECT_TRUE(page->chkHideAnimation->isChecked());
    EXPECT_FALSE(page->chkAnimate->isChecked());
    EXPECT_FALSE(page->Painter().IsRunning());
    EXPECT_DOUBLE_EQ(page->Painter().Position(), 0);
}

// The values fit a geometric scale, 25 to the power of position / 100: the middle gives the square
// root of 25, which is 5, where a linear scale would give 13. No trail needs to be selected for
// this.
TEST_F(TrailPage, TheSpeedRunsFromOneToTwentyFiveMetresPerTick) {
    const struct {
        int position;
        double metres;
    } cases[] = {{0, 1}, {50, 5}, {100, 25}};
    EXPECT_EQ(page->trSpeed->value(), 50);
    for (const auto& c : cases) {
        page->trSpeed->setValue(c.position);
        EXPECT_NEAR(page->Painter().Speed(), c.metres, 1e-12) << c.position;
    }
}

TEST_F(TrailPage, AClickIntoTheProfileJumpsTheWalker) {
    ASSERT_NO_FATAL_FAILURE(Select("0101"));
    QTest::mouseClick(page->chkShowDHM, Qt::LeftButton);
    Wanderweg::DHMDialog* dialog = page->ProfileDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    EXPECT_EQ(dialog->windowTitle(), "Höhenprofil: Weg 0101");
    EXPECT_EQ(dialog->Path().Points().size(), 11u);
    // Painting at once fills in the chart rectangle and the marker, which are read right after.
    dialog->repaint();
    const RECT chart = dialog->DrawnData().chart;
    // A chart wider than 100 pixels keeps the tolerance of one pixel, used below, under a
    // hundredth of the section.
    ASSERT_GT(chart.right - chart.left, 100);
    // The walker at the start: the marker at the chart's left.
    EXPECT_EQ(dialog->Marker().x(), chart.left);

    // Whole-number division cuts off less than one pixel, which the tolerance covers.
    const int x = chart.left + (chart.right - chart.left) * 3 / 10;
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(x, (chart.top + chart.bottom) / 2));
    ASSERT_TRUE(dialog->GraphClickMenu->isVisible());
    EXPECT_EQ(dialog->mnuJumpToPosition->text(), "Zu &Position springen");
    dialog->mnuJumpToPosition->trigger();
    // Triggering the action from code does not close the menu, so it is hidden by hand.
    dialog->GraphClickMenu->hide();
    // The share of the section that one pixel covers. With a chart 200 pixels wide it is 0.005, so
    // the walker may be 10 m off the expected 600 m.
    const double step = 1.0 / (chart.right - chart.left);
    EXPECT_NEAR(page->Painter().GetFraction(), 0.3, step);
    EXPECT_NEAR(page->Painter().Position(), 0.3 * 2000, 2000 * step);
    EXPECT_NEAR(dialog->Position(), 0.3, step);
    dialog->repaint();
    // The marker has to land where the click was, which shows that the dialog follows the
    // painter's new place.
    EXPECT_NEAR(dialog->Marker().x(), x, 1);

    // Closing the dialog unchecks the box.
    dialog->close();
    EXPECT_FALSE(page->chkShowDHM->isChecked());
}

TEST_F(TrailPage, TheOnlineInformationFollowsTheSelection) {
    // The texts are single-byte strings, so an umlaut becomes one escape: F6 gives %F6, not a
    // UTF-8 pair. Control characters below the space and bytes from 80 up are escaped, while 7F
    // passes unchanged. The last row lists punctuation that stays as it is.
    const struct {
        const char* text;
        const char* encoded;
    } cases[] = {
        {"Weg 0101", "Weg%200101"},
        {"H\xF6henweg & Gr\xE4t", "H%F6henweg%20%26%20Gr%E4t"},
        {"a=b+c;d?e/f", "a%3Db%2Bc%3Bd%3Fe%2Ff"},
        {" \"<>#%{}~^|\\[]'", "%20%22%3C%3E%23%25%7B%7D%7E%5E%7C%5C%5B%5D%27"},
        {"\x01\x1F\x7F\x80\xFF", "%01%1F\x7F%80%FF"},
        {"az-AZ_09.!*():@$,", "az-AZ_09.!*():@$,"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EncodeURL(c.text), c.encoded) << c.text;

    RecordingBrowser browser;
    auto* online = new TWanderwegOnlineFrame(*page, "http://wege.example/bxcd/wanderwege.php?q=");
    page->TopicFrame().AddControlPanel(online);
    ASSERT_NO_FATAL_FAILURE(Select("0101"));
    // Selecting a trail opens nothing while the box is unticked.
    EXPECT_TRUE(browser.urls.empty());
    QTest::mouseClick(online->chkShowOnlineInfo, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(Select("0102"));
    // Each page is preceded by a blank one. The first pair comes from ticking the box with 0101
    // already selected, the second from the change to 0102.
    const std::vector<std::string> expected = {
        "about:blank", "http://wege.example/bxcd/wanderwege.php?q=Weg%200101", "about:blank",
        "http://wege.example/bxcd/wanderwege.php?q=Weg%200102"};
    EXPECT_EQ(browser.urls, expected);
}

TEST_F(TrailPage, TheSectionGoesOutAsGpxAndOvlInWalkingOrder) {
    ASSERT_NO_FATAL_FAILURE(Select("0102"));
    const TestSupport::TempDir dir;
    // The name has no extension; filter 2 adds ".gpx".
    ASSERT_NO_FATAL_FAILURE(Save(dir.Path() / "weg", 2));
    const fs::path gpx = dir.Path() / "weg.gpx";
    ASSERT_TRUE(fs::exists(gpx));
    EXPECT_TRUE(prompts.messages.empty()); // the lossy formats are not asked about
    ASSERT_EQ(prompts.files.size(), 1u);
    EXPECT_EQ(prompts.files[0].filter, "OVL-Datei (*.ovl)|*.ovl|GPX-Datei (*.gpx)|*.gpx");
    // This is the index the dialog was opened with, not the answer: OVL is offered first although
    // GPX was chosen.
    EXPECT_EQ(prompts.files[0].filterIndex, 1);
    const std::string schema =
        std::string(TALVORA_SOURCE_DIR) + "/tests/app/formats/gpx/data/gpx10.xsd";
    // Needs xmllint on the machine. The quotes keep paths with spaces together for the shell.
    EXPECT_TRUE(TestSupport::RunCommand("xmllint --noout --schema '" + schema + "' '" +
                                        gpx.string() + "' 2>&1"));
    const std::string text = ReadFile(gpx);
    EXPECT_NE(text.find("Weg 0102"), std::string::npos);
    const std::regex position("lat=\"([-0-9.]+)\" lon=\"([-0-9.]+)\"");
    std::vector<OgrFeatures::Position> got;
    // The file has latitude first but a position takes longitude first, so group 2 is read before
    // group 1. The pattern admits just digits, dots and minus signs.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), position);
         it != std::sregex_iterator(); ++it)
        got.push_back(
            {*Platform::ParseDouble((*it)[2].str()), *Platform::ParseDouble((*it)[1].str())});
    const OgrFeatures::Position p1 = OgrFeatures::Reference("0x201010", "3500000", "5540000");
    const OgrFeatures::Position p2 =
        OgrFeatures::Reference("0x201010", "3612345.678", "5398765.432");
    OgrFeatures::Expect({{.points = got}}, {{.points = {p1, p2}}}, false);

    // Backwards, from "Beta" to "Alpha", as OVL.
    ASSERT_NO_FATAL_FAILURE(Choose(page->lstVon, 1));
    // With the start at point 1 and the destination at point 0, the file has to hold the points in
    // reverse.
    ASSERT_NO_FATAL_FAILURE(Choose(page->lstNach, 0));
    ASSERT_NO_FATAL_FAILURE(Save(dir.Path() / "zurueck", 1));
    PointRecorder loaded;
    ASSERT_TRUE(loadOvl.Load((dir.Path() / "zurueck.ovl").string(), loaded));
    std::vector<OgrFeatures::Position> back;
    for (const auto& [x, y] : loaded.points)
        back.push_back({x, y});
    // The loader's X and Y are compared with the same reference positions as the GPX file, now P2
    // before P1.
    OgrFeatures::Expect({{.points = back}}, {{.points = {p2, p1}}}, false);
}

TEST_F(TrailPage, TheChosenFiltersExtensionIsAddedUnlessPresent) {
    ASSERT_NO_FATAL_FAILURE(Select("0101"));
    // The extension is compared without regard to case, so "Weg.GPX" stays. The other format's
    // extension counts as part of the name: "weg.gpx" saved as OVL becomes "weg.gpx.ovl".
    const struct {
        const char* name;
        int filterIndex;
        const char* file;
    } cases[] = {
        {"weg", 1, "weg.ovl"},     {"weg", 2, "weg.gpx"},         {"Weg.GPX", 2, "Weg.GPX"},
        {"weg.ovl", 1, "weg.ovl"}, {"weg.gpx", 1, "weg.gpx.ovl"}, {"weg.ovl", 2, "weg.ovl.gpx"},
    };
    for (const auto& c : cases) {
        // A new folder for each case, so that the count of one proves that no second file was
        // written.
        const TestSupport::TempDir dir;
        ASSERT_NO_FATAL_FAILURE(Save(dir.Path() / c.name, c.filterIndex));
        EXPECT_TRUE(fs::exists(dir.Path() / c.file)) << c.name << " " << c.filterIndex;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1) << c.name;
    }
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(TrailPage, AFailedSaveKeepsTheOldFileAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(Select("0101"));
    const TestSupport::TempDir dir;
    const fs::path old = dir.Path() / "weg.gpx";
    // The temporary stream closes at the end of the statement, so the three bytes are on disk
    // before the first save.
    std::ofstream(old) << "alt";
    // Index 3 lies past the two filters, so no extension is added and the message shows the name
    // as typed. In the second case the folder is missing, and the message already has the added
    // extension. The third aims at the existing file.
    struct Case {
        const char* what;
        fs::path path;
        int filterIndex;
        std::string shown;
    } cases[] = {
        {"no saver", dir.Path() / "weg.txt", 3, (dir.Path() / "weg.txt").string()},
        {"no target", dir.Path() / "fehlt" / "weg", 2, (dir.Path() / "fehlt" / "weg.gpx").string()},
        {"the write fails", dir.Path() / "weg", 2, old.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.messages.clear();
        // A file-size limit makes the writes fail.
        const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        // By default SIGXFSZ ends the process; while it is ignored, a write past the limit just
        // returns an error.
        rlimit before{};
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit limit = before;
        // Lowering the soft limit alone lets the process raise it again afterwards without special
        // rights.
        limit.rlim_cur = 10;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        // Not wrapped in an assertion, so the limit and the signal handler, which hold for the
        // whole process, are restored even when the helper fails.
        Save(c.path, c.filterIndex);
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, previousHandler);
        ASSERT_EQ(prompts.messages.size(), 1u);
        EXPECT_EQ(prompts.messages[0].caption, "Talvora");
        EXPECT_EQ(prompts.messages[0].text,
                  QStringLiteral("Der Weg konnte nicht als „%1“ gespeichert werden.")
                      .arg(QString::fromStdString(c.shown)));
        EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Warning);
        // Checked after each case: the old content must survive even the save aimed at this very
        // file.
        EXPECT_EQ(ReadFile(old), "alt");
    }
    // The old file is the sole entry, so the failed saves left no partial or temporary file
    // behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), {}), 1);
}
