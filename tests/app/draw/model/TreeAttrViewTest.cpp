// Drawing-tree node views: attribute texts accepted and refused with the bits they set, the
// placement of new nodes, node texts and pictures, and the order of a multiple selection.

#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/SymbolIcon.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "platform/Text.h"
#include "util/TreeUtils.h"

#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace UD4;

namespace {

// Checks how drawing-tree views turn attribute texts into model values and elements into tree
// nodes. The attribute tests write through a view or through SetElementAttribute, then read the
// text back with Read and look at the model and its setMask. The tree tests insert elements
// through a fixture that owns them while the nodes only point to them, then check position, text,
// picture and flags. The last test drives a visible tree with mouse clicks, so it needs a window
// on screen.
std::unique_ptr<ElementInfo> Element(std::unique_ptr<Painter::Base> painter) {
    return std::make_unique<ElementInfo>(std::move(painter));
}

// Gives each painter type a function of the same signature, so that a table can hold them as plain
// function pointers.
template <class P> std::unique_ptr<Painter::Base> Make() {
    return std::make_unique<P>();
}

// Gives "(false)" when the view refuses the id. The text starts with the same value, so a view
// that reports success without writing anything shows up too.
std::string Read(ElementInfo& element, int id) {
    std::string text = "(false)";
    if (!element.GetTreeAttrView()->GetAttributeText(id, text))
        return "(false)";
    return text;
}

TEST(AttributeTextTest, AcceptsAndRefusesPerIdWithTheirBits) {
    // Negative ids are the built-in attributes, positive ones the custom entries counted from 1,
    // and 0 is neither. Accepted text need not read back as written: "12px" gains a space, line
    // width "300" is limited to 127, and a font text with an empty font name reads as empty.
    const struct {
        int id;
        std::string text;
        bool accepted;
        std::string readBack; // for accepted texts
    } cases[] = {
        {-1, "Linie", false, ""},
        {-2, "Weg zur Kirche", true, "Weg zur Kirche"},
        {-2, "", true, ""},
        {-2, "zwei\nZeilen", false, ""},
        {-2, "zwei\rZeilen", false, ""},
        {-3, "2,5 m", true, "2,5 m"},
        {-3, "12px", true, "12 px"},
        {-3, "-1", false, ""},
        {-3, "zwölf", false, ""},
        {-4, "7 m", true, "7 m"},
        {-4, "7 km", false, ""},
        {-5, "300", true, "127"},
        {-5, "1", true, "1"},
        {-5, "0", false, ""},
        {-5, "dick", false, ""},
        {-6, "5", true, "5"},
        {-6, "6", false, ""},
        {-6, "-1", false, ""},
        {-7, "16777215", true, "16777215"},
        {-7, "16777216", false, ""},
        {-8, "7", true, "7"},
        {-8, "8", false, ""},
        {-9, "0", true, "0"},
        {-9, "-1", false, ""},
        {-10, "", true, ""},
        {-10, "255", true, "255"},
        {-10, "-1", false, ""},
        {-11, "0", true, "0"},
        {-11, "-1", false, ""},
        {-12, "zwei\nZeilen", true, "zwei\nZeilen"},
        {-13, "9", true, "9"},
        {-13, "-1", false, ""},
        {-13, "99999999999", false, ""},
        {-14, "5|10|Arial", true, "5|10|Arial"},
        {-14, "5|10|A|B", true, "5|10|A|B"},
        {-14, "5|10|", true, ""},
        {-14, "5|10", false, ""},
        {-14, "|10|Arial", false, ""},
        {-14, "5||Arial", false, ""},
        {-14, "-5|10|Arial", false, ""},
        {-15, "", true, ""},
        {-15, "-1", true, ""},
        {-15, "65280", true, "65280"},
        {-15, "-2", false, ""},
        {-16, "45", true, "45"},
        {-16, "360", true, "360"},
        {-16, "361", false, ""},
        {-17, "Ordner", false, ""}, // an element is no folder
        {-18, "a.qnt", false, ""},
        {0, "", false, ""},
        {1, "Wert", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.text);
        // The check alone, without an element.
        if (c.id != -17) {
            // Without an element only id and text are checked. Id -17 is left out, because its
            // refusal in the table rests on the kind of element.
            EXPECT_EQ(Attribute::SetElementAttribute(c.id, c.text, nullptr), c.accepted);
        }
        // Each case gets a new element, so the mask shows the bits of this one call.
        auto element = Element(std::make_unique<Painter::Text>());
        const std::string before = Read(*element, c.id);
        EXPECT_EQ(element->GetTreeAttrView()->SetAttribute(c.id, c.text), c.accepted);
        // An element can be without a model, so HasModel is asked before GetModel; no model counts
        // as no bits set.
        const uint16_t mask = element->HasModel() ? element->GetModel().setMask : 0;
        if (c.accepted) {
            EXPECT_EQ(Read(*element, c.id), c.readBack);
            // Each id has its own bit, counted from -1 at bit 0: -2 gives 1 << 1 = 2, -16 gives 1
            // << 15 = 32768, the highest bit of the 16-bit mask. Ids -17 and -18 would not fit and
            // are refused for this element.
            EXPECT_EQ(mask, 1u << (-c.id - 1));
        } else {
            // A refused text must leave the old value readable and set no bit.
            EXPECT_EQ(Read(*element, c.id), before);
            EXPECT_EQ(mask, 0u);
        }
    }
}

TEST(AttributeTextTest, StoresTheModelValues) {
    auto element = Element(std::make_unique<Painter::Text>());
    ASSERT_TRUE(Attribute::SetElementAttribute(-5, "300", element.get()));
    ASSERT_TRUE(Attribute::SetElementAttribute(-16, "45", element.get()));
    ASSERT_TRUE(Attribute::SetElementAttribute(-14, "5|10|", element.get()));
    ASSERT_TRUE(Attribute::SetElementAttribute(-3, "4 m", element.get()));
    // A reference, not a copy: the checks after the failed calls below read the current values
    // through it.
    const Attribute::Model& model = element->GetModel();
    EXPECT_EQ(model.lineWidth, 127);
    // The rotation is kept in tenths of a degree, so 45 becomes 450.
    EXPECT_EQ(model.textRotation, 450);
    // "5|10|" splits into colour 5, size 10 and an empty font name. The parts are stored although
    // the attribute as a whole then reads as empty.
    EXPECT_EQ(model.fontColour, 5u);
    EXPECT_EQ(model.fontSize, 10);
    EXPECT_EQ(model.fontName, "");
    // A rotated text reads line style 5.
    EXPECT_EQ(Read(*element, -6), "5");

    // A failed size text leaves the size as it was.
    EXPECT_FALSE(Attribute::SetElementAttribute(-3, "4 Meilen", element.get()));
    // The flag is true for a size given in "m". The radius was never set here and still holds 10
    // with the flag off.
    EXPECT_EQ(model.sideLength, (SizeValue{4, true}));
    EXPECT_FALSE(Attribute::SetElementAttribute(-4, "", element.get()));
    EXPECT_EQ(model.radius, (SizeValue{10, false}));
}

TEST(AttributeTextTest, IconTokensNameOnlyKnownIcons) {
    // Static, so the pointer behind the token stays valid after the test has ended.
    static const SymbolIcon::PseudoSI icon("Prüfzeichen");
    auto element = Element(std::make_unique<Painter::IconSymbol>());
    element->GetOrCreateModel().symbolIcon = &icon;
    const std::string token = Read(*element, -11);
    EXPECT_NE(token, "0");
    EXPECT_EQ(Attribute::IconToken(&icon), std::stoul(token)); // the same token every time

    // The token is plain text, so it can carry the icon to another element; "0" takes the icon
    // away again.
    auto other = Element(std::make_unique<Painter::IconSymbol>());
    ASSERT_TRUE(other->GetTreeAttrView()->SetAttribute(-11, token));
    EXPECT_EQ(other->GetModel().symbolIcon, &icon);
    ASSERT_TRUE(other->GetTreeAttrView()->SetAttribute(-11, "0"));
    EXPECT_EQ(other->GetModel().symbolIcon, nullptr);

    // A number that names no icon (an address, say) is refused and changes nothing.
    other->GetOrCreateModel().symbolIcon = &icon;
    // The accepted calls above left the bit of -11 set, 1 << 10 = 1024. It is cleared so that a
    // refused call that sets it can be seen.
    other->GetOrCreateModel().setMask = 0;
    // 4294967296 is 2 to the power of 32: cut to 32 bits it would become 0, the token for no icon,
    // and silently clear the icon instead of being refused.
    for (const std::string& unknown :
         {std::to_string(std::stoul(token) + 1000),
          std::to_string(reinterpret_cast<uintptr_t>(&icon)), std::string("4294967296")}) {
        SCOPED_TRACE(unknown);
        EXPECT_FALSE(other->GetTreeAttrView()->SetAttribute(-11, unknown));
        EXPECT_FALSE(Attribute::ParseValue(-11, unknown, nullptr));
        EXPECT_EQ(other->GetModel().symbolIcon, &icon);
        EXPECT_EQ(other->GetModel().setMask, 0u);
    }
}

TEST(AttributeNameTest, CaptionsAndCustomNames) {
    auto element = Element(std::make_unique<Painter::Line>());
    // Names and values are parallel lists, and custom id 1 stands for entry 0 of both.
    element->GetOrCreateModel().customNames = {"Breite"};
    element->GetOrCreateModel().customValues = {"3"};
    TreeAttrView::Base* view = element->GetTreeAttrView();
    std::string text;
    ASSERT_TRUE(view->GetAttributeName(-1, text));
    EXPECT_EQ(text, "Art des Elements");
    ASSERT_TRUE(view->GetAttributeName(-8, text));
    EXPECT_EQ(text, "F\xFCllstil");
    ASSERT_TRUE(view->GetAttributeName(-18, text));
    EXPECT_EQ(text, "Dateiname");
    // Refused ids lie just outside the valid ranges: -19 follows the last built-in one, 0 sits
    // between built-in and custom, and 2 is one past the single custom entry.
    EXPECT_FALSE(view->GetAttributeName(-19, text));
    EXPECT_FALSE(view->GetAttributeName(0, text));
    ASSERT_TRUE(view->GetAttributeName(1, text));
    EXPECT_EQ(text, "Breite");
    EXPECT_FALSE(view->GetAttributeName(2, text));
    EXPECT_EQ(Read(*element, 1), "3");
    EXPECT_EQ(Read(*element, -1), "Linie");
    EXPECT_EQ(view->GetCustomCount(), 1);
    EXPECT_FALSE(view->CanDelete(1, "3"));
}

// A tree with a drawing that holds a folder and an element, and the nodes' elements.
class TreeTest : public ::testing::Test {
protected:
    // Inserts first and stores the element afterwards. Moving the unique_ptr does not move the
    // element, so the pointer the node got stays valid.
    QTreeWidgetItem* Insert(std::unique_ptr<ElementInfo> element, QTreeWidgetItem* target,
                            bool append = false) {
        QTreeWidgetItem* node = element->GetTreeAttrView()->InsertIntoTree(&tree, target, append);
        elements.push_back(std::move(element));
        return node;
    }
    // The path is set on the view before the element takes it over. An empty path makes the
    // unsaved drawing.
    static std::unique_ptr<ElementInfo> Drawing(const std::string& path) {
        auto view = std::make_unique<TreeAttrView::FileOnDisk>();
        view->SetAttribute(-18, path);
        return ElementInfo::ElementInfoFromTreeView(std::move(view));
    }
    static std::unique_ptr<ElementInfo> NewFolder() {
        return ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::Folder>());
    }
    // Where the node is: parent's text (or "" at the top) and index.
    static std::string At(QTreeWidgetItem* node) {
        // A top-level node has no parent, so its index comes from the tree itself. The second
        // child of the drawing b.qnt reads "b.qnt (/home/u)#1", the third top-level node "#2".
        QTreeWidgetItem* parent = node->parent();
        const int index =
            parent ? parent->indexOfChild(node) : node->treeWidget()->indexOfTopLevelItem(node);
        return (parent ? parent->text(0).toStdString() : std::string()) + "#" +
               std::to_string(index);
    }

