/*
 * Checks how drawing file formats are found by file name, what the lossy ones ask before a save,
 * and how a QNT save replaces an existing file. Loader and saver objects enter a registry when
 * constructed, and the static searches and filter texts are built from whatever objects exist at
 * that moment. The tests therefore hold them as locals or fixture members, so that one test's
 * formats do not turn up in the next test's filter. The save tests run a real drawing against a
 * temporary folder and compare the bytes, the permissions and the folder's file names afterwards.
 */
#include "QntTestTree.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"

#include "draw/model/Painters.h"
#include "formats/xml/FileTypes.h"
#include "formats/xml/QntFileTypes.h"
#include "formats/xml/Xml_StreamTarget.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <gtest/gtest.h>

using UserDraw::FileLoader;
using UserDraw::FileSaver;

namespace {

// Stands in for a format in the registry: extension and filter text come from the test, and Load
// reads nothing, since only the lookup is of interest.
class TestLoader : public FileLoader {
public:
    TestLoader(const std::string& extension, std::string filter)
        : FileLoader(extension), filter_(std::move(filter)) {}
    std::string GetFilterText() const override { return filter_; }
    bool Load(const std::string&, XML_StreamTarget&) override { return false; }

private:
    std::string filter_;
};

// Takes a second extension, as the NMEA loader does.
class TwoExtensionLoader : public TestLoader {
public:
    using TestLoader::TestLoader;
    // The position is where the extension starts in the name, so "track.nmea" is compared from
    // index 6. The comparison with "nmea" is exact about case, and a position equal to the length
    // yields an empty text that does not match it.
    bool MatchesExtension(const std::string& fileName, size_t position) const override {
        return FileLoader::MatchesExtension(fileName, position) ||
               fileName.substr(position) == "nmea";
    }
};

class TestSaver : public FileSaver {
public:
    TestSaver(const std::string& extension, std::string filter)
        : FileSaver(extension), filter_(std::move(filter)) {}
    std::string GetFilterText() const override { return filter_; }
    std::unique_ptr<XML_StreamTarget> OpenTarget(const std::string&) override { return nullptr; }

private:
    std::string filter_;
};

// Leaves ConfirmFormat as inherited, so the question the test sees is that of the base class.
class TestLossySaver : public UserDraw::LossyFileSaver {
public:
    using LossyFileSaver::LossyFileSaver;
    std::string GetFilterText() const override { return "L|*.l"; }
    std::unique_ptr<XML_StreamTarget> OpenTarget(const std::string&) override { return nullptr; }
};

// Turns a search without a result into the text "none", so that found and not found can be
// compared the same way.
const char* Extension(const FileLoader* loader) {
    return loader ? loader->Extension().c_str() : "none";
}
const char* Extension(const FileSaver* saver) {
    return saver ? saver->Extension().c_str() : "none";
}

} // namespace

TEST(FileTypes, LoadersAreFoundByTheTextAfterTheLastDot) {
    TestLoader qnt("QNT", "Q|*.qnt");
    TestLoader gpx("gpx", "G|*.gpx");
    TwoExtensionLoader nme("nme", "N|*.nme;*.nmea");
    // Shares its extension with an earlier loader: both appear in the filter, in order of
    // construction, but a search answers the first one.
    TestLoader secondGpx("gpx", "G2|*.gpx");
    EXPECT_EQ(qnt.Extension(), "qnt");
    EXPECT_EQ(FileLoader::GetFilter(), "Q|*.qnt|G|*.gpx|N|*.nme;*.nmea|G2|*.gpx");

    // Without a dot the whole name counts as the extension, so plain "qnt" is found. The search
    // for the dot does not stop at folders: "/home/u/a.b/qnt" gives "b/qnt", which no loader
    // takes.
    struct Case {
        const char* name;
        const FileLoader* found;
    } cases[] = {
        {"/home/u/tour.GPX", &gpx},
        {"/home/u/tour.gpx.bak", nullptr},
        {"qnt", &qnt},
        {"/home/u/a.b/qnt", nullptr},
        {"/home/u/a.b/tour", nullptr},
        {"C:\\Daten\\Weg.Qnt", &qnt},
        {"track.nmea", &nme},
        {"track.NME", &nme},
        {"track.nm", nullptr},
        {"tour.", nullptr},
        {"", nullptr},
        {"/home/u/.gpx", &gpx},
    };
    // Compares addresses, not extensions, because two of the loaders are both called "gpx".
    for (const Case& c : cases)
        EXPECT_EQ(FileLoader::FindByFileName(c.name), c.found) << c.name;
}

