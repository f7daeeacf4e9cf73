// The landscape's topic pages over fixture tables, with a map window whose Gauss-Krueger points
// become pixels at 10 m a pixel from a corner the test moves, a real map of 200 x 100 pixels for
// its size, a browser that records its navigations, and the map window module's listeners for
// the map notifications.

#include "topics/landscape/TopInfoBerge.h"
#include "topics/landscape/TopInfoLandschaft.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "NullBrowser.h"
#include "NullMapWindow.h"
#include "QdbTableWriter.h"
#include "forms/SingleLineInput.h"
#include "frame/Basis.h"
#include "frame/DataPages.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowModule.h"
#include "map/window/VaskWindow.h"
#include "platform/DeviceContext.h"
#include "platform/Numbers.h"
#include "tables/DatabaseCodeword.h"
#include "topics/topinfo/TopInfoFrame.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Fields = std::vector<QdbWriter::FieldSpec>;
using Records = std::vector<std::vector<std::string>>;

// The top left corner of map A; 10 m a pixel.
constexpr double kEast = 3500000;
// Northings fall as pixel rows grow, so every conversion subtracts from this value while eastings
// add to theirs. Easting and Northing turn pixels into world values, and
// FakeMapWindow::TransformCoords turns them back.
constexpr double kNorth = 5500000;

// Writes the easting of a pixel column with one decimal, as the RE_WERT fields of the fixture
// tables declare it. Pixel 10 becomes 3500000 + 100 = "3500100.0".
std::string Easting(double pixelX) {
    return Platform::FormatFixed(kEast + pixelX * 10, 1);
}
// The sign is turned because pixel rows count downwards. Pixel 10 becomes 5500000 - 100 =
// "5499900.0".
std::string Northing(double pixelY) {
    return Platform::FormatFixed(kNorth - pixelY * 10, 1);
}

// The order of the fields is the order of the values in each record, so Point and the rescue
// records must follow it.
const Fields kPointFields{{"INDEX", QdbWriter::Text, 8},
                          {"NAME", QdbWriter::Text, 30},
                          {"HOEHE_DEZI", QdbWriter::Number, 10},
                          {"RE_WERT", QdbWriter::Number, 12, 1},
                          {"HO_WERT", QdbWriter::Number, 12, 1}};

// Takes the height in tenths of a metre as an integer and the place as map A pixels. The heights
// used with it sit on rounding edges: 4994 is still 499 m, 4995 already 500 m.
std::vector<std::string> Point(const std::string& key, const std::string& name, int decimetres,
                               double x, double y) {
    return {key, name, std::to_string(decimetres), Easting(x), Northing(y)};
}

// Map A is 200 x 100 pixels; Fernberg lies 300 pixels east of its corner, Westberg west of it.
const Records kMountains{
    Point("01", "Unterberg", 4994, 10, 10), Point("02", "Suedkopf", 4995, 20, 20),
    Point("03", "Nordkopf", 6004, 30, 30),  Point("04", "Oberberg", 6005, 40, 40),
    Point("05", "Kuhberg", 995, 50, 50),    Point("06", "Galgenh\xFCgel", 994, 60, 60),
    Point("07", "Fernberg", 5500, 350, 50), Point("08", "Westberg", 5500, -5, 50)};

// Keeps each address in order of arrival, the topic frame's own information page included; a test
// that doesn't want that page has to leave it out itself.
class RecordingBrowser : public NullBrowser {
public:
    std::vector<std::string> navigations;
    int shown = 0;
    void ShowPage() override { ++shown; }
    void Navigate(const std::string& url, bool activate, bool force) override {
        // The topic frame's own information page comes without activation.
        if (url != "NoInfo.html") {
            // The flags are checked here, inside the call, because only the address is kept for
            // the test to look at later.
            EXPECT_TRUE(activate) << url;
            EXPECT_FALSE(force) << url;
        }
        navigations.push_back(url);
    }
};

class FakeMapWindow : public NullMapWindow {
public:
    // The window gets the real image file, so the map's size is read from 200 x 100 pixels and not
    // made up by the fake.
    explicit FakeMapWindow(const std::filesystem::path& map) { window.SetMapFile(map, 1, {}); }

    TVaskWindow window{nullptr};
    // Path and shift are independent: the same path with a new shift is a scrolled map, a new path
    // is another map, even though the image file behind the window stays the same.
    std::string path = "\\A.VSK";
    double shift = 0; // pixels the map's corner lies east of map A's
    int mapPageShown = 0;

    TVaskWindow* GetVaskWindow() override { return &window; }
    std::string GetMapPath() override { return path; }
    // Only counts the call. The null result tells callers that no window came to the front.
    TVaskWindow* ShowMapPage() override {
        ++mapPageShown;
        return nullptr;
    }
    // Accepts only Gauss-Krueger points and leaves the target untouched for other kinds. In such a
    // point x is the northing and y the easting, so the two change places on the way to pixels.
    // Fernberg's easting 3503500 gives 350; with a shift of 300 it gives 50 and so lies on the 200
    // pixel wide map.
    bool TransformCoords(const Coord& from, Coord& to) override {
        if (from.kind != VSK_KIND_GK)
            return false;
        to.x = (from.y - kEast) / 10 - shift;
        to.y = (kNorth - from.x) / 10;
        return true;
    }
};

