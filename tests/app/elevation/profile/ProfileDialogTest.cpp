// The height-profile dialog offscreen with QTest events: ">>" and the options menu set the flags,
// colour and width; closing by the close button and by Escape; a rebuilt profile paints once.
// Saving and printing: BMP files of red and black profiles read by ImageMagick, a save that
// fails, and a PDF page rasterised by poppler.

#include "elevation/profile/DHMDialog.h"
#include "elevation/profile/DHMProfileWindow.h"
#include "elevation/profile/ProfileExport.h"

#include "draw/ud2/UD2Element.h"
#include "map/window/MapFunction.h"
#include "platform/DeviceContext.h"
#include "platform/Numbers.h"

#include "AnsweringPromptService.h"
#include "ElevationTestSupport.h"
#include "QtPrinters.h"

#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

// The north-west corner of the test grid; the fixture gives the grid the same two values, so
// points from GridPoint land on its cells.
constexpr double kNorth = 5500000;
constexpr double kEast = 3500000;
// A QRgb holds red in the high colour byte, while the COLORREF of the same red is 0x0000FF, with
// red in the low byte.
constexpr QRgb kRed = 0xFFFF0000;

// Takes cell units, fractions allowed. y counts southwards, so it is subtracted, and the northing
// is the first of the two values: GridPoint(12.2, 0.5) lies half a cell south and 12.2 cells east
// of the corner.
Coord GridPoint(double x, double y) {
    return Coord{VSK_KIND_GK, 3, kNorth - y * ElevationTest::kCell,
                 kEast + x * ElevationTest::kCell};
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        paints += event->type() == QEvent::Paint;
        // Returning false lets the event go on to the widget, which still paints as usual.
        return false;
    }
};

// Compares whole 32-bit values including alpha, so the image should be opaque; callers convert to
// Format_RGB32 first.
int Count(const QImage& image, QRgb colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour;
    return n;
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads a little-endian number by starting at its last byte: 76 00 00 00 (hex) gives 0x76, that is
// 118. The bytes from at to at + size - 1 must exist.
uint32_t Field(const std::string& bytes, size_t at, int size) {
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = v << 8 | uint8_t(bytes[at + size_t(i)]);
    return v;
}

// A height map with hills along its 60 columns in slot 3, and a path over it.
class ProfileFixture : public ElevationTest::SlotTest {
protected:
    ProfileFixture() {
        ElevationTest::Grid grid;
        grid.north = kNorth;
        grid.east = kEast;
        grid.width = 64;
        grid.height = 2;
        // Both rows hold the same wave, so a point between them gets no slope from north to south.
        // The values stay within 3113 and 4913, and 64 columns cover a little over two periods.
        grid.value = [](int x, int) { return 4013 + int(900 * std::sin(x * 0.21)); };
        SetDHMMapSlot(3, Open(grid));
        // The note is a single-byte string with the umlaut as an escape; the escape ends before
        // the "h", which is no hex digit.
        SetDHMSourceNote("H\xF6hendaten: Testgitter der Talvora-Tests, eine Beispielquelle");
    }
    // The note lives outside the fixture, so it is emptied here lest later tests draw it too.
    ~ProfileFixture() override { SetDHMSourceNote(""); }

    static std::vector<Coord> Points() {
        std::vector<Coord> points;
        // The columns are fractional and unevenly spaced, so the path's points do not coincide
        // with grid nodes; all lie inside the 64 columns.
        for (double x : {0.5, 12.2, 25.9, 40.4, 61.3})
            points.push_back(GridPoint(x, 0.5));
        return points;
    }
    // The tests pass *Line() as a temporary, so the element is destroyed at the end of the calling
    // statement.
    static std::unique_ptr<UD2Element::LineArea> Line() {
        auto line = std::make_unique<UD2Element::LineArea>();
        for (const Coord& p : Points())
            line->AppendPoint(p);
        return line;
    }

    // Holds the queued answers and records what was asked. Being a base-class member, it is built
    // before the dialog of the derived fixture and destroyed after it.
    AnsweringPromptService prompts;
};

class ProfileDialog : public ProfileFixture {
protected:
    // The second argument makes closing the dialog end the map function; the closing test builds
    // another dialog with false for comparison.
    ProfileDialog() : dialog(nullptr, true) {
        dialog.SetLineArea(*Line());
        dialog.show();
        // A constructor cannot use ASSERT, which returns from the function, so a window that is
        // not exposed is reported without stopping here.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    }

    // Opens the options menu with ">>" and clicks the item, opening its submenu first.
    void Choose(QAction* item) {
        QTest::mouseClick(dialog.PopupMenuButton, Qt::LeftButton);
        ASSERT_TRUE(dialog.OptionMenu->isVisible());
        QMenu* menu = dialog.OptionMenu;
        // An item found in neither submenu is clicked in the options menu itself; otherwise menu
        // is switched to the submenu holding it.
        for (QMenu* sub : {dialog.mnuInterpolation, dialog.mnuWidth}) {
            if (!sub->actions().contains(item))
                continue;
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(sub->menuAction()).center());
            // A submenu may open with a delay, so the wait runs the event loop; the item's
            // geometry is taken once the submenu is visible.
            ASSERT_TRUE(QTest::qWaitFor([sub] { return sub->isVisible(); }));
            menu = sub;
        }
        // The geometry is in the coordinates of the menu that holds the item, so the click must go
        // to that same menu.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
        EXPECT_FALSE(dialog.OptionMenu->isVisible());
    }

    TDHMDialog dialog;
};

} // namespace