TEST(FileTypes, SaversAreFoundAndLeaveTheRegistryWithTheirObject) {
    TestSaver qnt("qnt", "Q|*.qnt");
    {
        TestSaver gpx("gpx", "G|*.gpx");
        EXPECT_EQ(FileSaver::GetFilter(), "Q|*.qnt|G|*.gpx");
        EXPECT_STREQ(Extension(FileSaver::FindByFileName("Tour.GPX")), "gpx");
        EXPECT_STREQ(Extension(FileSaver::FindByFileName("Tour.gpx.bak")), "none");
        // An ordinary saver agrees at once; no prompt service is set up here to answer a question.
        EXPECT_TRUE(qnt.ConfirmFormat());
    }
    EXPECT_EQ(FileSaver::GetFilter(), "Q|*.qnt");
    EXPECT_STREQ(Extension(FileSaver::FindByFileName("Tour.gpx")), "none");
    // Loaders and savers are searched separately: the qnt saver still exists here, yet no loader
    // is found.
    EXPECT_STREQ(Extension(FileLoader::FindByFileName("Tour.qnt")), "none");
}

TEST(FileTypes, TheQntEntries) {
    Modul::UserDraw::FileTypes::LoadQNT loader;
    Modul::UserDraw::FileTypes::SaveQNT saver;
    EXPECT_EQ(FileLoader::GetFilter(), "Quarnet - Overlays (*.qnt)|*.qnt");
    EXPECT_EQ(FileSaver::GetFilter(), "Quarnet - Overlay (*.qnt)|*.qnt");
    EXPECT_EQ(FileLoader::FindByFileName("a.QNT"), &loader);
    EXPECT_EQ(FileSaver::FindByFileName("a.qnt"), &saver);
    EXPECT_TRUE(saver.ConfirmFormat());
    // A target that cannot be created is reported as null on opening, before anything is written.
    EXPECT_EQ(saver.OpenTarget("/nonexistent-folder/a.qnt"), nullptr);
}

