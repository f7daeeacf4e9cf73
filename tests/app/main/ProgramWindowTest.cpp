// Talvora's first window at the size of the screen it runs on (run under Xvfb at several screen
// sizes): the first map shows the edition's start centre in the middle of the map window, and
// Qt's own texts, such as the scroll bars' context menu, are German. The started program starts
// its web engine without a word on standard error.

#include "startup/appinit/AppInitModule.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "PrivateRuntimeFolder.h"
#include "VskFixture.h"
#include "browser/core/BrowserInterface.h"
#include "browser/core/Quarnet_Browser.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "map/window/MapWindowInterface.h"
#include "map/window/VaskWindow.h"
#include "startup/editiondata/EditionData.h"

#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <signal.h>
#include <unistd.h>

namespace {

constexpr double kMetres = 50;
// Where the start centre lies in the overview map: off the map's middle, so that only centring
// on it, not on the map, puts it in the middle of the window.
constexpr int kWidth = 2600, kHeight = 1800, kStartColumn = 1000, kStartRow = 700;

// Edition 5's data set: its main map, so that the data location finds it, and an overview map
// larger than any screen around the edition's start centre.
void WriteDataSet(const std::filesystem::path& base, const AppInit::EditionData& edition) {
    const auto maps = base / "KARTEN";
    std::filesystem::create_directories(maps);
    VskFixture::MapSpec spec;
    spec.tileWidth = 256;
    spec.tileHeight = 256;
    spec.georefType = 1;
    const double left = edition.StartY - kStartColumn * kMetres;
    const double top = edition.StartX + kStartRow * kMetres;
    spec.georef = {left, left + kWidth * kMetres, top, top - kHeight * kMetres};
    spec.image = VskFixture::MakeImage(kWidth, kHeight, 8, 5);
    ASSERT_TRUE(VskFixture::WriteFile(maps / "QZ_UEK_B.VSK", VskFixture::Write(spec).bytes));
    spec.image = VskFixture::MakeImage(64, 64, 8, 6);
    ASSERT_TRUE(VskFixture::WriteFile(maps / edition.MainMapFile, VskFixture::Write(spec).bytes));
}

// Talvora started above that data set, its main window filling the screen as a window manager
// fills it for a maximised window.
class ProgramWindow : public ::testing::Test {
protected:
    void SetUp() override {
        Quarnet_Browser::ServerSettings.port = 0; // tests run side by side
        WriteDataSet(dir.Path(), edition);
        std::filesystem::create_directories(dir.Path() / "bin");
        module = std::make_unique<AppInit::TAppInitModule>(dir.Path() / "bin");
        ASSERT_FALSE(module->Basis().Terminated());
        TMainWindow* window = module->Basis().MainWindow();
        window->setWindowState(Qt::WindowNoState);
        window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        // The right side starts on the information page; the map is its neighbour.
        map = Interface::GetMapWindow()->ShowMapPage();
        ASSERT_NE(map, nullptr);
        // The browser's control comes after the first paint, in a window of its own, whose
        // showing would close a menu opened meanwhile.
        ASSERT_TRUE(QTest::qWaitFor([] { return TheBrowser && TheBrowser->GetControl(); }, 10000));
    }

    const AppInit::EditionData& edition = *AppInit::FindEditionData(5);
    TestSupport::TempDir dir;
    PrivateRuntimeFolder runtime{dir.Path() / "run"};
    AnsweringPromptService prompts;
    std::unique_ptr<AppInit::TAppInitModule> module;
    TVaskWindow* map = nullptr;
};

// Whether a web engine process runs in the session the program leads.
bool WebEngineRunsIn(pid_t session) {
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& process : processes) {
        if (process.toInt() == 0)
            continue;
        // A process may end while it is read: then nothing is read.
        QFile file(QStringLiteral("/proc/%1/stat").arg(process));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        const qsizetype open = text.indexOf('('), close = text.lastIndexOf(')');
        if (open < 0 || close < open)
            continue;
        // After the name: state, parent, process group, session.
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 3 && fields[3].toLong() == session &&
            text.mid(open + 1, close - open - 1).startsWith("QtWebEngine"))
            return true;
    }
    return false;
}

} // namespace

// The started program builds the information page's control, from the library it loads by name,
// once its window has painted: the web engine starts and writes nothing to standard error.
TEST(ProgramStart, StartsTheWebEngineWithoutAWordOnStandardError) {
    TestSupport::TempDir dir;
    WriteDataSet(dir.Path(), *AppInit::FindEditionData(5));
    PrivateRuntimeFolder runtime{dir.Path() / "run"};
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALVORA_DATA"), QString::fromStdString(dir.Path().string()));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    program.setProcessEnvironment(environment);
    // Its own session, which the web engine's processes join and which ends with it.
    program.setChildProcessModifier([] { setsid(); });
    program.start(QStringLiteral(TALVORA_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted());
    const auto session = static_cast<pid_t>(program.processId());
    const bool started = QTest::qWaitFor([&] { return WebEngineRunsIn(session); }, 60000);
    // What the engine says, it says while it starts its processes. What its processes say once
    // they are killed does not count.
    QTest::qWait(2000);
    const bool ranOn = program.state() == QProcess::Running;
    QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    kill(-session, SIGKILL);
    program.waitForFinished();
    EXPECT_TRUE(started);
    EXPECT_TRUE(ranOn);
    // Run by root, the engine runs without its sandbox and says so in one line.
    if (geteuid() == 0)
        errors.remove(QStringLiteral("Sandboxing disabled by user.\n"));
    // On a busy machine the engine's watchdog may restart its graphics process, which the
    // engine reports as a transient failure and gets over by itself.
    errors.remove(QRegularExpression(QStringLiteral("^\\[[^\\]]*\\] ContextResult::"
                                                    "kTransientFailure: [^\\n]*\\n"),
                                     QRegularExpression::MultilineOption));
    EXPECT_EQ(errors.toStdString(), "");
}

TEST_F(ProgramWindow, FirstMapShowsTheStartCentreInTheMiddle) {
    const QSize client = map->viewport()->size();
    SCOPED_TRACE(std::to_string(client.width()) + " x " + std::to_string(client.height()));
    EXPECT_GT(client.width(), QGuiApplication::primaryScreen()->size().width() / 2);
    Coord pixel{VSK_KIND_CLIENTPIXEL | VSK_KIND_FLAG_FRACTIONS, 0, 0, 0};
    ASSERT_EQ(map->TransformCoordsEx(Coord{VSK_KIND_GK, 0, edition.StartX, edition.StartY}, pixel),
              0);
    EXPECT_NEAR(pixel.x, client.width() / 2, 1.0);
    EXPECT_NEAR(pixel.y, client.height() / 2, 1.0);
}

TEST_F(ProgramWindow, ScrollBarMenuIsGerman) {
    QScrollBar* bar = map->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    // The menu runs its own event loop: read it and close it from there.
    QStringList texts;
    QTimer reader;
    QObject::connect(&reader, &QTimer::timeout, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (const QAction* action : menu->actions())
                if (!action->isSeparator())
                    texts << action->text();
            menu->close();
        }
    });
    reader.start(20);
    const QPoint at = bar->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &event);
    EXPECT_EQ(texts,
              (QStringList{"Hierher scrollen", "Anfang", "Ende", "Eine Seite nach oben",
                           "Eine Seite nach unten", "Nach oben scrollen", "Nach unten scrollen"}));
}