// Writes the white picture and hands back its path, which FakeMapWindow needs at construction. The
// check is an EXPECT because an ASSERT can't stand in a function that returns a value.
std::filesystem::path MapImage(const std::filesystem::path& folder) {
    QImage image(200, 100, QImage::Format_RGB888);
    image.fill(Qt::white);
    const std::filesystem::path file = folder / "karte.bmp";
    EXPECT_TRUE(image.save(QString::fromStdString(file.string()), "BMP"));
    return file;
}

// A paint of the map onto an image of the screen or of a printer.
class ImageEvent : public MapEventInfo {
public:
    // The canvas points at a member of this event, so nothing may use it after the event is gone.
    explicit ImageEvent(QImage& image) : dc_(image) {
        handler = Handler::Paint;
        canvas = &dc_;
    }

private:
    Platform::ImageDeviceContext dc_;
};

// The order of the members matters. They are built from top to bottom, so the folder exists before
// the map picture is written into it, and destroyed from bottom to top, so the tabs with their
// pages go before the browser, the map and the module, and the folder goes last.
struct Fixture {
    TestSupport::TempDir dir;
    Modul::Basis basis;
    AnsweringPromptService prompts;
    Modul::MapWindow module{nullptr};
    FakeMapWindow map{MapImage(dir.Path())};
    RecordingBrowser browser;
    QTabWidget tabs;

    Fixture() {
        basis.SetBaseFolder(dir.Path());
        std::filesystem::create_directories(dir.Path() / "DATEN");
        // A page shown later is the second tab, so a page that pushed itself to the front would
        // change the current index from 0.
        tabs.addTab(new QWidget, QStringLiteral("Anderes"));
        tabs.resize(320, 760);
    }
    // Puts a table under DATEN below the base folder, with the name's extension added here. The
    // tests call it before they create the page that reads the table. The ASSERT leaves only this
    // helper, not the test that called it.
    void Write(const std::string& name, const Records& records, const Fields& fields) {
        QdbWriter::QdbTableWriter writer(fields);
        for (const auto& record : records)
            writer.AddRecord(record);
        ASSERT_TRUE(writer.Write(dir.Path() / "DATEN" / (name + ".QDB"), {DatabaseCodeword(), 2}));
    }
    // The page's frame in the second tab; the first stays in front.
    TTopInfoFrame* Show(DataPageInfo& page) {
        // The tab widget takes ownership of the sheet, and the frame is created on the sheet, so
        // the page dies with the fixture's tabs.
        QWidget* sheet = new QWidget;
        tabs.addTab(sheet, QStringLiteral("Seite"));
        // A frame of another type gives a failed check and a null result. Callers that go on must
        // be ready for it.
        auto* frame = dynamic_cast<TTopInfoFrame*>(page.CreateFrame(sheet));
        EXPECT_NE(frame, nullptr);
        if (frame)
            frame->resize(320, 740);
        // Adding a tab doesn't change the current one, so this shows the first tab while the page
        // stays behind it.
        tabs.show();
        return frame;
    }
    // Every map listener hears of a map notification.
    void Notify() {
        MapEventInfo event;
        // The event is left at its defaults, so a new path or shift can't reach the listeners
        // through it; they have to ask the map window.
        for (auto it = module.Listeners().Forward(); it->HasNext();)
            it->Next()->OnMapNotify(event);
    }
    // Both values are set before the listeners are called, as a listener that asks during the call
    // must already find the new map.
    void OpenMap(const std::string& path, double shift) {
        map.path = path;
        map.shift = shift;
        Notify();
    }
};

// Gives the rows in the order the list holds them, so comparing the result checks the sorting as
// well as the contents.
QStringList Names(const TTopInfoFrame& frame) {
    QStringList names;
    for (int i = 0; i < frame.lstElements->count(); ++i)
        names << frame.lstElements->item(i)->text();
    return names;
}

// Finds the first descendant of the wanted C++ type. The cast needs no Q_OBJECT in T, which
// findChildren<T*> would need to tell T from its base. The result is null if there is none, so
// callers assert on it first.
template <class T> T* Find(QWidget* parent) {
    for (QWidget* widget : parent->findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(widget))
            return found;
    return nullptr;
}

// The base fixture is complete before this constructor runs, so the folder and the modules are
// ready. The table is then written before the page is created and shown, because showing it fills
// the list.
struct MountainPage : Fixture {
    TTopInfoFrame* frame = nullptr;
    MountainPage() {
        Write("Berge1", kMountains, kPointFields);
        Modul::DBrix_Berge::Create(3, "Landschaft|Berge");
        frame = Show(Modul::DBrix_Berge::Page());
    }
    // The cast is to a reference, so a source of the wrong type throws instead of giving a null
    // that would be dereferenced.
    TopInfoDataSource_Berge& Source() {
        return dynamic_cast<TopInfoDataSource_Berge&>(*frame->GetDataSource());
    }
    // Looks the painter up by the key of the first mountain and throws if it is of another type.
    TopInfoBergCatPainter& Painter() {
        return dynamic_cast<TopInfoBergCatPainter&>(*frame->Layer().FindPainter("01"));
    }
};

