// The tourist-information page of Talvora started on the sample data set (run under Xvfb): its
// symbols show on the start map, and with the object-click function a click on one selects it
// in the page and the information browser shows its page.

#include "SampleDataSet.h"

#include "startup/appinit/AppInitModule.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "ObjectClickChecks.h"
#include "PrivateRuntimeFolder.h"
#include "WindowChecks.h"
#include "browser/core/BrowserInterface.h"
#include "browser/core/Quarnet_Browser.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "map/window/MapFunction.h"
#include "map/window/MapWindowInterface.h"
#include "topics/topinfo/TopInfoFrame.h"
#include "topics/topinfo/TopInfoLayer.h"

#include <QComboBox>
#include <QListWidget>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {

// The frame has no meta object of its own: found by its type among the widgets.
TTopInfoFrame* FindFrame(QWidget* window) {
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (auto* frame = dynamic_cast<TTopInfoFrame*>(widget))
            return frame;
    return nullptr;
}

QString Title(QWebEngineView* view) {
    QVariant result;
    bool done = false;
    view->page()->runJavaScript(
        "(() => { const t = document.getElementById('titel'); return t ? t.textContent : ''; })()",
        [&](const QVariant& value) {
            result = value;
            done = true;
        });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    return result.toString();
}

} // namespace

TEST(TopInfoStartup, SymbolsShowOnTheMapAndAClickShowsTheObjectsPage) {
    TestSupport::TempDir dir;
    SampleData::BuildSampleDataSet(dir.Path(), {5, true});
    std::filesystem::create_directories(dir.Path() / "bin");
    PrivateRuntimeFolder runtime{dir.Path() / "run"};
    AnsweringPromptService prompts;
    Quarnet_Browser::ServerSettings.port = 0; // tests run side by side
    auto module = std::make_unique<AppInit::TAppInitModule>(dir.Path() / "bin");
    ASSERT_FALSE(module->Basis().Terminated());
    TMainWindow* window = module->Basis().MainWindow();
    window->setWindowState(Qt::WindowNoState);
    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QWidget* control = Interface::GetMapWindow()->GetMapControl();
    ASSERT_NE(control, nullptr);

    ASSERT_TRUE(TestSupport::SelectTab(window, QStringLiteral("Freizeit")));
    ASSERT_TRUE(TestSupport::SelectTab(window, QStringLiteral("Tourist-Info")));
    TTopInfoFrame* frame = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (frame = FindFrame(window)) != nullptr; }, 5000));

    // Everything: the symbols of the objects around the start centre are drawn.
    Interface::GetMapWindow()->ShowMapPage();
    frame->cmbShow->setCurrentIndex(2);
    emit frame->cmbShow->activated(2);
    ASSERT_EQ(frame->GetShowMode(), 3);
    TopInfoClickableLayer& layer = frame->Layer();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !layer.Objects().empty(); }, 10000));

    // The object-click function is current; a click selects the object and shows its page.
    QString hint;
    ASSERT_NO_FATAL_FAILURE(ClickAnObjectOnTheMap(*window, *frame, control, hint));

    // The information page, brought to front, shows the clicked object's page.
    TheBrowser->ShowPage();
    auto* view = TheBrowser->GetControl()->Widget()->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    QString title;
    (void)QTest::qWaitFor(
        [&] {
            title = Title(view);
            return title == hint;
        },
        30000);
    EXPECT_EQ(title, hint) << frame->GetSelectedKey() << " "
                           << view->url().toString().toStdString();
    module.reset();
}
