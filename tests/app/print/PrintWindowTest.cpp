// Talvora started on the tiny sample data set in a real window (under Xvfb): the menu bar and
// the tool bar's groups with the print entries, the print tool button in front of the map and
// in front of the information page, whose print holds the page server's gate until it is done.

#include "print/PrintModules.h"
#include "print/PrinterMetrics.h"
#include "print/SelectPrintAreaFunction.h"

#include "SampleProgram.h"
#include "WebViewScript.h"
#include "WindowChecks.h"
#include "browser/core/BrowserInterface.h"
#include "browser/core/Quarnet_Browser.h"
#include "forms/FrameDialog.h"
#include "frame/MainWindow.h"
#include "map/functions/MapFunctionActions.h"
#include "map/window/MapWindowInterface.h"

#include <QMenuBar>
#include <QPrinter>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The modular action behind a tool bar item; null for a separator.
TModularAction* ToolAction(QToolBar* toolbar, QAction* item) {
    auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(item));
    return button ? dynamic_cast<TModularAction*>(button->defaultAction()) : nullptr;
}

class PrintWindow : public ::testing::Test, protected SampleProgram {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(Start(5)); }
};

} // namespace

TEST_F(PrintWindow, MenuToolBarAndThePrintButtonInFrontOfTheMap) {
    // The menu bar and the tool bar's groups as the start-up's order makes them.
    QStringList menus;
    for (QAction* top : window->menuMain()->actions())
        if (!top->isSeparator())
            menus << top->text();
    EXPECT_EQ(menus.join(','), QStringLiteral("&Karte,&Anzeige,&Funktion,&Drucken,&Hilfe"));
    QStringList groups;
    bool open = false;
    for (QAction* item : window->tbToolbar()->actions()) {
        if (item->isSeparator()) {
            open = false;
            continue;
        }
        TModularAction* action = ToolAction(window->tbToolbar(), item);
        ASSERT_NE(action, nullptr);
        if (!open)
            groups << action->ToolbarCategory;
        open = true;
    }
    EXPECT_EQ(groups.join(',').toStdString(),
              ",MAP_CHANGE,CAT_VIEW,CAT_FUNCTION,CAT_VIEW_MAP,CAT_PRINT,CAT_HELP");
    EXPECT_NE(TestSupport::MenuAction(window->menuMain(), QStringLiteral("&Funktion"),
                                      QStringLiteral("&Druckbereich wählen")),
              nullptr);
    QAction* printMap = TestSupport::MenuAction(window->menuMain(), QStringLiteral("&Drucken"),
                                                QStringLiteral("&Karte..."));
    QAction* printInfo = TestSupport::MenuAction(window->menuMain(), QStringLiteral("&Drucken"),
                                                 QStringLiteral("&Information"));
    ASSERT_TRUE(printMap && printInfo);
    QAction* button = nullptr;
    for (QAction* item : window->tbToolbar()->actions())
        if (TModularAction* action = ToolAction(window->tbToolbar(), item);
            action && action->toolTip() == QStringLiteral("Drucken"))
            button = action;
    EXPECT_EQ(button, Modul::Print::PrintToolbarButton());
    ASSERT_NE(button, nullptr);

    // The information page shows at start: its print is enabled exactly while it shows.
    ASSERT_TRUE(TheBrowser->IsPageVisible());
    UpdateModularActions();
    EXPECT_TRUE(printInfo->isEnabled());
    Interface::GetMapWindow()->ShowMapPage();
    UpdateModularActions();
    EXPECT_FALSE(printInfo->isEnabled());
    TheBrowser->ShowPage();
    UpdateModularActions();
    EXPECT_TRUE(printInfo->isEnabled());

    // With the map in front the button starts the print-area function and its dialog.
    Interface::GetMapWindow()->ShowMapPage();
    button->trigger();
    auto* function = dynamic_cast<SelectPrintAreaFunction*>(MapFunction::Current());
    ASSERT_NE(function, nullptr);
    EXPECT_TRUE(function->Dialog()->isVisible());
    EXPECT_EQ(prompts.printQuestions, 0);
    QTest::keyClick(function->Dialog(), Qt::Key_Escape);
    EXPECT_NE(MapFunction::Current(), function);

    // So does the menu entry.
    printMap->trigger();
    EXPECT_EQ(MapFunction::Current(), function);
    EXPECT_TRUE(function->Dialog()->isVisible());
}

TEST_F(PrintWindow, ThePrintButtonPrintsTheInformationPageHoldingTheGate) {
    ASSERT_TRUE(TheBrowser->IsPageVisible());
    auto* view = TheBrowser->GetControl()->Widget()->findChild<QWebEngineView*>();
    ASSERT_NE(view, nullptr);
    // The start page, loaded.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QString text =
                TestSupport::RunScript(
                    view, QStringLiteral("document.readyState == 'complete' && document.body "
                                         "? document.body.innerText : ''"))
                    .toString()
                    .simplified();
            return text.size() > 10;
        },
        10000));
    TQuarnet_BrowserServer* server = Quarnet_Browser::Server();
    ASSERT_NE(server, nullptr);
    // The gate closes at once after the last download, so only the print can hold it.
    server->Timer1Timer();
    ASSERT_FALSE(server->GateOpen());

    const auto pdf = dir.Path() / "information.pdf";
    MapPrint::Printer().setOutputFormat(QPrinter::PdfFormat);
    MapPrint::Printer().setOutputFileName(QString::fromStdString(pdf.string()));
    prompts.printAnswers.push_back(true);
    ASSERT_TRUE(Modul::Print::PrintToolbarButton()->Run());
    EXPECT_EQ(prompts.printQuestions, 1);
    EXPECT_TRUE(prompts.messages.empty());
    // Held while the print runs; given back when it has finished.
    bool heldUntilWritten = true;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const bool written =
                std::filesystem::exists(pdf) && std::filesystem::file_size(pdf) > 0;
            if (!written)
                heldUntilWritten = heldUntilWritten && server->GateOpen();
            return written && !server->GateOpen();
        },
        30000));
    EXPECT_TRUE(heldUntilWritten);
    // The page is printed as a picture: its rendering shows the page's text in dark pixels.
    const auto base = dir.Path() / "information";
    ASSERT_TRUE(TestSupport::RunCommand("pdftoppm -r 50 -f 1 -l 1 -singlefile '" + pdf.string() +
                                        "' '" + base.string() + "'"));
    const QImage page(QString::fromStdString(base.string() + ".ppm"));
    int dark = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128;
    EXPECT_GT(dark, 100);
    // The map is not what printed: the print-area function was not started.
    EXPECT_EQ(dynamic_cast<SelectPrintAreaFunction*>(MapFunction::Current()), nullptr);
}