// Replaces the filter dialog's run for the test's life.
struct FilterRun {
    // What is typed into the two fields on the next run. Set it before clicking the button that
    // opens the dialog.
    QString min, max;
    bool confirm = true;
    // What the dialog held when it opened, read before anything is typed, and thus the filter as
    // the page handed it over.
    QString shownMin, shownMax;
    bool okEnabled = false;
    // Initialised before the constructor's body, so it holds the function from before the
    // replacement.
    std::function<bool(TBergFilterForm&)> previous = RunBergFilterForm;

    FilterRun() {
        // The function captures this object's address, so a FilterRun must stay where it was made
        // and outlive each run of the dialog.
        RunBergFilterForm = [this](TBergFilterForm& form) {
            form.show();
            shownMin = form.sleMin->text();
            shownMax = form.sleMax->text();
            // Each field is emptied and then typed into key by key, so the dialog checks its input
            // as it would for a user. A field with an empty text just stays empty.
            for (auto [edit, text] : {std::pair{form.sleMin, min}, std::pair{form.sleMax, max}}) {
                edit->clear();
                QTest::keyClicks(edit, text);
            }
            // Has to be read before the click, which closes the dialog.
            okEnabled = form.btnOK->isEnabled();
            // A disabled "OK" would swallow the click, so the run falls back to "Cancel" and ends
            // either way.
            QTest::mouseClick(confirm && okEnabled ? form.btnOK : form.btnCancel, Qt::LeftButton);
            return form.result() == QDialog::Accepted;
        };
    }
    // Puts the former function back; otherwise the global one would point into a destroyed object.
    ~FilterRun() { RunBergFilterForm = previous; }
};

} // namespace

TEST(BergePage, ListsOnlyTheMountainsOfTheOpenMapAndRefillsWhenAnotherMapOpens) {
    MountainPage page;
    page.Notify(); // the map-change listener learns the open map
    // Sorted by name and not by key. Fernberg at pixel 350 and Westberg at -5 are missing, as the
    // map covers columns 0 to 199.
    const QStringList onA{"Galgenh\u00fcgel", "Kuhberg",  "Nordkopf",
                          "Oberberg",         "Suedkopf", "Unterberg"};
    EXPECT_EQ(Names(*page.frame), onA);

    // Scrolling keeps the list, even where other mountains would be on the map.
    page.OpenMap("\\A.VSK", 300);
    // With a shift of 300 Fernberg would lie at 50 and the six at -290 to -240, so an unchanged
    // list shows that the shift alone doesn't refill it.
    EXPECT_EQ(Names(*page.frame), onA);

    // The shift is the same as before and only the path differs, so the path is what causes the
    // refill.
    page.OpenMap("\\B.VSK", 300);
    EXPECT_EQ(Names(*page.frame), QStringList{"Fernberg"});
    page.OpenMap("\\A.VSK", 0);
    EXPECT_EQ(Names(*page.frame), onA);
}

