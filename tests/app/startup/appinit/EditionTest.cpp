// Edition detection, the data location and the edition's ownership.

#include "startup/appinit/CdVolumes.h"
#include "startup/appinit/Editions.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "EnvVar.h"
#include "FakeCdVolumes.h"
#include "frame/Basis.h"
#include "frame/Paths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;
using namespace AppInit;

namespace {

// Creates the missing parent folders first, since an ofstream does not create folders itself. A
// file that already exists is overwritten.
void Touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// The members are destroyed in reverse order: cd goes first, then basis, then volumes, which puts
// the previous CD volume source back, and dir last. A new member that uses one of these must be
// declared after it.
class LocateDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // HelpBaseDir is global and outlives a test. Without clearing it, a help folder set by a
        // CD test would still be there when a later test expects it to be empty.
        basis.SetSingleInstanceApp(false);
        basis.SetAppTitle("Talvora Test");
        Singletons::HelpBaseDir.clear();
    }
    // The program sits in `folder`/PROGRAMM; the data location starts at `folder`.
    void ProgramUnder(const fs::path& folder) {
        // Only PROGRAMM is created here, not KARTEN, so the folder holds no data set until a test
        // adds a map file with Touch.
        fs::create_directories(folder / "PROGRAMM");
        basis.SetBaseFolder(folder);
    }

    TestSupport::TempDir dir;
    AnsweringPromptService prompts;
    FakeCdVolumes volumes;
    Modul::Basis basis;
    UpdateCD cd;
};

} // namespace