    QTreeWidget tree;
    // Keeps the elements alive for the nodes, in the order of insertion, which the lookup by
    // position in PlacesNewNodes relies on.
    std::vector<std::unique_ptr<ElementInfo>> elements;
};

TEST_F(TreeTest, PlacesNewNodes) {
    QTreeWidgetItem* first = Insert(Drawing("/home/u/a.qnt"), nullptr);
    QTreeWidgetItem* second = Insert(Drawing("/home/u/b.qnt"), nullptr);
    // The unsaved default drawing goes first, loaded drawings last.
    QTreeWidgetItem* unsaved = Insert(Drawing(""), nullptr);
    EXPECT_EQ(At(unsaved), "#0");
    EXPECT_EQ(At(first), "#1");
    EXPECT_EQ(At(second), "#2");

    // Nothing selected: into the first drawing, first.
    QTreeWidgetItem* folder = Insert(NewFolder(), nullptr);
    EXPECT_EQ(At(folder), "Neue Zeichnung#0");
    QTreeWidgetItem* line = Insert(Element(std::make_unique<Painter::Line>()), nullptr);
    // Goes in front of the folder inserted just before, which moves to index 1.
    EXPECT_EQ(At(line), "Neue Zeichnung#0");

    // A selected folder takes the new node as its first child; after a selected element the
    // node goes last among its siblings.
    folder->setSelected(true);
    QTreeWidgetItem* inFolder = Insert(Element(std::make_unique<Painter::Area>()), nullptr);
    EXPECT_EQ(At(inFolder), "Neuer Ordner#0");
    folder->setSelected(false);
    line->setSelected(true);
    QTreeWidgetItem* afterLine = Insert(NewFolder(), nullptr);
    // The drawing held the line at 0 and the folder at 1, so the last place is 2.
    EXPECT_EQ(At(afterLine), "Neue Zeichnung#2");
    line->setSelected(false);

    // Given targets; the append flag keeps file order.
    QTreeWidgetItem* a = Insert(Element(std::make_unique<Painter::Circle>()), second, true);
    // With the flag set, the second circle lands behind the first.
    QTreeWidgetItem* b = Insert(Element(std::make_unique<Painter::Circle>()), second, true);
    EXPECT_EQ(At(a), "b.qnt (/home/u)#0");
    EXPECT_EQ(At(b), "b.qnt (/home/u)#1");
    QTreeWidgetItem* c = Insert(Element(std::make_unique<Painter::Circle>()), second);
    // Without the flag a drawing takes the node as its first child, so the order is now c, a, b.
    EXPECT_EQ(At(c), "b.qnt (/home/u)#0");
    QTreeWidgetItem* d = Insert(Element(std::make_unique<Painter::Circle>()), a);
    // The target is an element, which takes no children: the node joins its siblings at the end,
    // behind c, a and b.
    EXPECT_EQ(At(d), "b.qnt (/home/u)#3");
    QTreeWidgetItem* e = Insert(Element(std::make_unique<Painter::Circle>()), nullptr, true);
    // With no target the flag leads to the top level, behind the three drawings.
    EXPECT_EQ(At(e), "#3");
    // The last element stored belongs to e, so the one before it belongs to d.
    EXPECT_EQ(TreeNodes::GetElement(d), elements[elements.size() - 2].get());

    // A view without an element binds nothing and leaves no node behind.
    TreeAttrView::Folder loose;
    // Counted before the call, to show that the failed insertion adds no top-level node.
    const int count = tree.topLevelItemCount();
    EXPECT_EQ(loose.InsertIntoTree(&tree, nullptr, true), nullptr);
    EXPECT_EQ(tree.topLevelItemCount(), count);
}