// The filter is typed in metres but kept in decimetres, widened to the heights that round to the
// typed metre: 500 gives 5000 - 5 = 4995 and 600 gives 6000 + 4 = 6004. So Suedkopf (4995) and
// Nordkopf (6004) are in, Unterberg (4994) and Oberberg (6005) just out.
TEST(BergePage, HeightFilterKeepsItsBoundsAndShowsThem) {
    MountainPage page;
    auto* filter = Find<TBergFilterFrame>(page.frame);
    ASSERT_NE(filter, nullptr);
    EXPECT_EQ(filter->lblFilterText->text(), QStringLiteral("keine"));
    FilterRun run;
    struct Case {
        const char* min;
        const char* max;
        // Expected bounds in decimetres, where 0 means no bound on that side. They need 64 bits:
        // 300000000 m is 2999999995 dm, above the 2147483647 of a signed 32-bit number.
        int64_t lower, upper;
        const char* text;
        QStringList names;
    } cases[] = {
        {"500", "600", 4995, 6004, "von 500 bis 600 Meter H\u00f6he", {"Nordkopf", "Suedkopf"}},
        {"500", "", 4995, 0, "ab 500 Meter H\u00f6he", {"Nordkopf", "Oberberg", "Suedkopf"}},
        {"", "100", 0, 1004, "bis 100 Meter H\u00f6he", {"Galgenh\u00fcgel", "Kuhberg"}},
        // Beyond 32 bits in decimetres: the filter does not turn around.
        {"300000000", "", 2999999995, 0, "ab 300000000 Meter H\u00f6he", {}},
        {"", "", 0, 0, "keine", {}},
    };
    // Both start empty because the page opens without a filter. After each case they take the
    // typed texts, so the next opening must show them again and not, for example, 4995.
    QString lastMin, lastMax;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        run.min = QString::fromLatin1(c.min);
        run.max = QString::fromLatin1(c.max);
        filter->btnChangeFilter->click();
        // The dialog shows the bounds in whole metres again.
        EXPECT_EQ(run.shownMin, lastMin);
        EXPECT_EQ(run.shownMax, lastMax);
        EXPECT_TRUE(run.okEnabled);
        EXPECT_EQ(page.Source().MinHeight, c.lower);
        EXPECT_EQ(page.Source().MaxHeight, c.upper);
        EXPECT_EQ(filter->lblFilterText->text(), QString(c.text));
        EXPECT_EQ(filter->lblFilterCaption->text(),
                  c.lower || c.upper ? QStringLiteral("Einschr\u00e4nkung: nur Berge")
                                     : QStringLiteral("Einschr\u00e4nkung:"));
        // The case without bounds isn't compared by name; it brings back the six mountains on the
        // map.
        if (c.lower || c.upper)
            EXPECT_EQ(Names(*page.frame), c.names);
        else
            EXPECT_EQ(Names(*page.frame).size(), 6);
        lastMin = run.min;
        lastMax = run.max;
    }

    // Refused input keeps "OK" disabled and the filter as it was.
    const struct {
        // Refused are a maximum below the minimum, a negative number, letters and a value one
        // above the largest signed 32-bit number. The accepted 300000000 shows that the limit
        // applies to the metres typed, not to the decimetres kept.
        const char* min;
        const char* max;
    } refused[] = {{"5", "0"}, {"600", "500"}, {"", "-1"},
                   {"5a", ""}, {"", "x"},      {"2147483648", ""}};
    for (const auto& r : refused) {
        SCOPED_TRACE(std::string(r.min) + " / " + r.max);
        run.min = QString::fromLatin1(r.min);
        run.max = QString::fromLatin1(r.max);
        filter->btnChangeFilter->click();
        // With "OK" disabled the run presses "Cancel". The last accepted case left no filter, so 0
        // and "keine" below mean that nothing of the refused input got through.
        EXPECT_FALSE(run.okEnabled);
        EXPECT_EQ(page.Source().MinHeight, 0);
        EXPECT_EQ(filter->lblFilterText->text(), QStringLiteral("keine"));
    }
}

TEST(BergePage, NamesKeepAStateOfTheirOwnOnTheirSequenceEntry) {
    // The entries are added before the page exists, so it finds all three when it looks up the
    // state of the open map.
    for (const char* file : {"\\A.VSK", "\\B.VSK", "\\C.VSK"}) {
        Modul::Kartenfolge::Info info;
        info.Caption = file;
        info.MapFile = file;
        Modul::Kartenfolge::AddMapSequenceEntry(info);
    }
    // Also shows that the sequence was empty when the test began; a leftover entry would move
    // these to other places.
    ASSERT_EQ(Modul::Kartenfolge::MapSequenceCount(), 3);
    MountainPage page;
    auto* draw = Find<TBergDrawFrame>(page.frame);
    ASSERT_NE(draw, nullptr);
    // Returns the state of the box after checking that the painter's bit agrees with it, so each
    // use below tests both.
    const auto names = [&] {
        EXPECT_EQ(draw->chkName->isChecked(), bool(page.Painter().Flags() & (1 << kDrawName)));
        return draw->chkName->isChecked();
    };
    // No map notification has come yet, and names are shown.
    EXPECT_TRUE(names());

    page.OpenMap("\\C.VSK", 0); // entry 3: hidden at first
    EXPECT_FALSE(names());
    // The click goes to the left end of the box, where its mark is. The middle, which mouseClick
    // takes by default, can lie beyond the caption of a wide check box and miss.
    QTest::mouseClick(draw->chkName, Qt::LeftButton, {}, QPoint(5, draw->chkName->height() / 2));
    EXPECT_TRUE(names());
    page.OpenMap("\\C.VSK", 40); // scrolling changes nothing
    EXPECT_TRUE(names());

    page.OpenMap("\\A.VSK", 0);
    // Switching names on for C left A's own state alone.
    EXPECT_TRUE(names());
    QTest::mouseClick(draw->chkName, Qt::LeftButton, {}, QPoint(5, draw->chkName->height() / 2));
    EXPECT_FALSE(names());
    // The other way round, hiding the names on A must not reach C, which still has them from the
    // click above.
    page.OpenMap("\\C.VSK", 0);
    EXPECT_TRUE(names());
    page.OpenMap("\\B.VSK", 0);
    // B hasn't been touched and starts hidden like C did; it takes over neither the state of the
    // map shown before it nor that of A.
    EXPECT_FALSE(names());
}

