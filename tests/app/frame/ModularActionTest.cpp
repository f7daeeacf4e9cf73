// Modular actions: their places in the main menu (paths, groups, separators per container) and
// on tool bars (categories and their separators), execution, the update before the event loop
// waits, and the tool bar pictures and cursors by module key.

#include "frame/ModularAction.h"
#include "frame/Basis.h"
#include "frame/MainWindow.h"
#include "frame/MenuPlacement.h"
#include "frame/ModularActionToolbar.h"
#include "frame/ModuleResources.h"

#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Actions = std::vector<std::unique_ptr<TModularAction>>;

int IndexOf(const Actions& actions, const QAction* action) {
    for (size_t i = 0; i < actions.size(); ++i)
        if (actions[i].get() == action)
            return int(i);
    return -1;
}

// The menu as text: captions, "#n" for an item bound to the n-th registered action, a
// submenu in braces, "-" for a separator (followed by its text, which a menu would show).
QString Dump(const QWidget& container, const Actions& actions) {
    QStringList items;
    for (QAction* item : container.actions()) {
        if (item->isSeparator()) {
            items << "-" + item->text();
            continue;
        }
        QString text = item->text();
        if (const int index = IndexOf(actions, item); index >= 0)
            text += "#" + QString::number(index);
        if (item->menu())
            text += "{" + Dump(*item->menu(), actions) + "}";
        items << text;
    }
    return items.join(' ');
}

QPixmap Picture() {
    QPixmap pixmap(24, 24);
    pixmap.fill(Qt::darkBlue);
    return pixmap;
}

// Runs the event loop until it has waited a while.
void WaitInLoop(int ms = 30) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST(ModularAction, MenuPlacement) {
    struct Case {
        std::vector<const char*> paths;
        const char* menu;
    } cases[] = {
        // Groups in the order of first use, items in registration order, each group closed.
        {{"&Karte|(CAT_MAPS)|A", "&Karte|(CAT_PRINT)|B", "&Karte|(CAT_MAPS)|C"},
         "&Karte{A#0 C#2 - B#1 -} -"},
        // Accelerator marks and letter case are ignored; the unnamed group comes after.
        {{"&Karte|(CAT_MAPS)|A", "&Karte|(CAT_PRINT)|B", "&karte|Beenden"},
         "&Karte{A#0 - B#1 - Beenden#2 -} -"},
        // A group piece names the group of the next piece only.
        {{"&Karte|(CAT_MAPS)|Luftbilder|X"}, "&Karte{Luftbilder{X#0 -} -} -"},
        // The same group name in two containers: a separator in each.
        {{"&Karte|(G)|A", "&Anzeige|(G)|B"}, "&Karte{A#0 -} &Anzeige{B#1 -} -"},
        // Groups at the top level of the menu bar.
        {{"(CAT_HELP)|&Hilfe|X", "&Karte|Y"}, "&Hilfe{X#0 -} - &Karte{Y#1 -} -"},
        // Empty pieces are skipped; an empty path places nothing.
        {{"||&Karte||A|", ""}, "&Karte{A#0 -} -"},
        // A path ending in a group creates its items and binds nothing.
        {{"&Anzeige|(CAT_VIEW)"}, "&Anzeige -"},
        // A second action on the same place takes it over, with the item's caption.
        {{"&Karte|&Drucken", "&karte|drucken"}, "&Karte{&Drucken#1 -} -"},
        // An item with a submenu bound later keeps its submenu; a bound item can get one.
        {{"&Karte|Luftbilder|X", "&Karte|Luftbilder"}, "&Karte{Luftbilder#1{X#0 -} -} -"},
        {{"&Karte|A", "&Karte|A|B"}, "&Karte{A#0{B#1 -} -} -"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        QMenuBar bar;
        Actions actions;
        for (const char* path : c.paths) {
            actions.push_back(std::make_unique<TModularAction>());
            actions.back()->MenuPath = path;
            PlaceActionInMenu(bar, *actions.back());
        }
        EXPECT_EQ(Dump(bar, actions).toStdString(), c.menu);
    }
}

TEST(ModularAction, MenuBitmapOnlyWhenTheApplicationShowsThem) {
    Modul::Basis basis;
    struct Case {
        bool bitmap;
        int useMenuBitmaps;
        bool icon;
    } cases[] = {{true, 1, true}, {true, 0, false}, {false, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.useMenuBitmaps);
        basis.SetUseMenuBitmaps(c.useMenuBitmaps);
        TModularAction action;
        action.MenuPath = "&Karte|A";
        if (c.bitmap)
            action.MenuBitmap = Picture();
        RegisterModularAction(action);
        EXPECT_EQ(!action.icon().isNull(), c.icon);
    }
}

TEST(ModularAction, ToolbarCategories) {
    struct Entry {
        const char* category;
        bool bitmap;
    };
    struct Case {
        std::vector<Entry> entries;
        const char* toolbar; // registration indexes of the buttons, "|" for a separator
    } cases[] = {
        {{{"A", true}, {"B", true}, {"A", true}}, "0 2 | 1 |"},
        {{{"", true}, {"X", true}, {"", true}}, "0 2 | 1 |"},
        // No picture: no button and no separator of its own.
        {{{"A", false}}, ""},
        {{{"A", false}, {"B", true}, {"A", true}}, "1 | 2 |"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toolbar);
        QToolBar bar;
        ModularActionToolbar placement(bar);
        Actions actions;
        for (const Entry& entry : c.entries) {
            actions.push_back(std::make_unique<TModularAction>());
            actions.back()->ToolbarCategory = entry.category;
            if (entry.bitmap)
                actions.back()->ToolbarBitmap = Picture();
            placement.AddAction(*actions.back());
        }
        QStringList items;
        for (QAction* item : bar.actions()) {
            if (item->isSeparator()) {
                items << "|";
                continue;
            }
            auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(item));
            ASSERT_NE(button, nullptr);
            items << QString::number(IndexOf(actions, button->defaultAction()));
        }
        EXPECT_EQ(items.join(' ').toStdString(), c.toolbar);
    }
}