// The lossy formats ask before every save; only Yes goes on.
TEST(FileTypes, LossySaversAskFirst) {
    const QString common =
        QStringLiteral("und sollte deshalb nur zum Datenaustausch\nmit anderen Anwendungen "
                       "verwendet werden.\n\nFür die Verwendung in diesem Programm\nsollten "
                       "Zeichnungselemente im QNT-Format\ngespeichert werden.\n\n");
    struct Case {
        UserDraw::LossyFileSaver::Format format;
        QString caption;
        QString text;
    } cases[] = {
        {UserDraw::LossyFileSaver::Format::KML, QStringLiteral("Speichern im KML-Format"),
         QStringLiteral("Das KML-Format kann von der Quarnet-\nSoftware nicht wieder eingelesen "
                        "werden\n") +
             common + QStringLiteral("Wollen Sie trotzdem im KML-Format speichern?")},
        {UserDraw::LossyFileSaver::Format::GPX, QStringLiteral("Speichern im GPX-Format"),
         QStringLiteral("Das GPX-Format enthält nicht alle\nInformationen der "
                        "Zeichnungselemente\n") +
             common + QStringLiteral("Wollen Sie trotzdem im GPX-Format speichern?")},
        {UserDraw::LossyFileSaver::Format::OVL, QStringLiteral("Speichern im OVL-Format"),
         QStringLiteral("Das OVL-Format enthält nicht alle\nInformationen der "
                        "Zeichnungselemente\n") +
             common + QStringLiteral("Wollen Sie trotzdem im OVL-Format speichern?")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        TestLossySaver saver("x", c.format);
        AnsweringPromptService prompts;
        // Two answers for three calls: the third question finds none left, which plays the box
        // closed without an answer.
        prompts.messageAnswers = {Platform::MsgResult::No, Platform::MsgResult::Yes};
        EXPECT_FALSE(saver.ConfirmFormat());
        EXPECT_TRUE(saver.ConfirmFormat());
        // A box closed without an answer declines too.
        EXPECT_FALSE(saver.ConfirmFormat());
        // Three messages for three calls show that an earlier Yes is not remembered.
        ASSERT_EQ(prompts.messages.size(), 3u);
        for (const Platform::MessageRequest& m : prompts.messages) {
            EXPECT_EQ(m.caption, c.caption);
            EXPECT_EQ(m.text, c.text);
            EXPECT_EQ(m.buttons, Platform::MsgButtons::YesNo);
            EXPECT_EQ(m.icon, Platform::MsgIcon::Error);
        }
    }
}

namespace {
// A drawing saved through the QNT saver over an old file.
class QntSave : public ::testing::Test {
protected:
    void SetUp() override {
        drawing.AddElement(std::make_unique<UD4::Painter::Line>(), [](UD4::Attribute::Model&) {},
                           {Coord{3, 0, 10, 49}, Coord{3, 0, 10.5, 49.5}});
        // Makes the file larger than the bigger size limit used below: the names alone come to 80
        // + 810 + 9000 + 44000 = 53890 characters, and the markup around them takes it past 60000.
        for (int i = 0; i < 5000; ++i)
            drawing.AddFolder("Ordner " + std::to_string(i));
        QntTest::WriteFile(path, old);
    }
    // The names in the folder.
    std::vector<std::string> Files() const {
        // The directory's order is unspecified, so the result is fit for comparison only while a
        // single file is expected, as here.
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    Modul::UserDraw::FileTypes::LoadQNT loader;
    Modul::UserDraw::FileTypes::SaveQNT saver;
    // Must stay declared before the path, which is initialised from it.
    TestSupport::TempDir dir;
    const std::filesystem::path path = dir.Path() / "alt.qnt";
    const std::string old = "the old drawing";
    QntTest::Drawing drawing;
};
} // namespace

// A save that cannot be written completely (here: a file-size limit, met in a write or only when
// the file is closed) answers false and leaves the old file as it was.
TEST_F(QntSave, AFailedSaveKeepsTheOldFile) {
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // By default this signal ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error that the saver can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const rlim_t bytes : {rlim_t{100}, rlim_t{60000}}) {
        SCOPED_TRACE(bytes);
        rlimit small = limit;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without privileges.
        small.rlim_cur = bytes;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved = drawing.Save(path);
        // Restored before the checks, so that the limit covers the save alone and not the test's
        // own output.
        setrlimit(RLIMIT_FSIZE, &limit);
        EXPECT_FALSE(saved);
        EXPECT_TRUE(QntTest::ReadFile(path) == old);
        // Also shows that no partly written file stays behind beside the old one.
        EXPECT_EQ(Files(), std::vector<std::string>{"alt.qnt"});
    }
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(drawing.Save(path));
    // Proves that the 60000-byte limit really cut the save short.
    EXPECT_TRUE(QntTest::ReadFile(path).size() > 60000);
}

// A target destroyed before its document ended leaves the old file; a finished save takes the
// old file's permissions and writes through a symbolic link into the file it names.
TEST_F(QntSave, TheOldFileGoesOnlyWhenTheNewOneIsComplete) {
    {
        auto target = saver.OpenTarget(path.string());
        ASSERT_NE(target, nullptr);
        target->BeginDocument();
        target->StartElement("Quarnet");
    }
    EXPECT_EQ(QntTest::ReadFile(path), old);
    EXPECT_EQ(Files(), std::vector<std::string>{"alt.qnt"});

    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_TRUE(drawing.Save(path));
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // The mask drops the file type bits from the mode and keeps the permissions.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    const std::string saved = QntTest::ReadFile(path);

    const auto link = dir.Path() / "link.qnt";
    std::filesystem::create_symlink(path, link);
    // Puts the old content back; otherwise the file would already hold the saved bytes and the
    // comparison below would pass even if the save never followed the link.
    QntTest::WriteFile(path, old);
    ASSERT_TRUE(drawing.Save(link));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(QntTest::ReadFile(path) == saved);
}