TEST_F(ProfileDialog, TheOptionsMenuSetsTheFlags) {
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(dialog.PopupMenuButton->text(), ">>");
    // The button sticks to the top right corner: after the resize to 500 its left edge must be at
    // 465.
    EXPECT_EQ(dialog.PopupMenuButton->geometry(), QRect(dialog.width() - 35, 0, 35, 25));
    dialog.resize(500, 200);
    EXPECT_EQ(dialog.PopupMenuButton->geometry(), QRect(500 - 35, 0, 35, 25));

    // What the steps show of the bits: 0x01 and 0x10 are the interpolation choices, 0x02 the
    // slopes, 0x04 the statistics, 0x08 the guide lines. "Both" turns 0x1E into 0x1D: bits 0 and 4
    // are set, bit 1 is cleared, and statistics and guide lines stay.
    struct Step {
        const char* what;
        DWORD before;
        QAction* item;
        DWORD after;
    } steps[] = {
        {"none", 0x1F, dialog.mnuNone, 0x0E},
        {"points only drops the slopes", 0x0E, dialog.mnuPointsOnly, 0x0D},
        {"grid only", 0x0D, dialog.mnuGridOnly, 0x1C},
        {"both drops the slopes", 0x1E, dialog.mnuBoth, 0x1D},
        {"slopes drop the samples between points", 0x01, dialog.mnuSlopes, 0x02},
        {"slopes off", 0x12, dialog.mnuSlopes, 0x10},
        {"slopes with both set", 0x13, dialog.mnuSlopes, 0x12},
        {"statistics on", 0x00, dialog.mnuStatistics, 0x04},
        {"statistics off", 0x0C, dialog.mnuStatistics, 0x08},
        {"guide lines", 0x04, dialog.mnuGuideLines, 0x0C},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Each step starts from its own flags, so it does not depend on the result of the step
        // before. From 0x13 slopes count as off because bit 0 is set; the click therefore turns
        // them on by clearing bit 0, giving 0x12 instead of 0x11.
        dialog.Path().SetFlags(s.before);
        // A failed ASSERT inside Choose leaves Choose alone; this wrapper makes it end the test as
        // well.
        ASSERT_NO_FATAL_FAILURE(Choose(s.item));
        EXPECT_EQ(dialog.Path().GetFlags(), s.after);
    }

    // The menu shows the flags: the interpolation of bits 0 and 4, slopes only without samples.
    struct Checks {
        DWORD flags;
        QAction* interpolation;
        bool slopes, statistics, guides;
    } checks[] = {
        {0x12, dialog.mnuGridOnly, true, false, false},
        {0x1D, dialog.mnuBoth, false, true, true},
        {0x03, dialog.mnuPointsOnly, false, false, false},
    };
    for (const Checks& c : checks) {
        SCOPED_TRACE(c.flags);
        // The flags are set behind the menu's back, so the ticks must be brought up to date by the
        // time the menu is open. 0x03 has bits 0 and 1 set: "points only" is ticked and slopes are
        // not.
        dialog.Path().SetFlags(c.flags);
        QTest::mouseClick(dialog.PopupMenuButton, Qt::LeftButton);
        for (QAction* item : dialog.mnuInterpolation->actions())
            EXPECT_EQ(item->isChecked(), item == c.interpolation) << item->text().toStdString();
        EXPECT_EQ(dialog.mnuSlopes->isChecked(), c.slopes);
        EXPECT_EQ(dialog.mnuStatistics->isChecked(), c.statistics);
        EXPECT_EQ(dialog.mnuGuideLines->isChecked(), c.guides);
        // The next round's click must find the menu closed to open it again.
        dialog.OptionMenu->hide();
    }
}