TEST_F(TreeTest, NodeTextsPicturesAndFlags) {
    QTreeWidgetItem* drawing = Insert(Drawing("/home/u/b.qnt"), nullptr);
    // Either kind of slash separates the folder, which follows the file name in brackets; a path
    // without a folder has no brackets. The two flag values differ only in the bit worth 4, set
    // for the drawing without a path.
    const struct {
        std::string path;
        std::string text;
        uint8_t flags;
    } drawings[] = {
        {"C:\\a\\b.qnt", "b.qnt (C:\\a)", 11},
        {"/home/u/b.qnt", "b.qnt (/home/u)", 11},
        {"b.qnt", "b.qnt", 11},
        {"", "Neue Zeichnung", 15},
    };
    for (const auto& c : drawings) {
        SCOPED_TRACE(c.path);
        QTreeWidgetItem* node = Insert(Drawing(c.path), nullptr);
        // The expected texts are single-byte strings, so the node text is converted before
        // comparing.
        EXPECT_EQ(Platform::ToAnsi(node->text(0)), c.text);
        EXPECT_EQ(TreeNodes::GetPicture(node), 3);
        EXPECT_FALSE(node->flags() & Qt::ItemIsEditable);
        EXPECT_EQ(TreeNodes::GetElement(node)->GetTreeAttrView()->GetFlags(), c.flags);
    }

    const struct {
        // A function instead of a ready painter: the table is const, and a unique_ptr could not be
        // moved out of it.
        std::unique_ptr<Painter::Base> (*painter)();
        bool custom;
        // The text for Area is written in two pieces because a hex escape runs on through all
        // following hex digits and would swallow the "c" after \xE4.
        std::string text;
        int picture;
    } kinds[] = {
        {&Make<Painter::Area>, false,
         "Fl\xE4"
         "che",
         4},
        {&Make<Painter::Circle>, true, "Kreis", 7},
        {&Make<Painter::IconSymbol>, false, "Bildsymbol", 8},
        {&Make<Painter::Line>, true, "Linie", 11},
        {&Make<Painter::RegularPolygon>, false, "Quadrat", 12},
        {&Make<Painter::Text>, true, "Text", 15},
    };
    for (const auto& c : kinds) {
        auto element = Element(c.painter());
        // A custom entry counts even with an empty value. In this table the kinds with one have
        // odd picture numbers, those without have even ones.
        if (c.custom) {
            element->GetOrCreateModel().customNames = {"x"};
            element->GetOrCreateModel().customValues = {""};
        }
        // Inserted without the append flag, so each node goes in front of the earlier ones and the
        // children end up in reverse table order.
        QTreeWidgetItem* node = Insert(std::move(element), drawing);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Platform::ToAnsi(node->text(0)), c.text);
        EXPECT_EQ(TreeNodes::GetPicture(node), c.picture);
        EXPECT_EQ(node->checkState(0), Qt::Checked);
        EXPECT_TRUE(node->flags() & Qt::ItemIsEditable);
    }

    // A name shows once set, also on the bound node; a line break stores nothing.
    ElementInfo* line = TreeNodes::GetElement(drawing->child(2));
    ASSERT_TRUE(line->GetTreeAttrView()->SetName("Bach"));
    EXPECT_EQ(drawing->child(2)->text(0), "Bach");
    EXPECT_FALSE(Attribute::SetElementAttribute(-2, "Bach\nlauf", line));
    EXPECT_EQ(line->GetModel().name, "Bach");

    // Folders: the default name, an empty name, the open picture, the hidden state.
    auto folderElement = NewFolder();
    // Taken before the move below, which hands the element to the fixture.
    ElementInfo* folder = folderElement.get();
    QTreeWidgetItem* node = Insert(std::move(folderElement), drawing);
    EXPECT_EQ(node->text(0), "Neuer Ordner");
    EXPECT_EQ(Read(*folder, -17), "Neuer Ordner");
    EXPECT_EQ(TreeNodes::GetPicture(node), 1);
    // Both ways of setting the name refuse a line break, and the default name stays.
    EXPECT_FALSE(Attribute::SetElementAttribute(-17, "a\r", folder));
    EXPECT_FALSE(folder->GetTreeAttrView()->SetAttribute(-17, "a\n"));
    EXPECT_EQ(Read(*folder, -17), "Neuer Ordner");
    // An empty name is a valid one: the node then shows nothing rather than falling back to the
    // default.
    ASSERT_TRUE(Attribute::SetElementAttribute(-17, "", folder));
    EXPECT_EQ(node->text(0), "");
    EXPECT_EQ(Read(*folder, -17), "");
    Insert(Element(std::make_unique<Painter::Line>()), node);
    tree.expandItem(node);
    folder->GetTreeAttrView()->SetVisible(false);
    // Binding the same node again sets it up from the current state, now expanded and hidden,
    // before picture and check box are read.
    folder->GetTreeAttrView()->Bind(node);
    EXPECT_EQ(TreeNodes::GetPicture(node), 2);
    EXPECT_EQ(node->checkState(0), Qt::Unchecked);
    EXPECT_EQ(Read(*folder, -18), "(false)");
    EXPECT_EQ(Read(*TreeNodes::GetElement(drawing), -18), "/home/u/b.qnt");
    // Top-level node 0 is the drawing with the empty path: it was inserted last but placed first,
    // and it has no file name to read. The folder has none either.
    EXPECT_EQ(Read(*TreeNodes::GetElement(tree.topLevelItem(0)), -18), "(false)");
}

