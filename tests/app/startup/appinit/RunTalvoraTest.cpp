// The program's start without a data set: the CD prompt, a cancel that ends the program before
// its event loop, and an exception that escapes the start-up.

#include "startup/appinit/AppInitModule.h"
#include "startup/appinit/CdVolumes.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "FakeCdVolumes.h"
#include "PrivateRuntimeFolder.h"
#include "SampleDataSet.h"
#include "browser/core/Quarnet_Browser.h"
#include "frame/Basis.h"
#include "frame/Paths.h"
#include "map/sequence/Kartenfolge.h"
#include "map/window/MapWindowInterface.h"

#include <gtest/gtest.h>

#include <QTimer>

TEST(RunTalvora, CancelledCdPromptEndsTheStartWithoutEventLoop) {
    TestSupport::TempDir dir;
    const PrivateRuntimeFolder runtime(dir.Path() / "run");
    std::filesystem::create_directories(dir.Path() / "bin");
    FakeCdVolumes volumes;
    AnsweringPromptService prompts;
    prompts.messageAnswers = {Platform::MsgResult::Cancel};
    // Should the event loop start after all, this ends it with a code main never returns.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    watchdog.start(2000);
    EXPECT_EQ(AppInit::RunTalvora({"Talvora", "-Zeichnen=x.qnt"}, dir.Path() / "bin"), 0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("Bitte legen Sie eine der \"Talvora\"-CD-ROMs ein!"));
    EXPECT_EQ(prompts.messages[0].caption.left(14), QStringLiteral("Talvora V1.07 "));
    EXPECT_EQ(AppInit::CommandLine, (std::vector<std::string>{"Talvora", "-Zeichnen=x.qnt"}));
    // The application object went with the start-up.
    EXPECT_EQ(Modul::Basis::Instance(), nullptr);
}

TEST(RunTalvora, FindsTheCdInsertedAfterThePromptAndBuildsTheApplication) {
    TestSupport::TempDir dir;
    const PrivateRuntimeFolder runtime(dir.Path() / "run");
    std::filesystem::create_directories(dir.Path() / "A" / "bin");
    const std::filesystem::path cdrom = dir.Path() / "cdrom";
    SampleData::BuildSampleDataSet(cdrom, {5, true});
    FakeCdVolumes volumes;
    volumes.volumes = {cdrom};
    volumes.emptyCalls = 1;
    AnsweringPromptService prompts;
    prompts.messageAnswers = {Platform::MsgResult::Ok};
    Quarnet_Browser::ServerSettings.port = 0; // tests run side by side
    AppInit::CommandLine = {"Talvora"};       // not the drawing an earlier run was given
    const AppInit::TAppInitModule module(dir.Path() / "A" / "bin");
    EXPECT_FALSE(module.Basis().Terminated());
    EXPECT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(module.Basis().BaseFolder(), cdrom);
    EXPECT_EQ(Singletons::HelpBaseDir, Singletons::WindowsPathText(cdrom) + "\\PROGRAMM\\");
    EXPECT_EQ(Modul::Kartenfolge::MapSequenceCount(), 10);
    EXPECT_NE(Interface::GetMapWindow(), nullptr);
}

TEST(RunTalvora, AnExceptionEscapingTheStartUpIsShownAndEndsWithZero) {
    TestSupport::TempDir dir;
    const PrivateRuntimeFolder runtime(dir.Path() / "run");
    std::filesystem::create_directories(dir.Path() / "bin");
    FakeCdVolumes volumes;
    // The CD prompt fails; the message box after it is answered as usual.
    struct FailingOnce : AnsweringPromptService {
        Platform::MsgResult Message(const Platform::MessageRequest& request) override {
            if (!failed) {
                failed = true;
                throw std::runtime_error("Laufwerk nicht bereit");
            }
            return AnsweringPromptService::Message(request);
        }
        bool failed = false;
    } prompts;
    EXPECT_EQ(AppInit::RunTalvora({"Talvora"}, dir.Path() / "bin"), 0);
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Laufwerk nicht bereit"));
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Talvora"));
    EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Error);
    EXPECT_EQ(Modul::Basis::Instance(), nullptr);
}
