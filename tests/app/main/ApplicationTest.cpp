// The program's application object and its start: exceptions that escape event handlers and
// slots end in its message box, and without a display the program says so in German and ends.

#include "startup/appinit/ProgramLibraries.h"
#include "tables/TQDBDataSet.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>

TEST(TalvoraApplication, ExceptionsFromHandlersAndSlotsEndInItsMessageBox) {
    ASSERT_NE(dynamic_cast<QApplication*>(QCoreApplication::instance()), nullptr);
    AnsweringPromptService prompts;
    // A table exception thrown in a slot of a click, and something that is no exception class
    // thrown in a timer's slot.
    QPushButton button(QStringLiteral("Lesen"));
    QObject::connect(&button, &QPushButton::clicked,
                     [] { throw EDataSetError("Datensatz 7 gibt es nicht"); });
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [] { throw 42; });
    button.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&button));

    QTest::mouseClick(&button, Qt::LeftButton);
    timer.start(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompts.messages.size() == 2; }, 2000));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[0].text, QStringLiteral("Datensatz 7 gibt es nicht"));
    EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Error);
    EXPECT_EQ(prompts.messages[1].text, QString());

    // The program goes on: the next click is handled as the first.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(prompts.messages.size(), 3u);
}

TEST(Talvora, WithoutADisplaySaysSoInOneGermanLineAndFails) {
    QProcess program;
    QProcessEnvironment environment; // no display and no platform named
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("HOME"), QDir::tempPath());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(TALVORA_PROGRAM), {});
    ASSERT_TRUE(program.waitForFinished(20000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(program.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(program.readAllStandardError()),
              QStringLiteral("Talvora braucht eine grafische Anzeige (X11 oder Wayland) und kann "
                             "ohne sie nicht starten.\n"));
}

TEST(Talvora, WarnsOnceOfEachLibraryLoadedByNameThatItsFolderLacks) {
    TestSupport::TempDir folder;
    AnsweringPromptService prompts;
    std::ofstream(folder.Path() / "libVaskManyLayers.so") << "x";
    AppInit::WarnOfMissingProgramLibraries(folder.Path());
    ASSERT_EQ(prompts.messages.size(), 1u);
    const QString text = prompts.messages[0].text;
    EXPECT_TRUE(text.contains(QString::fromStdString(folder.Path().string())))
        << text.toStdString();
    EXPECT_TRUE(text.contains("libVSK_Overlay.so")) << text.toStdString();
    EXPECT_TRUE(text.contains("libVaskview32_TIFF.so"));
    EXPECT_TRUE(text.contains("libtalvora_webview.so (die Informationsseiten)"));
    EXPECT_FALSE(text.contains("libVaskManyLayers.so"));
    EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Warning);

    // The program's own folder holds them all: nothing to say.
    AppInit::WarnOfMissingProgramLibraries(std::filesystem::path(TALVORA_PROGRAM).parent_path());
    EXPECT_EQ(prompts.messages.size(), 1u);
}
