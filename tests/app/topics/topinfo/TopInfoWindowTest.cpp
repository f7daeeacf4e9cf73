// The tourist-information frame over the sample data set's table and pages, with the information
// browser's real control (run under Xvfb): the objects are listed, a selected object's page is
// shown and the object without a page shows the folder's fallback page.

#include "BmpFiles.h"
#include "InfoPages.h"
#include "TopInfoTables.h"
#include "WebViewScript.h"
#include "browser/core/BrowserModule.h"
#include "frame/Basis.h"
#include "startup/editiondata/EditionData.h"
#include "topics/topinfo/TopInfoFrame.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

using TestSupport::RunScript;

// Drives the frame with key and mouse events and reads the outcome from the web view beside it.
// The pages and the table are written to a temporary folder that the basis points to, and the
// browser module then makes the control for the same window. The frame gets its data source and
// page base before any object is chosen. From then on a selection in the frame has to show up as a
// new address and title in the view, which the two lambdas trigger and wait for.
TEST(TopInfoWindow, ShowsTheSelectedObjectsPageAndTheFallback) {
    TestSupport::TempDir dir;
    Modul::Basis basis;
    basis.SetBaseFolder(dir.Path());
    const auto data = dir.Path() / "DATEN";
    std::filesystem::create_directories(data);
    const AppInit::EditionData& edition = *AppInit::FindEditionData(5);
    SampleData::WriteInfoPages(data, edition);
    SampleData::WriteTopInfoTable(data, edition);
    // Set before the browser module is created; port 0 is the socket convention for letting the
    // system pick a free port.
    Quarnet_Browser::ServerSettings.port = 0;

    QWidget window;
    window.resize(1000, 700);
    auto* layout = new QHBoxLayout(&window);
    Modul::Browser module(nullptr);
    // The window is the Qt parent of both the frame and the control, so it deletes them and the
    // test must not.
    TTopInfoFrame* frame = new TTopInfoFrame(&window);
    layout->addWidget(frame);
    QWidget* control = module.Page().CreateFrame(&window);
    layout->addWidget(control, 1);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* view = control->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);

    TopInfoDataSource_QDB32 source("TopInfo3");
    frame->SetDataSource(&source);
    frame->SetPageBase("TopInfo/");
    ASSERT_EQ(frame->cmbCategory->count(), 12);

    // Each category lists its objects.
    QTest::keyClick(frame->cmbCategory, Qt::Key_Down);
    // One key press moves to the entry after the initial one, so the list must hold that
    // category's objects, in this order.
    QStringList listed;
    for (int i = 0; i < frame->lstElements->count(); ++i)
        listed << frame->lstElements->item(i)->text();
    EXPECT_EQ(listed, (QStringList{"Burgruine Falkenstein", "Schloss Hohenrain"}));

    // Moves down through the categories and never up, so calls must name them in list order;
    // naming the current category again presses no key. A failed ASSERT leaves only the lambda,
    // and the test goes on after it.
    const auto select = [&](const QString& category, const QString& name) {
        frame->cmbCategory->setFocus();
        // The index bound ends the loop at the last entry when the category does not exist.
        while (frame->cmbCategory->currentText() != category &&
               frame->cmbCategory->currentIndex() + 1 < frame->cmbCategory->count())
            QTest::keyClick(frame->cmbCategory, Qt::Key_Down);
        const auto found = frame->lstElements->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // Item rectangles are in viewport coordinates, so the click goes to the viewport and not
        // to the list widget.
        QTest::mouseClick(frame->lstElements->viewport(), Qt::LeftButton, {},
                          frame->lstElements->visualItemRect(found.front()).center());
    };
    // The page's title as the control shows it, once the expected one has loaded (or the last
    // one read when it never does).
    const auto shownTitle = [&](const QString& path, const QString& expected) {
        // The address is awaited first, so that the title is not read from the page shown before.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return view->url().path().compare(path, Qt::CaseInsensitive) == 0; }, 30000))
            << view->url().toString().toStdString();
        QString title;
        (void)QTest::qWaitFor(
            [&] {
                // A document without the element yields an empty string, which just leads to
                // another poll.
                title = RunScript(view, "(() => { const t = document.getElementById('titel');"
                                        " return t ? t.textContent : ''; })()")
                            .toString();
                return title == expected;
            },
            10000);
        // The wait's own result is dropped because the caller compares this title, and a mismatch
        // then prints what was really shown.
        return title;
    };

    select(QStringLiteral("Unterkünfte"), QStringLiteral("Jugendherberge"));
    EXPECT_EQ(frame->GetSelectedKey(), "0901");
    EXPECT_EQ(shownTitle("/TopInfo/0901.html", "Jugendherberge"), QStringLiteral("Jugendherberge"));

    select(QStringLiteral("Unterkünfte"), QStringLiteral("Ferienhof Sonnhalde"));
    EXPECT_EQ(frame->GetSelectedKey(), "0902");
    // The key is still 0902; just the address falls back, so key and page are checked separately.
    EXPECT_EQ(shownTitle("/TopInfo/NoInfo.html", "Keine Information"),
              QStringLiteral("Keine Information"));

    select(QStringLiteral("Naturdenkmäler"), QStringLiteral("Tausendjährige Eiche"));
    EXPECT_EQ(shownTitle("/TopInfo/1101.html", QStringLiteral("Tausendjährige Eiche")),
              QStringLiteral("Tausendjährige Eiche"));
    Quarnet_Browser::DestroyServer();
}