TEST_F(ProfileDialog, ColourAndWidthOfTheLine) {
    // The baseline: without a single pure red pixel before the change, the red counted later can
    // come from the line alone.
    EXPECT_EQ(Count(dialog.grab().toImage().convertToFormat(QImage::Format_RGB32), kRed), 0);
    // The first question is answered with red as a COLORREF, the second is cancelled.
    prompts.colorAnswers = {0x0000FF, std::nullopt};
    ASSERT_NO_FATAL_FAILURE(Choose(dialog.mnuColour));
    // The colour question must start from the current colour, here black.
    EXPECT_EQ(prompts.colorPresets, std::vector<COLORREF>{0});
    EXPECT_EQ(dialog.Path().GetPenColor(), 0x0000FFu);
    EXPECT_GT(Count(dialog.grab().toImage().convertToFormat(QImage::Format_RGB32), kRed), 100);
    // A cancelled question changes nothing.
    ASSERT_NO_FATAL_FAILURE(Choose(dialog.mnuColour));
    EXPECT_EQ(dialog.Path().GetPenColor(), 0x0000FFu);

    for (QAction* item : {dialog.mnuThick, dialog.mnuMedium, dialog.mnuThin}) {
        ASSERT_NO_FATAL_FAILURE(Choose(item));
        // The expected width comes from the menu item's own data, so the test ties the pen to the
        // item and fixes no numbers.
        EXPECT_EQ(dialog.Path().GetPen().width, item->data().toInt());
    }
    // The right mouse button opens the same menu.
    QContextMenuEvent event(QContextMenuEvent::Mouse, {100, 100},
                            dialog.mapToGlobal(QPoint(100, 100)));
    // sendEvent handles the event before it returns, so the menu can be checked at once.
    QCoreApplication::sendEvent(&dialog, &event);
    EXPECT_TRUE(dialog.OptionMenu->isVisible());
    dialog.OptionMenu->hide();
}