TEST(ModularAction, RegistrationFillsTheMainMenuAndToolbar) {
    Modul::Basis basis;
    TModularAction zoom;
    zoom.MenuPath = "&Anzeige|(CAT_VIEW_MAP)|&Zoomen|&Hineinzoomen";
    zoom.ToolbarCategory = "CAT_VIEW_MAP";
    SetActionToolbarBitmap(zoom, "Modul_Function_Zoom_Plus");
    RegisterModularAction(zoom);
    basis.AddExitAction();

    EXPECT_EQ(Dump(*basis.MainWindow()->menuBar(), {}).toStdString(),
              "&Anzeige{&Zoomen{&Hineinzoomen -} -} &Karte{&Beenden -} -");
    QMenu* view = basis.MainWindow()->menuBar()->actions()[0]->menu();
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->actions()[0]->menu(), nullptr);
    EXPECT_EQ(view->actions()[0]->menu()->actions()[0], &zoom);

    // The tool button shows the tool bar picture and follows the action's state.
    QToolBar* toolbar = basis.MainWindow()->tbToolbar();
    ASSERT_EQ(toolbar->actions().size(), 2);
    auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(toolbar->actions()[0]));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->defaultAction(), &zoom);
    EXPECT_FALSE(button->icon().isNull());
    zoom.setEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(button->icon().isNull()) << "an action change keeps the picture";
}

TEST(ModularAction, Execute) {
    // The inner action runs in the action's place and dies with it.
    auto* inner = new QAction;
    QPointer<QAction> watch(inner);
    QSignalSpy innerRuns(inner, &QAction::triggered);
    {
        TModularAction action(inner);
        EXPECT_EQ(action.Action(), inner);
        action.trigger();
        EXPECT_EQ(innerRuns.count(), 1);
    }
    EXPECT_TRUE(watch.isNull());

    TModularFunctionAction* seen = nullptr;
    TModularFunctionAction function([&](TModularFunctionAction& a) { seen = &a; });
    function.trigger();
    EXPECT_EQ(seen, &function);
}

