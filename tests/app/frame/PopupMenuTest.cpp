/*
 * Builds context menus through PopupMenuBuilder with handlers that add fixed captions, then reads
 * the result from the one menu that GetSharedPopupMenu returns. The first test compares the
 * visible texts for a table of groups: their order, their separators and their keyboard marks. The
 * second is about time: Popup returns while the menu is open, and the actions of one popup outlive
 * the building of the next.
 */
#include "frame/PopupMenu.h"
#include "QtPrinters.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Adds the given captions for every node and remembers the node it was asked for.
class ListHandler : public PopupMenuHandler {
public:
    explicit ListHandler(std::vector<QString> captions) : captions_(std::move(captions)) {}
    void AddItems(QTreeWidgetItem* node, PopupMenuBuilder& builder) override {
        asked = node;
        for (const QString& caption : captions_)
            added.push_back(builder.AddItem(caption));
    }
    QTreeWidgetItem* asked = nullptr;
    // A QPointer turns null when its action is deleted, which lets a test see that moment without
    // touching a dead object.
    std::vector<QPointer<QAction>> added;

private:
    std::vector<QString> captions_;
};

// The visible items of the shared popup; separators read "-".
std::vector<QString> VisibleItems() {
    std::vector<QString> items;
    for (QAction* action : GetSharedPopupMenu()->actions())
        if (action->isVisible())
            items.push_back(action->isSeparator() ? QString("-") : action->text());
    return items;
}

struct Group {
    std::string name;
    std::vector<QString> captions;
};

} // namespace

TEST(PopupMenuBuilder, MenusFromGroups) {
    struct Case {
        const char* name;
        std::vector<Group> groups;  // registered in this order, one handler each
        std::vector<QString> shown; // empty: no popup
    };
    // In byte order Z (0x5A) comes before b (0x62), and 0xC4 comes last because the bytes compare
    // as unsigned. Marks that were set go first, and Abbrechen keeps A here unless an item has it
    // marked, so the unmarked Ausschneiden gets u. In the last case &abbrechen holds a and Ab
    // takes b, which leaves nothing for Ba and ab and moves the mark of Abbrechen to r.
    const Case cases[] = {
        {"groups in byte order, each closed by a line, then Abbrechen",
         {{"b", {"L\u00f6schen"}}, {"a", {"\u00d6ffnen", "Umbenennen"}}},
         {"&\u00d6ffnen", "&Umbenennen", "-", "&L\u00f6schen", "-", "&Abbrechen"}},
        {"upper case before lower case, umlaut bytes last",
         {{"\xC4nderung", {"x"}}, {"bearbeiten", {"y"}}, {"Zeichnen", {"z"}}},
         {"&z", "-", "&y", "-", "&x", "-", "&Abbrechen"}},
        {"handlers of one group in registration order without a line between them",
         {{"g", {"Eins"}}, {"g", {"Zwei"}}},
         {"&Eins", "&Zwei", "-", "&Abbrechen"}},
        {"leading, trailing and doubled separators are hidden",
         {{"a", {"-", "Kopieren", "-", "-", "Einf\u00fcgen", "-"}}, {"b", {"-"}}},
         {"&Kopieren", "-", "&Einf\u00fcgen", "-", "&Abbrechen"}},
        {"groups that add nothing show no popup", {{"a", {}}, {"b", {}}}, {}},
        {"separators alone show no popup", {{"a", {"-", "-"}}}, {}},
        {"no groups show no popup", {}, {}},
        {"marks that were set are kept, clashes and unmarked items get a free letter",
         {{"a", {"&Kopieren", "&Kopie speichern", "Ausschneiden", "Drag && Drop"}}},
         {"&Kopieren", "Kopie &speichern", "A&usschneiden", "&Drag && Drop", "-", "&Abbrechen"}},
        {"a caption without a free letter keeps none",
         {{"a", {"Ab", "Ba", "ab", "&abbrechen"}}},
         {"A&b", "Ba", "ab", "&abbrechen", "-", "Abb&rechen"}},
    };
    QTreeWidget tree;
    auto* node = new QTreeWidgetItem(&tree, {"Knoten"});
    for (const Case& c : cases) {
        PopupMenuBuilder builder;
        std::vector<std::unique_ptr<ListHandler>> handlers;
        for (const Group& g : c.groups) {
            handlers.push_back(std::make_unique<ListHandler>(g.captions));
            // The builder gets a plain pointer; the vector owns the handler and keeps it alive
            // until the popup has been checked.
            builder.RegisterHandler(g.name, handlers.back().get());
        }
        const bool shown = builder.Popup(node, QPoint(10, 10));
        EXPECT_EQ(shown, !c.shown.empty()) << c.name;
        EXPECT_EQ(GetSharedPopupMenu()->isVisible(), shown) << c.name;
        if (shown) {
            EXPECT_EQ(VisibleItems(), c.shown) << c.name;
        }
        // Handlers are asked for their items even when no popup is shown in the end.
        for (const auto& h : handlers)
            EXPECT_EQ(h->asked, node) << c.name;
        // The menu is shared, so one left open would break the visibility check of a later case
        // that shows none.
        GetSharedPopupMenu()->hide();
    }
}

TEST(PopupMenuBuilder, ShowsWithoutWaitingAndItemsLiveUntilTheNextPopup) {
    QTreeWidget tree;
    tree.resize(200, 200);
    tree.show();
    auto* node = new QTreeWidgetItem(&tree, {"Knoten"});
    ListHandler handler({"Umbenennen"});
    PopupMenuBuilder builder;
    builder.RegisterHandler("x", &handler);

    ASSERT_TRUE(builder.PopupAtClientPoint(node, &tree, QPoint(30, 40)));
    QMenu* menu = GetSharedPopupMenu();
    EXPECT_TRUE(menu->isVisible()) << "Popup returns while the menu is open";
    EXPECT_EQ(menu->pos(), tree.mapToGlobal(QPoint(30, 40)));

    // Choosing an item runs the handler's click handler; Abbrechen has none.
    QPointer<QAction> item = handler.added.at(0);
    int clicks = 0;
    QObject::connect(item, &QAction::triggered, [&] { clicks++; });
    item->trigger();
    EXPECT_EQ(clicks, 1);

    // The next popup may be built from inside the click handler: the old item stays valid
    // until control is back in the event loop.
    ASSERT_TRUE(builder.Popup(node, QPoint(0, 0)));
    EXPECT_FALSE(menu->actions().contains(item.data()));
    EXPECT_FALSE(item.isNull());
    // No event loop runs in this test, so deferred deletions are delivered by hand; this is the
    // moment the old action goes away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(item.isNull());
    menu->hide();
}