TEST_F(ProfileDialog, ClosingMakesTheDefaultMapFunctionCurrent) {
    MapFunction first;
    MapFunction other;
    // The function built first is the default one, so the order of the two declarations matters.
    ASSERT_EQ(MapFunction::Default(), &first);
    for (const char* how : {"Escape", "close button"}) {
        SCOPED_TRACE(how);
        // The round before left the default function current and the dialog hidden; both are set
        // back before the next way of closing is tried.
        ASSERT_TRUE(MapFunction::Activate(&other));
        dialog.show();
        // The label doubles as the switch: its first letter picks the key press or the close call.
        if (how[0] == 'E')
            QTest::keyClick(&dialog, Qt::Key_Escape);
        else
            dialog.close();
        EXPECT_EQ(MapFunction::Current(), &first);
        EXPECT_FALSE(dialog.isVisible());
    }
    // A dialog that does not end the map function only hides.
    TDHMDialog plain(nullptr, false);
    plain.show();
    ASSERT_TRUE(MapFunction::Activate(&other));
    QTest::keyClick(&plain, Qt::Key_Escape);
    EXPECT_FALSE(plain.isVisible());
    EXPECT_EQ(MapFunction::Current(), &other);
    // Here "other" is still current and about to be destroyed with the test's locals, so it is
    // deactivated first.
    MapFunction::Activate(nullptr);
}

TEST_F(ProfileDialog, ARebuiltProfilePaintsOnce) {
    PaintCounter counter;
    dialog.installEventFilter(&counter);
    // Paints still pending from showing the dialog are worked off before the counter is set to
    // zero; otherwise they would be counted as part of the rebuild.
    QCoreApplication::processEvents();
    counter.paints = 0;
    dialog.ClearProfile();
    for (const Coord& p : Points())
        dialog.AddProfilePoint(p);
    dialog.SetLineArea(*Line());
    // Clearing, adding five points and setting the line all happen before events run, so their
    // update requests can merge into one paint. An immediate repaint in any of them would raise
    // the count.
    QCoreApplication::processEvents();
    EXPECT_EQ(counter.paints, 1);
    // The five points were added singly and then came again with the line; five and not ten shows
    // that SetLineArea replaces the points.
    EXPECT_EQ(dialog.Path().Points().size(), 5u);
    EXPECT_NE(dialog.DrawnData().minHeight, DHM_DrawnProfileData::kNotSet);

    TDHMDialog* shown = ShowDHMDialog("Profil", false);
    EXPECT_EQ(shown->windowTitle(), "Profil");
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(shown->EndsMapFunction());
    // The dialog is handed over as a plain pointer and has no other owner here, so the test
    // deletes it.
    delete shown;
}

TEST_F(ProfileFixture, TheProfileWindowPaintsItsOwnPath) {
    DHMProfileWindow window;
    window.resize(600, 200);
    for (const Coord& p : Points())
        window.Path().AddPoint(p);
    window.Path().SetPenColor(0x0000FF);
    // The window is never shown; grab() renders it all the same, and that painting fills the drawn
    // data checked below.
    const QImage image = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(Count(image, kRed), 100);
    EXPECT_GT(window.DrawnData().chart.right, 0);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

namespace {

// Save and Reference build the same path with the same flags, so the file can be compared with a
// directly drawn chart pixel by pixel. A change to one must be made in the other.
class ProfileSave : public ProfileFixture {
protected:
    // Saves the profile of the line, drawn in the colour, from a window of the client size.
    std::filesystem::path Save(COLORREF colour, QSize client, const char* name = "profil.bmp") {
        DHM_Path path;
        for (const Coord& p : Points())
            path.AddPoint(p);
        path.SetPenColor(colour);
        path.SetFlags(kDHMGuideLines | kDHMStatistics);
        QWidget window;
        // The window is not shown; it serves to give the chart's size.
        window.resize(client);
        const std::filesystem::path file = dir.Path() / name;
        Platform::FileAnswer answer;
        answer.path = QString::fromStdString(file.string());
        // The answer must be queued before the save, which asks for the file name while it runs.
        prompts.fileAnswers.push_back(answer);
        SaveDHMProfileBitmap(window, path);
        // Saving may change the pen or draw a mask on the way, but it must hand the path back as
        // it was.
        EXPECT_EQ(path.GetPenColor(), colour);
        EXPECT_FALSE(path.GetMaskDrawing());
        return file;
    }

    // The chart drawn on an image of the client size in the file's colours: the line's colour,
    // black for dark and white for light pixels (the smoothed edges of texts).
    QImage Reference(COLORREF colour, QSize client) {
        DHM_Path path;
        for (const Coord& p : Points())
            path.AddPoint(p);
        path.SetPenColor(colour);
        path.SetFlags(kDHMGuideLines | kDHMStatistics);
        QImage image(client, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the device context before the pixels are read and rewritten.
            Platform::ImageDeviceContext dc(image);
            DHM_DrawnProfileData data;
            DrawHeightProfile(path, dc, RECT{0, 0, client.width(), client.height()}, data);
        }
        const QRgb pen = Platform::ToQColor(colour).rgb();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb c = image.pixel(x, y);
                // The pen colour is tested before the brightness because pure red has a grey value
                // of 87 and would otherwise turn black.
                image.setPixel(x, y,
                               c == pen         ? pen
                               : qGray(c) < 128 ? qRgb(0, 0, 0)
                                                : qRgb(255, 255, 255));
            }
        return image;
    }

    TestSupport::TempDir dir;
};

} // namespace