TEST(DetectEdition, FindsEachEditionByItsMainMapFile) {
    const struct {
        const char* file;
        int edition;
    } cases[] = {{"Talvora.VSK", 3},
                 {"Talvora_5.VSK", 5},
                 {"Talvora_2.VSK", 2},
                 {"Talvora_1.VSK", 1},
                 // Names on a CD may come in any letter case.
                 {"talvora_5.vsk", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case gets a fresh folder. In a shared one the Talvora.VSK of the first case would
        // stay and decide the later cases too.
        TestSupport::TempDir dir;
        Touch(dir.Path() / "KARTEN" / c.file);
        EXPECT_EQ(DetectEdition(dir.Path()), c.edition);
        const auto edition = DetectEditionAt(dir.Path());
        ASSERT_NE(edition, nullptr);
        EXPECT_EQ(edition->Data().Number, c.edition);
    }
}

TEST(DetectEdition, EditionThreeWinsOverOneAndEmptyFoldersHoldNone) {
    TestSupport::TempDir dir;
    // Finding nothing is 0 for the number and null for the object.
    EXPECT_EQ(DetectEdition(dir.Path()), 0);
    EXPECT_EQ(DetectEditionAt(dir.Path()), nullptr);
    // A folder of that name is no map file.
    fs::create_directories(dir.Path() / "KARTEN" / "Talvora_2.VSK");
    EXPECT_EQ(DetectEdition(dir.Path()), 0);
    // The file of edition 1 is written before that of edition 3, so the order of creation does not
    // explain the 3 expected below.
    Touch(dir.Path() / "KARTEN" / "Talvora_1.VSK");
    Touch(dir.Path() / "KARTEN" / "Talvora.VSK");
    EXPECT_EQ(DetectEdition(dir.Path()), 3);
}

TEST(CreateEdition, GivesTheClassOfEachEditionAndNoneForOtherNumbers) {
    // The edition is a temporary that lives until the end of the full expression, so the cast
    // pointer is only compared with null and not kept.
    EXPECT_NE(dynamic_cast<CD3*>(CreateEdition(3).get()), nullptr);
    EXPECT_NE(dynamic_cast<CD5*>(CreateEdition(5).get()), nullptr);
    EXPECT_NE(dynamic_cast<CD2*>(CreateEdition(2).get()), nullptr);
    EXPECT_NE(dynamic_cast<CD1*>(CreateEdition(1).get()), nullptr);
    // Edition 1 is also a NachCD5, while edition 3 is no NachCD3, so code that tests for these
    // base classes treats the two editions differently.
    EXPECT_NE(dynamic_cast<NachCD5*>(CreateEdition(1).get()), nullptr);
    EXPECT_EQ(dynamic_cast<NachCD3*>(CreateEdition(3).get()), nullptr);
    // 0 is what DetectEdition gives when it finds nothing, 4 is a gap between valid numbers, and 6
    // and -1 lie outside them.
    for (const int number : {0, 4, 6, -1})
        EXPECT_EQ(CreateEdition(number), nullptr) << number;
}

TEST(Edition, IsFreedOnceThroughTheInterface) {
    // Static because a member function of a local class cannot use the automatic variables of the
    // enclosing function.
    static int destroyed = 0;
    struct Counted : CD5 {
        ~Counted() override { ++destroyed; }
    };
    {
        // Held by the abstract base, so leaving the block deletes the UpdateCD through the
        // interface and must still reach the destructor of the edition inside it.
        std::unique_ptr<AbstractCD> holder = std::make_unique<UpdateCD>();
        static_cast<UpdateCD&>(*holder).SetEdition(std::make_unique<Counted>());
    }
    EXPECT_EQ(destroyed, 1);
    UpdateCD cd;
    cd.SetEdition(std::make_unique<Counted>());
    // Setting null frees the held edition at once: the count goes from 1 to 2 while cd itself is
    // still alive.
    cd.SetEdition(nullptr);
    EXPECT_EQ(destroyed, 2);
}

TEST_F(LocateDataTest, FindsTheDataSetBesideTheProgramFolder) {
    const fs::path a = dir.Path() / "A";
    ProgramUnder(a);
    Touch(a / "KARTEN" / "Talvora_5.VSK");
    AbstractSingleCD* edition = cd.LocateData();
    ASSERT_NE(edition, nullptr);
    // The returned pointer is the edition that cd holds, so the caller must not delete it.
    EXPECT_EQ(edition, cd.Edition());
    EXPECT_EQ(edition->Data().Number, 5);
    // BasePath is Windows-style text that ends in a backslash, whereas BaseFolder, used in the
    // tests below, is compared as a plain path.
    EXPECT_EQ(basis.BasePath(), Singletons::WindowsPathText(a) + "\\");
    EXPECT_TRUE(prompts.messages.empty());
    EXPECT_TRUE(Singletons::HelpBaseDir.empty());
}

TEST_F(LocateDataTest, WalksUpToTheFolderThatHoldsTheData) {
    const fs::path a = dir.Path() / "A";
    ProgramUnder(a / "B" / "C");
    Touch(a / "KARTEN" / "Talvora_2.VSK");
    // A trailing separator does not count as a level.
    basis.SetBaseFolder(a / "B" / "C" / "");
    // The search begins at A/B/C and goes by way of A/B to A, where KARTEN lies. The base folder
    // then moves to A.
    AbstractSingleCD* edition = cd.LocateData();
    ASSERT_NE(edition, nullptr);
    EXPECT_EQ(edition->Data().Number, 2);
    EXPECT_EQ(basis.BaseFolder(), a);
    // The data turned up on the way to the root, so the CD volumes were not scanned at all.
    EXPECT_EQ(volumes.calls, 0);
}

TEST_F(LocateDataTest, TakesTheFirstListedCdVolumeAndItsHelpFolder) {
    ProgramUnder(dir.Path() / "A");
    const fs::path first = dir.Path() / "cdrom1";
    const fs::path second = dir.Path() / "cdrom0";
    Touch(first / "KARTEN" / "Talvora_1.VSK");
    // The second volume holds edition 3, which would win over 1 inside a single folder. Between
    // volumes the order of the list decides, so edition 1 is expected.
    Touch(second / "KARTEN" / "Talvora.VSK");
    // A volume without a data set is passed over.
    volumes.volumes = {dir.Path() / "empty", first, second};
    AbstractSingleCD* edition = cd.LocateData();
    ASSERT_NE(edition, nullptr);
    EXPECT_EQ(edition->Data().Number, 1);
    EXPECT_EQ(basis.BaseFolder(), first);
    // With data from a CD volume the help folder is set to PROGRAMM on that volume. With data
    // found beside the program it stays empty.
    EXPECT_EQ(Singletons::HelpBaseDir, Singletons::WindowsPathText(first) + "\\PROGRAMM\\");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(LocateDataTest, WithoutDataAsksForACdAndCancelTerminates) {
    ProgramUnder(dir.Path() / "A");
    // No volumes are listed, so the search has to ask. Cancel ends it after this one message, with
    // a null result, no edition held and the application marked as terminated.
    prompts.messageAnswers = {Platform::MsgResult::Cancel};
    EXPECT_EQ(cd.LocateData(), nullptr);
    ASSERT_EQ(prompts.messages.size(), 1u);
    const auto& m = prompts.messages[0];
    EXPECT_EQ(m.text, QStringLiteral("Bitte legen Sie eine der \"Talvora\"-CD-ROMs ein!"));
    EXPECT_EQ(m.caption, QStringLiteral("Talvora Test"));
    EXPECT_EQ(m.buttons, Platform::MsgButtons::OkCancel);
    EXPECT_EQ(m.icon, Platform::MsgIcon::Warning);
    EXPECT_TRUE(basis.Terminated());
    EXPECT_EQ(cd.Edition(), nullptr);
}

TEST_F(LocateDataTest, ScansAgainAfterOkAndFindsTheCdInsertedMeanwhile) {
    ProgramUnder(dir.Path() / "A");
    const fs::path cdrom = dir.Path() / "cdrom";
    Touch(cdrom / "KARTEN" / "TALVORA_5.VSK");
    volumes.volumes = {cdrom};
    // Scans 1 and 2 come back empty and each leads to a message answered with Ok; scan 3 finds the
    // CD. That makes two messages and three calls.
    volumes.emptyCalls = 2;
    prompts.messageAnswers = {Platform::MsgResult::Ok, Platform::MsgResult::Ok};
    AbstractSingleCD* edition = cd.LocateData();
    ASSERT_NE(edition, nullptr);
    EXPECT_EQ(edition->Data().Number, 5);
    EXPECT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(volumes.calls, 3);
    EXPECT_FALSE(basis.Terminated());
    EXPECT_EQ(basis.BaseFolder(), cdrom);
}

TEST_F(LocateDataTest, TakesTheFolderNamedByTalvoraDataLikeACdVolume) {
    ProgramUnder(dir.Path() / "A");
    const fs::path elsewhere = dir.Path() / "elsewhere";
    Touch(elsewhere / "KARTEN" / "Talvora_1.VSK");
    // The system's volumes, with a mount table that lists no CD.
    std::ofstream(dir.Path() / "mounts") << "/dev/sda1 / ext4 rw 0 0\n";
    SystemVolumes system(dir.Path() / "mounts");
    // SetCdVolumes returns the source it replaces, here the fixture's fake, which is kept so that
    // it can be put back.
    CdVolumeSource* const fake = SetCdVolumes(&system);
    // The value ends in a slash, yet the base folder expected below has none. The two would differ
    // as paths, so the search must drop the separator.
    const TestSupport::EnvVar data("TALVORA_DATA", elsewhere.string() + "/");
    AbstractSingleCD* edition = cd.LocateData();
    // Restored before the first ASSERT, because a failing ASSERT leaves the test at once and would
    // keep a pointer to the local system registered.
    SetCdVolumes(fake);
    ASSERT_NE(edition, nullptr);
    EXPECT_EQ(edition->Data().Number, 1);
    EXPECT_EQ(basis.BaseFolder(), elsewhere);
    EXPECT_EQ(Singletons::HelpBaseDir, Singletons::WindowsPathText(elsewhere) + "\\PROGRAMM\\");
    EXPECT_TRUE(prompts.messages.empty());
}

TEST(SystemVolumes, TheFolderNamedByTalvoraDataComesFirst) {
    TestSupport::TempDir dir;
    const fs::path table = dir.Path() / "mounts";
    std::ofstream(table) << "/dev/sda1 / ext4 rw 0 0\n/dev/sr0 /media/cdrom iso9660 ro 0 0\n";
    // nullopt stands for a variable that is not set. A named folder is put in front of the mounted
    // CD and does not replace it.
    const struct {
        std::optional<std::string> data;
        std::vector<fs::path> volumes;
    } cases[] = {
        {std::nullopt, {"/media/cdrom"}},
        {"", {"/media/cdrom"}},
        {"/srv/talvora", {"/srv/talvora", "/media/cdrom"}},
        // A relative name is taken from the working folder.
        {"daten", {fs::current_path() / "daten", "/media/cdrom"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data.value_or("(unset)"));
        const TestSupport::EnvVar data("TALVORA_DATA", c.data);
        EXPECT_EQ(SystemVolumes(table).Volumes(), c.volumes);
    }
}

TEST(SystemVolumes, ListsCdFileSystemsInTableOrder) {
    // The mount table writes a space in a path as the octal escape \040, so /media/cd\040two must
    // come out as "/media/cd two". The ext4 and proc entries and the malformed last line are left
    // out.
    const std::string table = "/dev/sda1 / ext4 rw 0 0\n"
                              "/dev/sr1 /media/cd\\040two iso9660 ro 0 0\n"
                              "proc /proc proc rw 0 0\n"
                              "/dev/sr0 /media/cdrom udf ro 0 0\n"
                              "broken line\n";
    // sr1 comes before sr0 in the result because the order of lines counts, not the device name.
    // The parentheses around the expected list keep the preprocessor from splitting it at its
    // comma.
    EXPECT_EQ(SystemVolumes::Parse(table),
              (std::vector<fs::path>{"/media/cd two", "/media/cdrom"}));
}