TEST_F(TreeTest, KeepsTheSelectionOrder) {
    // Clicks with Ctrl and Shift extend the selection only in this mode.
    tree.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Attached before the first click, so that no selection change precedes it.
    TreeUtils::SelectionOrder::Attach(&tree);
    QTreeWidgetItem* drawing = Insert(Drawing("/home/u/b.qnt"), nullptr);
    std::vector<QTreeWidgetItem*> nodes;
    for (int i = 0; i < 3; ++i)
        nodes.push_back(Insert(Element(std::make_unique<Painter::Line>()), drawing, true));
    QTreeWidgetItem* folder = Insert(NewFolder(), drawing, true);
    QTreeWidgetItem* child = Insert(Element(std::make_unique<Painter::Line>()), folder);
    // The clicks aim at the rectangle a node has on screen, so the folder must be open for its
    // child to be reachable.
    tree.expandAll();
    tree.resize(300, 400);
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree));

    // A click with Ctrl switches one node and leaves the rest of the selection alone.
    const auto click = [this](QTreeWidgetItem* node) {
        QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::ControlModifier,
                          tree.visualItemRect(node).center());
    };
    // The numbers count from 1, so the clicks fall on nodes[2], nodes[0] and nodes[1].
    for (int n : {3, 1, 2})
        click(nodes[static_cast<size_t>(n - 1)]);
    EXPECT_EQ(TreeUtils::SelectionOrder::Selected(&tree),
              (QList<QTreeWidgetItem*>{nodes[2], nodes[0], nodes[1]}));
    TreeUtils::NodeSorter sorter;
    // The sorter brings the nodes back into tree order, which is how the vector was filled.
    sorter.AddSelection(&tree);
    std::vector<QTreeWidgetItem*> out;
    sorter.GetSortedChildren(out, false);
    EXPECT_EQ(out, nodes);

    // Deselecting drops a node from the order; selecting it again puts it last.
    click(nodes[2]);
    click(nodes[2]);
    // Before the two clicks the order was 2, 0, 1. The first click leaves 0, 1 and the second adds
    // 2 at the end.
    EXPECT_EQ(TreeUtils::SelectionOrder::Selected(&tree),
              (QList<QTreeWidgetItem*>{nodes[0], nodes[1], nodes[2]}));

    // A range selected with Shift keeps the node selected before it first; the view's own list
    // starts again in tree order.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::NoModifier,
                      tree.visualItemRect(nodes[2]).center());
    // The plain click before this one reduced the selection to nodes[2], which anchors the range.
    // The nodes the range adds follow in tree order, although the mouse went upwards.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      tree.visualItemRect(nodes[0]).center());
    EXPECT_EQ(TreeUtils::SelectionOrder::Selected(&tree),
              (QList<QTreeWidgetItem*>{nodes[2], nodes[0], nodes[1]}));

    // A folder and its child: the folder only, unless asked for nodes inside selected ones.
    tree.clearSelection();
    // The child is clicked before its folder, so the selection order is the reverse of the tree
    // order the sorter must produce.
    click(child);
    click(folder);
    EXPECT_EQ(TreeUtils::SelectionOrder::Selected(&tree), (QList<QTreeWidgetItem*>{child, folder}));
    TreeUtils::NodeSorter folderSorter;
    folderSorter.AddSelection(&tree);
    // `out` still holds the three lines from above, so the exact match also shows that the call
    // replaces the old content.
    folderSorter.GetSortedChildren(out, false);
    EXPECT_EQ(out, std::vector<QTreeWidgetItem*>({folder}));
    folderSorter.GetSortedChildren(out, true);
    EXPECT_EQ(out, std::vector<QTreeWidgetItem*>({folder, child}));
}

} // namespace