TEST_F(ProfileSave, ARedProfileIsAFourBitBitmapOfThreeColours) {
    const QSize client(500, 180);
    const std::filesystem::path file = Save(0x0000FF, client);
    ASSERT_EQ(prompts.files.size(), 1u);
    EXPECT_EQ(prompts.files[0].kind, Platform::FileRequest::Kind::Save);
    EXPECT_EQ(prompts.files[0].filter, "Bitmap (*.bmp)|*.bmp");
    EXPECT_EQ(prompts.files[0].defaultExt, "bmp");
    EXPECT_TRUE(prompts.messages.empty());

    // The header as laid out: 4 bits, 3 colours used, sixteen palette entries.
    const std::string bytes = ReadFile(file);
    // 118 is 14 bytes of file header, 40 of info header and 16 palette entries of 4 bytes. The
    // assertion also keeps the field reads below inside the string.
    ASSERT_GT(bytes.size(), 118u);
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    EXPECT_EQ(Field(bytes, 2, 4), bytes.size());
    EXPECT_EQ(Field(bytes, 10, 4), 14u + 40 + 64);
    EXPECT_EQ(Field(bytes, 14, 4), 40u);
    EXPECT_EQ(Field(bytes, 28, 2), 4u);
    EXPECT_EQ(Field(bytes, 46, 4), 3u);
    const int width = int(Field(bytes, 18, 4));
    const int height = int(Field(bytes, 22, 4));
    // Rows are padded to 32 bits: a width of 500 takes 2000 bits, (2000 + 31) / 32 = 63 words, so
    // 252 bytes a row.
    EXPECT_EQ(Field(bytes, 34, 4), uint32_t(((width * 4 + 31) / 32) * 4 * height));
    // Palette entries are stored blue, green, red, zero: white, black, then red. The length is
    // given because the literal contains zero bytes.
    EXPECT_EQ(bytes.substr(54, 12), std::string("\xFF\xFF\xFF\0\0\0\0\0\0\0\xFF\0", 12));
    // Every pixel uses one of the three colours.
    for (size_t i = 118; i < bytes.size(); ++i) {
        // One byte holds two pixels, one in each half. The loop also runs over the padding at the
        // row ends, which must hold valid indices too.
        ASSERT_LE(uint8_t(bytes[i]) >> 4, 2) << i;
        ASSERT_LE(uint8_t(bytes[i]) & 15, 2) << i;
    }

    // ImageMagick reads it without a word of complaint.
    const auto info = TestSupport::RunCommand("identify -verbose '" + file.string() + "' 2>&1");
    ASSERT_TRUE(info);
    // Leaving out the first letter matches both "Warning" and "warning"; the command's 2>&1 brings
    // error output into the same text.
    EXPECT_EQ(info->find("arning"), std::string::npos) << *info;
    EXPECT_EQ(info->find("rror"), std::string::npos) << *info;
    EXPECT_NE(info->find("Colors: 3"), std::string::npos) << *info;
    EXPECT_NE(info->find("Type: Palette"), std::string::npos) << *info;
    EXPECT_NE(info->find("Depth: 4/"), std::string::npos) << *info;

    // Its picture is the chart with the source note below; where the line crosses black, the line
    // shows.
    const std::optional<QImage> decoded = TestSupport::ReadWithImageMagick(file);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), client.width());
    EXPECT_GT(decoded->height(), client.height());
    const QImage reference = Reference(0x0000FF, client);
    int crossings = 0;
    for (int y = 0; y < client.height(); ++y)
        for (int x = 0; x < client.width(); ++x) {
            const QRgb want = reference.pixel(x, y);
            const QRgb got = decoded->pixel(x, y);
            // The reference may have black on top where the file shows the line, so such pixels
            // are counted; any other difference fails.
            if (want == qRgb(0, 0, 0) && got == kRed)
                ++crossings;
            else
                ASSERT_EQ(got, want) << x << "," << y;
        }
    // The cap keeps the allowance small: a red area spilling over the black parts of the chart
    // would exceed it.
    EXPECT_LT(crossings, 200);
    int note = 0;
    for (int y = client.height(); y < decoded->height(); ++y)
        for (int x = 0; x < decoded->width(); ++x)
            note += decoded->pixel(x, y) == qRgb(0, 0, 0);
    EXPECT_GT(note, 50) << "the source note below the chart";
}

