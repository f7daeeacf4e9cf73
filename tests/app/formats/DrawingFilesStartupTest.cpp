// GPX and KML files on the drawing page of Talvora started on the sample data set (run under
// Xvfb): the sample tour named on the command line loads; files that are no GPX documents give
// the page's warning and no node; a save that cannot be written completely is reported and keeps
// the old file.

#include "SampleDrawingPage.h"
#include "SampleProgram.h"

#include "draw/module/ZeichnenV3.h"
#include "draw/page/ZeichnenV3Frame.h"
#include "formats/gpx/GpxFileTypes.h"
#include "formats/xml/FileTypes.h"

#include <QTreeWidget>

#include <sys/resource.h>

#include <csignal>
#include <fstream>

#include <gtest/gtest.h>

namespace {

// The 1-based place of the pattern's entry in a filter text.
int FilterIndex(const std::string& filter, const std::string& pattern) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    return static_cast<int>(parts.indexOf(QString::fromStdString(pattern)) / 2 + 1);
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

TEST(DrawingFilesStartup, TheSampleTourLoadsAndFailuresAreReported) {
    SampleProgram program;
    const std::filesystem::path data = program.dir.Path() / "DATEN";
    AppInit::CommandLine = {"Talvora", "-Zeichnen=" + (data / "Tagestour.gpx").string()};
    ASSERT_NO_FATAL_FAILURE(program.Start(5));
    TZeichnenV3Frame* page = DrawingPage();
    ASSERT_NE(page, nullptr);

    // The GPX entries are registered after the overlay format's, the KML saver after GPX's.
    const std::string loaders = UserDraw::FileLoader::GetFilter();
    const std::string savers = UserDraw::FileSaver::GetFilter();
    EXPECT_LT(loaders.find("|*.qnt"), loaders.find("GPS - Austauschformat (*.gpx)|*.gpx"));
    EXPECT_LT(savers.find("|*.qnt"), savers.find("GPS-Austauschdatei (*.gpx)|*.gpx"));
    EXPECT_LT(savers.find("|*.gpx"), savers.find("Google-Earth-Datei (*.kml)|*.kml"));
    EXPECT_NE(dynamic_cast<Modul::UserDraw::FileTypes::LoadGPX*>(
                  UserDraw::FileLoader::FindByFileName("a.GPX")),
              nullptr);

    ASSERT_EQ(page->Tree->topLevelItemCount(), 2);
    QTreeWidgetItem* tour = page->Tree->topLevelItem(1);
    EXPECT_EQ(tour->text(0), "Tagestour.gpx (" + QString::fromStdString(data.string()) + ")");
    EXPECT_EQ(ChildTexts(tour), (QStringList{"Parkplatz Eichwäldchen", "Aussicht „Hohe Warte“",
                                             "Einkehr – Hütte am Weg", "Hinweg", "Rückweg"}));
    EXPECT_TRUE(program.prompts.messages.empty());

    // Files that are no GPX documents.
    const std::filesystem::path bad = program.dir.Path() / "kaputt.gpx";
    for (const std::string& content :
         {std::string("<GPX version=\"1.0\"><wpt lat=\"1\" lon=\"2\"/></GPX>"), std::string(),
          std::string("Nur Text"), ReadFile(data / "Tagestour.gpx").substr(0, 400),
          std::string("\x01\xFF<\x80\x00 junk", 11)}) {
        std::ofstream(bad, std::ios::binary) << content;
        program.prompts.messages.clear();
        EXPECT_EQ(page->LoadDrawingFile(bad.string()), nullptr);
        EXPECT_EQ(page->Tree->topLevelItemCount(), 2);
        ASSERT_EQ(program.prompts.messages.size(), 1u);
        EXPECT_EQ(program.prompts.messages[0].icon, Platform::MsgIcon::Warning);
        EXPECT_TRUE(program.prompts.messages[0].text.contains("kaputt.gpx"));
    }

    // Saved over an old file under a file-size limit: reported, and the old file stays.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    for (const char* extension : {"gpx", "kml"}) {
        SCOPED_TRACE(extension);
        const std::filesystem::path target = program.dir.Path() / (std::string("neu.") + extension);
        std::ofstream(target, std::ios::binary) << "alt";
        const auto save = [&](rlim_t bytes) {
            program.prompts.messages.clear();
            program.prompts.fileAnswers = {Platform::FileAnswer{
                QString::fromStdString(target.string()),
                FilterIndex(UserDraw::FileSaver::GetFilter(), std::string("*.") + extension),
                {}}};
            program.prompts.messageAnswers = {Platform::MsgResult::Yes};
            rlimit small = limit;
            small.rlim_cur = bytes;
            setrlimit(RLIMIT_FSIZE, &small);
            page->btnSaveClick(tour);
            setrlimit(RLIMIT_FSIZE, &limit);
        };
        save(500);
        ASSERT_EQ(program.prompts.messages.size(), 2u);
        EXPECT_EQ(program.prompts.messages[0].caption,
                  QString("Speichern im %1-Format").arg(QString(extension).toUpper()));
        EXPECT_EQ(program.prompts.messages[1].icon, Platform::MsgIcon::Warning);
        EXPECT_TRUE(program.prompts.messages[1].text.contains(target.filename().c_str()));
        EXPECT_EQ(ReadFile(target), "alt");
        save(limit.rlim_cur);
        EXPECT_EQ(program.prompts.messages.size(), 1u);
        EXPECT_GT(ReadFile(target).size(), 1000u);
    }
    std::signal(SIGXFSZ, oldHandler);
    // The tour saved as GPX is the sample file again.
    EXPECT_EQ(ReadFile(program.dir.Path() / "neu.gpx"), ReadFile(data / "Tagestour.gpx"));
    program.module.reset();
}