TEST(ModularAction, UpdatedWhenTheEventLoopWaits) {
    struct Switchable : TModularAction {
        bool on = true;
        int updates = 0;
        void Update() override {
            ++updates;
            setEnabled(on);
        }
    };
    Modul::Basis basis;
    Switchable action;
    action.MenuPath = "&Karte|A";
    action.ToolbarBitmap = Picture();
    RegisterModularAction(action);
    QToolBar* toolbar = basis.MainWindow()->tbToolbar();
    QWidget* button = toolbar->widgetForAction(toolbar->actions()[0]);

    WaitInLoop();
    EXPECT_GT(action.updates, 0);
    EXPECT_TRUE(button->isEnabled());
    action.on = false;
    WaitInLoop();
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(button->isEnabled());

    // An action destroyed by another's update is not asked any more.
    struct Killer : TModularAction {
        std::unique_ptr<Switchable> victim = std::make_unique<Switchable>();
        void Update() override { victim.reset(); }
    };
    auto killer = std::make_unique<Killer>();
    UpdateModularActions();
    EXPECT_EQ(killer->victim, nullptr);
}

TEST(ModuleResources, EveryKeyTheProgramUsesHasItsPicture) {
    // Keys are written as literals where the modules create their actions and functions.
    const QRegularExpression literal(R"re("(Modul_[A-Za-z0-9_]+)")re");
    const QRegularExpression cursorUse(R"re(Cursor\("(Modul_[A-Za-z0-9_]+)"\))re");
    QStringList used;
    QStringList cursors;
    int sources = 0;
    QDirIterator files(QString(TALVORA_SOURCE_DIR) + "/app", {"*.cpp", "*.h"}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        ++sources;
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : literal.globalMatch(text))
            used << m.captured(1);
        for (const QRegularExpressionMatch& m : cursorUse.globalMatch(text))
            cursors << m.captured(1);
    }
    used.removeDuplicates();
    EXPECT_GT(sources, 0);
    // A key names a tool bar picture or one of the program's bitmaps.
    for (const QString& key : used)
        EXPECT_TRUE(!ModuleResources::ToolbarBitmap(key).isNull() ||
                    !ModuleResources::Bitmap(key).isNull())
            << key.toStdString();
    for (const QString& key : cursors)
        EXPECT_TRUE(ModuleResources::Cursor(key).has_value()) << key.toStdString();

    // Every picture there is draws something at the tool image size.
    for (const QString& key : ModuleResources::ToolbarKeys()) {
        SCOPED_TRACE(key.toStdString());
        const QImage image = ModuleResources::ToolbarBitmap(key).toImage();
        ASSERT_EQ(image.size(), QSize(24, 24));
        int opaque = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                opaque += qAlpha(image.pixel(x, y)) > 0;
        EXPECT_GT(opaque, 24);
    }
}

TEST(ModuleResources, KeysIgnoreLetterCase) {
    const QImage exact = ModuleResources::ToolbarBitmap("Modul_Function_Zoom_Plus").toImage();
    ASSERT_FALSE(exact.isNull());
    EXPECT_EQ(ModuleResources::ToolbarBitmap("MODUL_function_zoom_plus").toImage(), exact);
    EXPECT_TRUE(ModuleResources::ToolbarBitmap("Modul_Keines").isNull());

    const std::optional<QCursor> cursor = ModuleResources::Cursor("modul_function_center_1");
    ASSERT_TRUE(cursor.has_value());
    EXPECT_EQ(cursor->hotSpot(), QPoint(16, 16));
    EXPECT_FALSE(ModuleResources::Cursor("Modul_Function_ObjectClick_1").has_value());

    // A key without a picture leaves the action without a tool button.
    TModularAction action;
    SetActionToolbarBitmap(action, "Modul_Keines");
    EXPECT_TRUE(action.ToolbarBitmap.isNull());
}