TEST_F(ProfileSave, ABlackProfileIsAOneBitBitmap) {
    // A window narrower than the note: the chart moves to the middle of the picture. (Both sizes
    // give pictures whose pixel bytes include line feeds.)
    for (const QSize client : {QSize(505, 180), QSize(200, 180)}) {
        SCOPED_TRACE(client.width());
        const std::filesystem::path file = Save(0x000000, client);
        const std::string bytes = ReadFile(file);
        EXPECT_EQ(Field(bytes, 28, 2), 1u);
        // The pixels hold line feeds, which a text-mode file would have turned into CR LF.
        EXPECT_NE(bytes.find('\x0A', 62), std::string::npos);
        EXPECT_EQ(Field(bytes, 10, 4), 14u + 40 + 8);
        const auto info = TestSupport::RunCommand("identify -verbose '" + file.string() + "' 2>&1");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->find("arning"), std::string::npos) << *info;
        EXPECT_NE(info->find("Type: Bilevel"), std::string::npos) << *info;
        EXPECT_NE(info->find("Depth: 1-bit"), std::string::npos) << *info;

        const std::optional<QImage> decoded = TestSupport::ReadWithImageMagick(file);
        ASSERT_TRUE(decoded);
        const int left = (decoded->width() - client.width()) / 2;
        // At 505 the picture is as wide as the window and the chart starts at 0; at 200 the note
        // makes it wider and the chart is shifted.
        EXPECT_EQ(left > 0, client.width() == 200);
        const QImage reference = Reference(0x000000, client);
        // No allowance for crossings is needed: line and grid are both black, so their order
        // leaves no trace.
        EXPECT_EQ(decoded->copy(left, 0, client.width(), client.height()), reference);
    }
}