TEST(BergePage, AClickNearAMountainSelectsItWithoutBringingThePageToFront) {
    MountainPage page;
    ASSERT_EQ(page.frame->GetShowMode(), 2) << "every object of a table without categories";
    // As large as the map, so its pixels are the positions the mountains were given in the table.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        ImageEvent event(image);
        page.frame->Layer().OnPaint(event);
    }
    // Painting is what fills the list of clickable objects, so it has to come before the hints and
    // clicks below. The two mountains off the map leave no object.
    ASSERT_EQ(page.frame->Layer().Objects().size(), 6u);
    TopInfoClickableLayer& layer = page.frame->Layer();
    QString hint;
    ASSERT_TRUE(layer.GetHint(50, 50, hint));
    EXPECT_EQ(hint, QStringLiteral("Kuhberg"));
    // Kuhberg is at (50, 50): 5 * 5 + 1 * 1 = 26 misses, while 3 * 3 + 4 * 4 = 25 is the farthest
    // squared distance that still hits.
    EXPECT_FALSE(layer.IsHit(55, 51)); // 26 away squared
    EXPECT_TRUE(layer.Click(53, 54));  // 25
    EXPECT_EQ(page.frame->GetSelectedKey(), "05");
    // The selection changed, yet the other tab is still in front.
    EXPECT_EQ(page.tabs.currentIndex(), 0);
}