TEST_F(ProfileSave, AFailedWriteKeepsTheOldFileAndSaysSo) {
    const std::filesystem::path file = dir.Path() / "profil.bmp";
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the limit applies.
    std::ofstream(file) << "alt";
    // A file-size limit makes the writes fail.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // Lowering just the soft limit allows it to be raised again without privileges. The picture
    // needs at least 200 bytes for each of 150 rows, far above 500.
    limit.rlim_cur = 500;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    Save(0x0000FF, {400, 150});
    // Limit and handler are restored before the first ASSERT, which could otherwise leave the test
    // with the limit still in force for the whole process.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previousHandler);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].caption, "Höhenprofil speichern");
    EXPECT_EQ(prompts.messages[0].text, "Konnte Datei nicht anlegen.");
    EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Error);
    EXPECT_EQ(ReadFile(file), "alt");
    // A single directory entry shows that the failed save left no partial or temporary file beside
    // the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // A cancelled question writes nothing.
    QWidget window;
    DHM_Path path;
    // The one queued answer was used up by the save above, so this question counts as cancelled;
    // the message count must stay at one.
    SaveDHMProfileBitmap(window, path);
    EXPECT_EQ(ReadFile(file), "alt");
    EXPECT_EQ(prompts.messages.size(), 1u);
}

namespace {

// Answers the print dialog with an A5 landscape page at 300 dpi printed to a PDF.
class PdfPrompts : public AnsweringPromptService {
public:
    // Must be set before printing starts, as Print passes it to the printer.
    std::filesystem::path pdf;
    QString docName;

    bool Print(QPrinter& printer) override {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setResolution(300);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageOrientation(QPageLayout::Landscape);
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        // The name is copied during the call because the printer belongs to the caller and may be
        // gone afterwards.
        docName = printer.docName();
        // The page is set up first; the base class then supplies the queued answer.
        return AnsweringPromptService::Print(printer);
    }
};

} // namespace

TEST_F(ProfileFixture, PrintingPutsTheChartOnThePageWithTheNoteBelow) {
    TestSupport::TempDir dir;
    PdfPrompts pdf;
    pdf.pdf = dir.Path() / "profil.pdf";
    // One answer for two print calls: the second call below finds none and is cancelled.
    pdf.printAnswers.push_back(true);
    DHM_Path path;
    for (const Coord& p : Points())
        path.AddPoint(p);
    path.SetPenColor(0x0000FF);
    QWidget window;
    window.resize(600, 200);
    PrintDHMProfile(window, path);
    EXPECT_EQ(pdf.docName, "Höhenprofil");
    EXPECT_EQ(path.GetPen().width, 1) << "the pen comes back after printing";

    const auto base = dir.Path() / "seite";
    ASSERT_TRUE(TestSupport::RunCommand("pdftoppm -r 100 -singlefile '" + pdf.pdf.string() + "' '" +
                                        base.string() + "'"));
    const QImage page(QString::fromStdString(base.string() + ".ppm"));
    ASSERT_FALSE(page.isNull());
    // The red line, spread over the page's width in the window's proportions.
    int left = page.width(), right = 0, bottom = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QRgb c = page.pixel(x, y);
            // The thresholds admit slightly blended reds, since rasterising smooths the line's
            // edges.
            if (qRed(c) > 200 && qGreen(c) < 80 && qBlue(c) < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    ASSERT_GT(right, left);
    EXPECT_GT(right - left, page.width() / 2);
    // The note lies below the chart, centred.
    const auto box = TestSupport::RunCommand("pdftotext -bbox '" + pdf.pdf.string() + "' -");
    ASSERT_TRUE(box);
    const size_t at = box->find(">Testgitter<");
    ASSERT_NE(at, std::string::npos) << *box;
    // Searching backwards from the word finds the position attribute of the same word's tag.
    const size_t yMin = box->rfind("yMin=\"", at);
    ASSERT_NE(yMin, std::string::npos);
    // The 6 skips the attribute name, equals sign and quote. Positions are in points, 72 to the
    // inch, and the page was rasterised at 100 dpi, so 360 points become 500 pixels. An unreadable
    // number gives 0 and fails the check.
    const double noteTop = Platform::ParseDouble(box->substr(yMin + 6)).value_or(0) * 100 / 72;
    EXPECT_GT(noteTop, bottom);

    // A cancelled print dialog prints nothing.
    std::filesystem::remove(pdf.pdf);
    PrintDHMProfile(window, path);
    EXPECT_FALSE(std::filesystem::exists(pdf.pdf));
}