namespace {

// Non-white pixels' bounding box and whether one has the colour.
struct Drawn {
    // Starts as a null rectangle, which is also what an image with nothing drawn leaves.
    QRect box;
    // Looks for an exact match, so blended pixels at the edge of a glyph or circle don't count.
    // The loops include bottom and right, as QRect's edges are its last pixels.
    bool has(const QImage& image, QRgb colour) const {
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                if (image.pixel(x, y) == colour)
                    return true;
        return false;
    }
};

// Unites the box with a 1 x 1 rectangle per coloured pixel. Uniting with a null rectangle gives
// the other one, so the first pixel needs no special case.
Drawn DrawnOn(const QImage& image) {
    Drawn d;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                d.box |= QRect(x, y, 1, 1);
    return d;
}

// An object of a table put at a client pixel of the test's choice.
class Placed : public TopInfoDataSource::RangeIterator {
public:
    // Keeps a reference to the real object, which must therefore outlive this one.
    Placed(TopInfoDataSource::RangeIterator& object, QPoint at) : object_(object), at_(at) {}
    std::string GetKey() override { return object_.GetKey(); }
    std::string GetName() override { return object_.GetName(); }
    // The reverse of FakeMapWindow::TransformCoords with no shift: pixel (100, 100) becomes
    // northing 5499000 and easting 3501000, which the map turns back into (100, 100).
    Coord GetPosition() override {
        return Coord{VSK_KIND_GK, 0, kNorth - at_.y() * 10.0, kEast + at_.x() * 10.0};
    }
    QDB::QDBRecords* GetRecords() override { return object_.GetRecords(); }
    // There is just this one object, and the wrapped iterator is never moved on.
    bool Next() override { return false; }

private:
    TopInfoDataSource::RangeIterator& object_;
    QPoint at_;
};

// A white page whose resolution is stored in dots per metre, from which the event's scale follows.
// Rounding matters at 96 dpi: 96 / 0.0254 is 3779.5 and becomes 3780. The 600 dpi page is larger
// because everything on it is drawn six times as big.
QImage Page(int dpi) {
    QImage image(dpi == 600 ? 1200 : 200, dpi == 600 ? 1200 : 200, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(BergePainters, EachDrawingBitSelectedOrNotAt96And600Dpi) {
    Fixture f;
    f.Write("Berge1", kMountains, kPointFields);
    TopInfoDataSource_Berge source("Berge1");
    const auto kuhberg = source.CreateIterator("05");
    ASSERT_TRUE(kuhberg);
    TTopInfoFrame frame;
    const QRgb darkRed = qRgb(102, 0, 0), red = qRgb(255, 0, 0), pink = qRgb(255, 128, 128);
    struct Case {
        bool mountain;
        int bit;
        bool selected;
    };
    // Ten cases: three bits for the mountain painter and two for the rescue painter, each selected
    // and not.
    std::vector<Case> cases;
    for (bool mountain : {true, false})
        for (int bit : {kDrawName, kDrawPoint, kDrawHeight})
            for (bool selected : {false, true})
                if (mountain || bit != kDrawName)
                    cases.push_back({mountain, bit, selected});
    for (int dpi : {96, 600}) {
        const int s = dpi == 600 ? 6 : 1;
        const QPoint at = dpi == 600 ? QPoint(600, 600) : QPoint(100, 100);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(dpi) + " dpi, " + (c.mountain ? "Berg" : "Rettung") +
                         ", Bit " + std::to_string(c.bit) + (c.selected ? ", gew\xE4hlt" : ""));
            TopInfoBergCatPainter mountain(&frame);
            TopInfoRettungCatPainter rescue(&frame);
            // Only the bit under test is on, so everything found on the image was drawn by it.
            for (int bit : {kDrawName, kDrawPoint, kDrawHeight}) {
                mountain.SetFlag(bit, bit == c.bit);
                rescue.SetFlag(bit, bit == c.bit);
            }
            QImage image = Page(dpi);
            Placed object(*kuhberg, at);
            // Declared outside the block so that it is still there for the hit tests after the
            // event is gone.
            std::unique_ptr<TopInfoClickableObject> clickable;
            {
                ImageEvent event(image);
                // The scale is expected to be a whole number: 600 / 96 is 6.25, but 6.0 is wanted.
                // The sizes below are multiplied by the same factor.
                ASSERT_DOUBLE_EQ(event.DeviceScale(), dpi == 600 ? 6.0 : 1.0);
                TopInfoPaintContext context{event, object, c.selected};
                clickable = c.mountain ? mountain.Paint(context) : rescue.Paint(context);
            }
            const Drawn drawn = DrawnOn(image);
            ASSERT_FALSE(drawn.box.isEmpty());
            // Only the point can be clicked; a name or a height drawn alone gives no object.
            EXPECT_EQ(clickable != nullptr, c.bit == kDrawPoint);
            if (c.bit == kDrawPoint) {
                // Selecting widens the circle by one scaled pixel and adds an outline three wide.
                // A selected mountain at 600 dpi has radius 5 * 6 + 6 = 36 and pen 18, so the
                // drawing should be 2 * 36 + 18 = 90 wide, give or take 8.
                const int radius = (c.mountain ? 5 : 6) * s + (c.selected ? s : 0);
                const int pen = c.selected ? 3 * s : 0;
                const QRgb fill = c.mountain ? darkRed : red;
                // The circle fills the rectangle from the point less the radius to the point plus
                // the radius, right and bottom edges outside; the outline is centred on its edge.
                EXPECT_EQ(image.pixel(at), fill);
                // Just inside the outline and, in the next check, just outside it. A selected
                // mountain at 96 dpi has radius 6 and pen 3, so x = 96 must be filled and x = 91
                // white.
                EXPECT_EQ(image.pixel(at.x() - radius + pen / 2 + 1, at.y()), fill);
                EXPECT_EQ(image.pixel(at.x() - radius - pen / 2 - 2, at.y()), qRgb(255, 255, 255));
                EXPECT_NEAR(drawn.box.width(), 2 * radius + pen, 2 + s);
                EXPECT_NEAR(drawn.box.center().x(), at.x(), 1.5);
                EXPECT_NEAR(drawn.box.center().y(), at.y(), 1.5);
                if (c.selected) {
                    EXPECT_EQ(image.pixel(at.x() - radius, at.y()), c.mountain ? red : pink);
                }
                // The reach of a click doesn't grow with the resolution, the painter or the
                // selection: a squared distance of 25 hits and 26 misses in every case.
                EXPECT_TRUE(clickable->HitTest(at.x() + 3, at.y() + 4));
                EXPECT_FALSE(clickable->HitTest(at.x() + 5, at.y() + 1));
            } else {
                // Text centred over or under the point, its colour the painter's.
                EXPECT_NEAR(drawn.box.center().x(), at.x(), 2);
                // One pixel of the pure colour is enough, as glyph edges may be blended with the
                // background.
                EXPECT_TRUE(drawn.has(image, c.mountain ? darkRed : red));
                if (c.bit == kDrawName)
                    EXPECT_LE(drawn.box.bottom(), at.y() - 8 * s);
                else
                    EXPECT_GE(drawn.box.top(), at.y() + (c.mountain ? 8 : 9) * s);
            }
        }
    }
}

TEST(BergePainters, HeightsAreRoundedToWholeMetres) {
    // The painted height against the text written the same way: 994 dm is 99 m, 995 dm 100 m.
    Fixture f;
    f.Write("Berge1", kMountains, kPointFields);
    TopInfoDataSource_Berge source("Berge1");
    TTopInfoFrame frame;
    TopInfoBergCatPainter painter(&frame);
    painter.SetFlag(kDrawName, false);
    painter.SetFlag(kDrawPoint, false);
    // Kuhberg has 995 dm and Galgenhügel 994 dm, one on each side of the step from 99 to 100.
    for (const auto& [key, label] : {std::pair{"05", "100"}, std::pair{"06", "99"}}) {
        SCOPED_TRACE(key);
        auto it = source.CreateIterator(key);
        ASSERT_TRUE(it);
        QImage painted = Page(96), expected = Page(96);
        {
            ImageEvent event(painted);
            TopInfoPaintContext context{event, *it, false};
            painter.Paint(context);
        }
        Platform::ImageDeviceContext dc(expected);
        Platform::FontSpec font;
        font.family = QStringLiteral("Arial");
        font.pixelHeight = 20;
        font.bold = true;
        dc.SetFont(font);
        // Red is in the lowest byte of this colour number, so 102 is the dark red of the mountain
        // painter.
        dc.SetTextColor(102);
        dc.SetBkMode(Platform::BkMode::Transparent);
        const QString text = QString::fromLatin1(label);
        // Serves for both directions, as the table puts these two mountains at (50, 50) and (60,
        // 60). The key is a plain character pointer, so one side must be a std::string for the
        // texts to be compared and not the addresses.
        const int x = key == std::string("05") ? 50 : 60;
        // Centred by half the text's width, with its top eight pixels below the point.
        dc.TextOut(x - dc.TextExtent(text).width() / 2, x + 8, text);
        // Whole images are compared, so a wrong digit, font, colour or place would show.
        EXPECT_EQ(painted, expected);
    }
}

TEST(RettungPage, ListsThePointsOfTheOpenMapAndItsBoxesSetThePaintersBits) {
    Fixture f;
    f.Write("RETTUNG",
            {{"1", "RP 101", "", Easting(10), Northing(10)},
             {"2", "RP 102", "", Easting(250), Northing(10)}},
            kPointFields);
    Modul::Daten_Rettungspunkte::Create("Talvora|Rettungspunkte");
    TTopInfoFrame* frame = f.Show(Modul::Daten_Rettungspunkte::Page());
    // RP 102 lies at column 250, beyond the map's 200.
    EXPECT_EQ(Names(*frame), QStringList{"RP 101"});
    auto* draw = Find<TRettungDrawFrame>(frame);
    ASSERT_NE(draw, nullptr);
    auto& painter = dynamic_cast<TopInfoRettungCatPainter&>(*frame->Layer().FindPainter("1"));
    // 7 is all three drawing bits. Switching off the point takes away 2 and leaves 5; switching
    // off the height takes away 4 and leaves 1.
    EXPECT_EQ(painter.Flags(), 7);
    draw->chkPoint->click();
    EXPECT_EQ(painter.Flags(), 5);
    draw->chkHeight->click();
    EXPECT_EQ(painter.Flags(), 1);
    // The corner moves by 200, which puts RP 102 at column 50 and RP 101 at -190, so the list
    // changes over completely.
    f.OpenMap("\\B.VSK", 200);
    EXPECT_EQ(Names(*frame), QStringList{"RP 102"});
}

TEST(RittersteinPage, SearchByNumberTriesTheLettersInTurn) {
    Fixture f;
    const Fields fields{{"INDEX", QdbWriter::Text, 8},
                        {"NAME", QdbWriter::Text, 30},
                        {"RE_WERT", QdbWriter::Number, 12, 1},
                        {"HO_WERT", QdbWriter::Number, 12, 1}};
    f.Write("RITTERST",
            {{"C007", "Stein C 7", Easting(10), Northing(10)},
             {"E007", "Stein E 7", Easting(20), Northing(10)},
             {"G234", "Stein G 234", Easting(30), Northing(10)},
             {"A0071", "Stein A 71", Easting(40), Northing(10)}},
            fields);
    Modul::Daten_Rittersteine::Create("Landschaft|Rittersteine");
    TTopInfoFrame* frame = f.Show(Modul::Daten_Rittersteine::Page());
    TopInfoDataSource& source = *frame->GetDataSource();
    const struct {
        const char* number;
        const char* key;
    } cases[] = {{"7", "C007"}, {"007", "C007"}, {"1234", "G234"}, {"234", "G234"},
                 {"8", ""},     {"71", ""},      {"", ""}};
    // "7" must give "C007": the earlier letter A has only "A0071", which begins with "A007" but
    // isn't that key, and C comes before E. "71" finds nothing for the same reason, and "1234"
    // leads to the same stone as "234".
    for (const auto& c : cases)
        EXPECT_EQ(TRittersteinNrFrame::FindStone(source, c.number), c.key) << c.number;

    auto* search = Find<TRittersteinNrFrame>(frame);
    ASSERT_NE(search, nullptr);
    QString typed;
    bool okEnabled = false;
    QString caption;
    const auto previous = RunSingleLineInputForm;
    // The function captures local variables by reference, so the former one has to be put back
    // before the test ends.
    RunSingleLineInputForm = [&](TSingleLineInputForm& form) {
        form.show();
        caption = form.windowTitle();
        form.ValueEdit->clear();
        QTest::keyClicks(form.ValueEdit, typed);
        okEnabled = form.btnOK->isEnabled();
        QTest::mouseClick(okEnabled ? form.btnOK : form.btnCancel, Qt::LeftButton);
        return form.result() == QDialog::Accepted;
    };
    // No stone has this number, so "OK" stays disabled, the dialog is cancelled and the selection
    // stays empty.
    typed = QStringLiteral("9");
    search->btnSearchNr->click();
    EXPECT_EQ(caption, QStringLiteral("Nummer des Rittersteins"));
    EXPECT_FALSE(okEnabled);
    EXPECT_EQ(frame->GetSelectedKey(), "");
    typed = QStringLiteral("1234");
    search->btnSearchNr->click();
    EXPECT_TRUE(okEnabled);
    EXPECT_EQ(frame->GetSelectedKey(), "G234");
    RunSingleLineInputForm = previous;

    // Each letter has its stone picture.
    for (char letter = 'A'; letter <= 'H'; ++letter)
        EXPECT_NE(frame->Layer().FindPainter(std::string(1, letter) + "001"), nullptr) << letter;
}

namespace {

const Fields kAreaFields{{"INDEX", QdbWriter::Text, 8},
                         {"NAME", QdbWriter::Text, 40},
                         {"RE_WERT", QdbWriter::Number, 12, 1},
                         {"HO_WERT", QdbWriter::Number, 12, 1}};

struct AreaPage : Fixture {
    void WriteAreas(const Fields& vertexFields) {
        // The name of area 2 is split into two literals because a hex escape takes in every hex
        // digit after it, and the "d" that follows would be read as part of it. The names hold
        // characters that must be encoded in an address.
        Write("Naturs_G",
              {{"1", "Moor & Heide", Easting(20), Northing(20)},
               {"2",
                "S\xFC"
                "dhang+Ost #2",
                Easting(40), Northing(20)},
               {"3", "", Easting(60), Northing(20)}},
              kAreaFields);
        Records vertices;
        for (const char* key : {"1", "2", "3"})
            for (const auto& [x, y] : {std::pair{10, 10}, std::pair{30, 10}, std::pair{20, 30}}) {
                std::vector<std::string> record{key, Easting(x), Northing(y)};
                // Cuts or fills the record to the number of fields, so the same loop serves the
                // full layout and the one with a column left out.
                record.resize(vertexFields.size());
                vertices.push_back(record);
            }
        Write("Naturs_B", vertices, vertexFields);
        Modul::Gebiete::Create("Landschaft|Naturschutzgebiete", "Naturs");
        Modul::Gebiete_Naturschutz_Online::Create("http://dienst.example/nsg.php?q=");
    }
};

} // namespace

TEST(GebietePage, OnlinePageOfTheSelectedAreaWhileTheBoxIsChecked) {
    AreaPage f;
    f.WriteAreas(kAreaFields);
    TTopInfoFrame* frame = f.Show(Modul::Gebiete::Page());
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(f.prompts.messages.empty());
    auto* online = Find<TNSGOnlineFrame>(frame);
    ASSERT_NE(online, nullptr);
    // Qt reads a single "&" in a button's text as the mark of a shortcut letter, so none may be
    // left in the captions.
    for (QAbstractButton* button : frame->findChildren<QAbstractButton*>())
        EXPECT_FALSE(button->text().contains('&')) << button->text().toStdString();
    for (QLabel* label : frame->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains('&')) << label->text().toStdString();

    // Returns the addresses since the last call and empties the browser's list, so each check sees
    // only what its own step caused. The frame's information page is left out.
    const auto onlineNavigations = [&] {
        std::vector<std::string> found;
        for (const std::string& url : f.browser.navigations)
            if (url != "NoInfo.html")
                found.push_back(url);
        f.browser.navigations.clear();
        return found;
    };
    frame->SelectKey("1");
    EXPECT_TRUE(onlineNavigations().empty()) << "not while unchecked";

    QTest::mouseClick(online->chkShowOnline, Qt::LeftButton, {},
                      QPoint(5, online->chkShowOnline->height() / 2));
    ASSERT_TRUE(online->chkShowOnline->isChecked());
    // The page is blanked before the address is loaded. The name is percent-encoded, or its "&"
    // would end the query value: a space becomes %20 and "&" becomes %26.
    EXPECT_EQ(onlineNavigations(),
              (std::vector<std::string>{"about:blank",
                                        "http://dienst.example/nsg.php?q=Moor%20%26%20Heide"}));
    EXPECT_EQ(f.browser.shown, 1);
    EXPECT_TRUE(frame->radShowInfo->isChecked());

    frame->SelectKey("2");
    // The umlaut, one byte in the table, goes out as the two UTF-8 bytes C3 BC, "+" as %2B and "#"
    // as %23.
    EXPECT_EQ(onlineNavigations(),
              (std::vector<std::string>{
                  "about:blank", "http://dienst.example/nsg.php?q=S%C3%BCdhang%2BOst%20%232"}));
    frame->SelectKey("3");
    EXPECT_TRUE(onlineNavigations().empty()) << "an area without a name has no page";

    QTest::mouseClick(online->chkShowOnline, Qt::LeftButton, {},
                      QPoint(5, online->chkShowOnline->height() / 2));
    // Unchecking the box leads back to the map and loads nothing.
    EXPECT_EQ(f.map.mapPageShown, 1);
    EXPECT_TRUE(frame->radShowMap->isChecked());
    EXPECT_TRUE(onlineNavigations().empty());
}

TEST(GebietePage, AVertexTableWithoutReWertIsReportedAndThePageGoesOn) {
    AreaPage f;
    f.WriteAreas({{"INDEX", QdbWriter::Text, 8}, {"HO_WERT", QdbWriter::Number, 12, 1}});
    TTopInfoFrame* frame = f.Show(Modul::Gebiete::Page());
    ASSERT_NE(frame, nullptr);
    // Asserted before the message is read, as the index would be invalid on an empty list. One
    // message is expected, not one per area.
    ASSERT_EQ(f.prompts.messages.size(), 1u);
    EXPECT_EQ(f.prompts.messages[0].text, QStringLiteral("Feld 'RE_WERT' nicht gefunden"));
    // The names come from the other table, so the list is complete in spite of the error.
    EXPECT_EQ(Names(*frame).size(), 3);
    EXPECT_NE(Find<TNSGOnlineFrame>(frame), nullptr);
}
