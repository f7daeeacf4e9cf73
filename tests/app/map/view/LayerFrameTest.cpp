// The layer dialog over plain maps, fixture many-layer maps and a stand-in for the engine's
// many-layer functions: the trees it builds, what "OK" and "Übernehmen" switch, the binding of
// the many-layer functions, clicks on the tree, the ">>" menu and the button layout.

#include "map/view/LayerFrame.h"
#include "map/view/ManyLayersInfo.h"
#include "map/window/VaskWindow.h"

#include "AnsweringPromptService.h"
#include "BmpFiles.h"
#include "FakeLayerEngine.h"
#include "LayerTreeDump.h"
#include "MapWindowStub.h"
#include "VskFixture.h"
#include "frame/Basis.h"
#include "platform/LibraryLoader.h"
#include "platform/Text.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

enum class Library { Engine, Fake, FakeLackingActivation, None };

// None leaves the switch and gets a path at which no library lies, so that loading fails as it
// does on a machine without the engine.
const char* LibraryFile(Library library) {
    switch (library) {
    case Library::Engine:
        return VASKVIEW32_LIBRARY;
    case Library::Fake:
        return FAKE_ENGINE_LIBRARY;
    case Library::FakeLackingActivation:
        return FAKE_ENGINE_LACKING_LIBRARY;
    case Library::None:
        break;
    }
    return "/nonexistent/libvaskview32.so";
}

// The stand-in's own functions, from the library the layer list loads.
Platform::LibraryLoader& FakeLibrary() {
    static Platform::LibraryLoader loader{std::filesystem::path(FAKE_ENGINE_LIBRARY)};
    return loader;
}

void SetFakeLayers(const std::vector<FakeLayer>& layers) {
    // A failed ASSERT leaves just this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    auto set = FakeLibrary().Function<FakeLayers_Set_t>("FakeLayers_Set");
    ASSERT_NE(set, nullptr);
    set(layers.data(), int(layers.size()));
}

// The literals here are UTF-8, while the map file takes its layer names as ANSI bytes. Without the
// conversion the umlauts would come back as other characters and the names would not match.
std::string Ansi(const char* utf8) {
    return Platform::ToAnsi(QString::fromUtf8(utf8));
}

// Palette layers of a form-C map; all are switched on.
VskFixture::MapSpec PlainMap(const std::vector<VskFixture::Layer>& layers) {
    VskFixture::MapSpec spec;
    spec.image = VskFixture::MakeImage(64, 48, 8, 7);
    spec.layers = layers;
    return spec;
}

// With a single palette layer the tree is the root alone: its tick stands for the layer, and the
// layer's name does not appear.
const std::vector<VskFixture::Layer> kOnePlainLayer{{0xFF, 0, 255, Ansi("Gelände")}};
// Bit i of the activation mask belongs to entry i of this list, so a mask of 2 switches on
// "Gewässer" and leaves "Gelände" off.
const std::vector<VskFixture::Layer> kTwoPlainLayers{{0x0F, 1, 15, Ansi("Gelände")},
                                                     {0xF0, 16, 240, Ansi("Gewässer")}};

// The group "Linien" of "Straßen" and "Wege" (switched off), then "Gelände".
VskFixture::MapSpec ManyLayerMap() {
    const auto record = [](uint8_t flags, uint16_t bit, std::vector<RGBQUAD> colours,
                           const char* name) {
        VskFixture::LayerRecord r;
        r.flags = flags;
        r.bitOffset = bit;
        r.colours = std::move(colours);
        r.name = Ansi(name);
        return r;
    };
    // RGBQUAD holds blue, green, red and a reserved byte in that order, so {0, 0, 255, 0} is red.
    const RGBQUAD red{0, 0, 255, 0}, green{0, 160, 0, 0}, blue{255, 0, 0, 0}, grey{90, 90, 90, 0};
    VskFixture::MapSpec spec;
    spec.image = VskFixture::MakeImage(64, 48, 8, 7);
    // The records are a flat list in index order, and the tree is expected to take the two after
    // "Linien" as its members. "Wege" is the one record with 0x80 in its flags and the one that
    // starts switched off.
    spec.extraChunks = {
        {3, 0,
         VskFixture::LayerTableBody(
             RGBQUAD{255, 255, 255, 0},
             {record(0, 2, {}, "Linien"), record(2, 0, {red, green, blue}, "Straßen"),
              record(0x81, 2, {grey}, "Wege"), record(1, 3, {green}, "Gelände")})}};
    return spec;
}

// The inner call reaches the global Dump for a node through its argument's type, since this
// overload hides it from plain name lookup. Without a root the text is empty, as that function
// needs a node.
std::string Dump(const TLayerFrame& frame) {
    return frame.Root() ? Dump(frame.Root()) : std::string();
}

QTreeWidgetItem* Node(const TLayerFrame& frame, const char* text) {
    // The recursive flag is needed to find nodes below the root. No match and several matches both
    // give null, so a name must be unique in the tree.
    const auto found =
        frame.Tree->findItems(QString::fromUtf8(text), Qt::MatchExactly | Qt::MatchRecursive);
    return found.size() == 1 ? found.front() : nullptr;
}

// Scrolling comes first because the icon's rectangle is in viewport coordinates and changes with
// the scroll position. If the node is not found the test is marked as failed, but the caller goes
// on with its next statement.
void ClickStateIcon(TLayerFrame& frame, const char* text) {
    QTreeWidgetItem* node = Node(frame, text);
    ASSERT_NE(node, nullptr) << text;
    frame.Tree->scrollToItem(node);
    QTest::mouseClick(frame.Tree->viewport(), Qt::LeftButton, {},
                      frame.Tree->StateIconRect(node).center());
}

// A map control showing a fixture map as the program's map window, with the layer list loading
// the library a test names.
class LayerDialog : public ::testing::Test {
protected:
    // The window is shown so that it gets paint events, which the apply test counts. It is larger
    // than the 64 x 48 pixel maps.
    LayerDialog() {
        window.resize(200, 150);
        window.show();
    }
    ~LayerDialog() override { ManyLayersInfo::OverrideLibraryForTesting(nullptr); }

    // An empty mask leaves the layers as the file opens them, while a mask of 0 switches all of
    // them off; hence the optional. The mask can be set only after the map is open, as it needs
    // the map's handle.
    void Open(const VskFixture::MapSpec& spec, Library library, std::optional<DWORD> mask = {}) {
        ManyLayersInfo::OverrideLibraryForTesting(LibraryFile(library));
        // A new file each time: the map open before still reads its own.
        const auto path = dir.Path() / ("karte" + std::to_string(++opened) + ".vsk");
        ASSERT_TRUE(VskFixture::WriteFile(path, VskFixture::Write(spec).bytes));
        window.SetMapFile(path, 1.0, std::nullopt);
        ASSERT_NE(window.Map(), 0u);
        if (mask)
            VSK_SetLayerActivation(window.Map(), *mask);
        // Handles the paints that opening caused, so they are not counted as the result of a later
        // switch.
        QCoreApplication::processEvents();
    }

    // Which layers are switched on, "1" or "0" per index: the stand-in's records, the map's
    // many-layer records, or the palette layers' mask.
    std::string Switched(Library library) const {
        std::string out;
        if (library == Library::Fake) {
            // Needs fakeCount set beforehand; at 0 the result is an empty string.
            auto active = FakeLibrary().Function<FakeLayers_Active_t>("FakeLayers_Active");
            for (int i = 0; i < fakeCount; ++i)
                out += active(i) ? "1" : "0";
            return out;
        }
        // Must come before the mask: a map with many-layer records reports its state per record. A
        // count of 0 means palette layers and falls through to the mask.
        if (const int many = VSK_GetManyLayersCount(window.Map())) {
            for (int i = 0; i < many; ++i) {
                // Zeroed, so a record that fails to read counts as off in the text besides failing
                // the expectation.
                ManyLayerInfo info{};
                EXPECT_TRUE(VSK_GetManyLayerInfo(window.Map(), i, &info));
                out += info.active ? "1" : "0";
            }
            return out;
        }
        // Bit 0 is written first, so the text runs in index order and not as a binary number: a
        // mask of 1 over two layers gives "10".
        const DWORD mask = VSK_GetLayerActivation(window.Map());
        for (int i = 0; i < VSK_GetNumLayers(window.Map()); ++i)
            out += (mask >> i) & 1 ? "1" : "0";
        return out;
    }

    // Members are destroyed in reverse order, so the directory outlives the window that reads its
    // map from there. The stub is built from the window and therefore stands after it.
    TestSupport::TempDir dir;
    Modul::Basis basis;
    TVaskWindow window{nullptr};
    MapWindowStub mapWindow{window};
    AnsweringPromptService prompts;
    int fakeCount = 0;
    int opened = 0;
};

struct TreeCase {
    const char* what;
    Library library;
    VskFixture::MapSpec map;
    std::optional<DWORD> mask;
    // Each record gives name, number of members, switched on, and readable.
    std::vector<FakeLayer> fake;
    std::string tree;
};

TEST_F(LayerDialog, BuildsTheTreeOfEachKindOfMap) {
    // The root is ticked as soon as one layer is on. An unreadable record gets no node and uses up
    // no place in its group: "A" with two members skips "A1" and takes "A2" and "B". An unnamed
    // group gets no node either, and its members hang on the node above: "Linien" has one member,
    // the unnamed group, and so shows that group's "X" and "Y", while "Z" goes to the root.
    const TreeCase cases[] = {
        {"one palette layer, switched on",
         Library::Engine,
         PlainMap(kOnePlainLayer),
         {},
         {},
         "Karte*"},
        {"one palette layer, switched off",
         Library::Engine,
         PlainMap(kOnePlainLayer),
         0,
         {},
         "Karte"},
        {"two palette layers",
         Library::Engine,
         PlainMap(kTwoPlainLayers),
         2,
         {},
         "Karte*(Gelände Gewässer*)"},
        {"a group and a layer",
         Library::Engine,
         ManyLayerMap(),
         {},
         {},
         "Karte*(Linien*(Straßen* Wege) Gelände*)"},
        {"many layers without the engine's functions",
         Library::None,
         ManyLayerMap(),
         {},
         {},
         "Karte*"},
        {"a record that cannot be read",
         Library::Fake,
         PlainMap(kTwoPlainLayers),
         {},
         {{"A", 0, 1, 1}, {"B", 0, 1, 0}, {"C", 0, 1, 1}},
         "Karte*(A* C*)"},
        {"a group whose first member cannot be read",
         Library::Fake,
         PlainMap(kTwoPlainLayers),
         {},
         {{"A", 2, 1, 1}, {"A1", 0, 1, 0}, {"A2", 0, 1, 1}, {"B", 0, 1, 1}},
         "Karte*(A*(A2* B*))"},
        {"an unnamed group",
         Library::Fake,
         PlainMap(kTwoPlainLayers),
         {},
         {{"Linien", 1, 1, 1}, {nullptr, 2, 1, 1}, {"X", 0, 1, 1}, {"Y", 0, 1, 1}, {"Z", 0, 1, 1}},
         "Karte*(Linien*(X* Y*) Z*)"},
        {"an unnamed group at the top",
         Library::Fake,
         PlainMap(kTwoPlainLayers),
         {},
         {{"", 2, 0, 1}, {"X", 0, 0, 1}, {"Y", 0, 1, 1}, {"Z", 0, 0, 1}},
         "Karte*(X Y* Z)"},
        {"nothing switched on",
         Library::Fake,
         PlainMap(kTwoPlainLayers),
         {},
         {{"A", 0, 0, 1}, {"B", 0, 0, 1}},
         "Karte(A B)"},
    };
    for (const TreeCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Open(c.map, c.library, c.mask));
        if (c.library == Library::Fake) {
            ASSERT_NO_FATAL_FAILURE(SetFakeLayers(c.fake));
        }
        // Not shown: the tree and its expansion must be complete once the constructor returns.
        const TLayerFrame frame(nullptr);
        EXPECT_EQ(Dump(frame), c.tree);
        // Expanded one level: the root's children show, their own children do not.
        EXPECT_TRUE(frame.Root()->isExpanded());
        for (int i = 0; i < frame.Root()->childCount(); ++i)
            EXPECT_FALSE(frame.Root()->child(i)->isExpanded());
    }
}

TEST_F(LayerDialog, WithoutAMapNothingIsLoadedAndNothingApplied) {
    TLayerFrame frame(nullptr);
    EXPECT_EQ(frame.Root(), nullptr);
    EXPECT_EQ(frame.Info(), nullptr);
    // Apply returns nothing to compare; the check is that it gets through with neither a root nor
    // layer information.
    frame.Apply();
}

struct ApplyCase {
    const char* what;
    Library library;
    VskFixture::MapSpec map;
    std::optional<DWORD> mask;
    std::vector<FakeLayer> fake;
    // Clicked in this order, each on the state icon, starting from the tree as the map opened.
    std::vector<const char*> clicks;
    const char* button;
    // The expected result of Switched, one digit per record index, including records without a
    // node in the tree.
    std::string switched;
};

// Each case runs the layer action; the dialog gets the clicks and then the button.
TEST_F(LayerDialog, OkAndUebernehmenSwitchTheLayersAsTheTreeShowsThem) {
    // In "each node's own state" the clicks switch "Wege" on and "Straßen" off, and "Linien" stays
    // on because of "Wege", which gives "1011". With the unreadable "B", the click on "C" ticks
    // the root too, and "B" follows the root, hence "011". The unnamed group has no node but keeps
    // its index, so "Y" is the fourth digit in "11101".
    const ApplyCase cases[] = {
        {"the root cleared and OK switches every layer off",
         Library::Engine,
         ManyLayerMap(),
         {},
         {},
         {"Karte"},
         "OK",
         "0000"},
        {"each node's own state",
         Library::Engine,
         ManyLayerMap(),
         {},
         {},
         {"Wege", "Straßen"},
         "Ü&bernehmen",
         "1011"},
        {"one palette layer: the root clears the mask",
         Library::Engine,
         PlainMap(kOnePlainLayer),
         {},
         {},
         {"Karte"},
         "Ü&bernehmen",
         "0"},
        {"one palette layer: the root sets the mask",
         Library::Engine,
         PlainMap(kOnePlainLayer),
         0,
         {},
         {"Karte"},
         "OK",
         "1"},
        {"two palette layers",
         Library::Engine,
         PlainMap(kTwoPlainLayers),
         {},
         {},
         {"Gewässer"},
         "OK",
         "10"},
        {"the members of an unnamed group",
         Library::Fake,
         PlainMap(kTwoPlainLayers),
         {},
         {{"Linien", 1, 1, 1}, {nullptr, 2, 1, 1}, {"X", 0, 1, 1}, {"Y", 0, 1, 1}, {"Z", 0, 1, 1}},
         {"Y"},
         "OK",
         "11101"},
        {"a record that cannot be read follows the root",
         Library::Fake,
         PlainMap(kTwoPlainLayers),
         {},
         {{"A", 0, 0, 1}, {"B", 0, 0, 0}, {"C", 0, 0, 1}},
         {"C"},
         "OK",
         "011"},
        {"the root cleared with a stand-in",
         Library::Fake,
         PlainMap(kTwoPlainLayers),
         {},
         {{"A", 1, 1, 1}, {"A1", 0, 1, 1}, {"B", 0, 0, 1}},
         {"Karte"},
         "OK",
         "000"},
    };
    for (const ApplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(Open(c.map, c.library, c.mask));
        // Set before the first call of Switched, which reads this many records.
        fakeCount = int(c.fake.size());
        if (c.library == Library::Fake) {
            ASSERT_NO_FATAL_FAILURE(SetFakeLayers(c.fake));
        }
        const bool ok = std::string(c.button) == "OK";
        const std::string before = Switched(c.library);
        int paints = 0;
        window.OnPaint = [&](TVaskWindow&, TVaskWindow::PaintStruct&) { ++paints; };

        // Queued before the action is triggered, since the dialog runs inside trigger(). The
        // captured locals are therefore still alive when this is called.
        prompts.dialogActions.push_back([&](QDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Folien auswählen"));
            auto* frame = dialog.findChild<TLayerFrame*>();
            ASSERT_NE(frame, nullptr);
            // Nested nodes such as "Wege" start inside a collapsed group and have no place to
            // click until it is expanded.
            frame->Tree->expandAll();
            for (const char* click : c.clicks)
                ClickStateIcon(*frame, click);
            QPushButton* button = ok ? frame->btnOK : frame->btnSet;
            ASSERT_EQ(button->text(), QString::fromUtf8(c.button));
            QTest::mouseClick(button, Qt::LeftButton);
            // Checked while the action is still running, so "Übernehmen" must have switched the
            // layers with the dialog open.
            EXPECT_EQ(Switched(c.library), c.switched);
            EXPECT_EQ(dialog.isVisible(), !ok);
            if (ok) {
                EXPECT_EQ(dialog.result(), QDialog::Accepted);
                // The close handler empties the tree.
                EXPECT_EQ(frame->Tree->topLevelItemCount(), 0);
                return;
            }
            // "Abbrechen" switches nothing back.
            ClickStateIcon(*frame, "Karte");
            // The click before this changed the tree again without applying it. The check after
            // trigger() shows that this change was dropped and the applied one kept.
            QTest::mouseClick(frame->btnCancel, Qt::LeftButton);
            EXPECT_FALSE(dialog.isVisible());
            EXPECT_EQ(dialog.result(), QDialog::Rejected);
        });
        TLayersAction action;
        action.trigger();
        // The queued action is taken out when a dialog appears, so an empty queue proves that the
        // dialog came up.
        EXPECT_EQ(prompts.dialogActions.size(), 0u);
        EXPECT_EQ(Switched(c.library), c.switched);
        // The repaint may still be waiting in the event queue, so it is delivered before the
        // paints are counted.
        QCoreApplication::processEvents();
        EXPECT_GT(paints, 0);
        // The handler refers to this round's counter, which ends with the loop body.
        window.OnPaint = nullptr;

        if (c.library == Library::Fake) {
            // Applied from the last index down to the first.
            std::vector<int> order(size_t(fakeCount) + 1);
            // The list has one place more than there are records, so a record switched twice would
            // show as an extra entry. Three records must give exactly 2, 1, 0.
            auto switches = FakeLibrary().Function<FakeLayers_Switches_t>("FakeLayers_Switches");
            order.resize(size_t(switches(order.data(), int(order.size()))));
            std::vector<int> expected;
            for (int i = fakeCount - 1; i >= 0; --i)
                expected.push_back(i);
            EXPECT_EQ(order, expected);
        }
    }
}

// A library with just some of the functions counts like none at all: the tree falls back to the
// root alone, although the map has four records.
TEST_F(LayerDialog, BindsAllThreeManyLayerFunctionsOrNone) {
    const struct {
        Library library;
        bool bound;
        std::string tree;
    } cases[] = {
        {Library::Engine, true, "Karte*(Linien*(Straßen* Wege) Gelände*)"},
        {Library::FakeLackingActivation, false, "Karte*"},
        {Library::None, false, "Karte*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(LibraryFile(c.library));
        ASSERT_NO_FATAL_FAILURE(Open(ManyLayerMap(), c.library));
        EXPECT_EQ(ManyLayersInfo::BindManyLayerFunctions(), c.bound);
        EXPECT_EQ(Dump(TLayerFrame(nullptr)), c.tree);
    }
}

TEST_F(LayerDialog, AnEngineThatFailedToLoadIsLookedForAgain) {
    const auto file = dir.Path() / "libvaskview32.so";
    ManyLayersInfo::OverrideLibraryForTesting(file.c_str());
    EXPECT_FALSE(ManyLayersInfo::BindManyLayerFunctions());
    // The override is not set again here, so the second call succeeds only if the first failure
    // was not remembered for this path.
    std::filesystem::copy_file(FAKE_ENGINE_LIBRARY, file);
    EXPECT_TRUE(ManyLayersInfo::BindManyLayerFunctions());
}

TEST_F(LayerDialog, OnlyAClickOnAStateIconSwitchesANodeWithItsSubtree) {
    ASSERT_NO_FATAL_FAILURE(Open(ManyLayerMap(), Library::Engine));
    TLayerFrame frame(nullptr);
    frame.show();
    frame.Tree->expandAll();
    // The steps build on each other. Switching "Linien" off takes both members along, but the root
    // stays ticked because of "Gelände". Switching "Wege" on then ticks "Linien" again and leaves
    // "Straßen" off. After the root is cleared, "Wege" ticks every node above it and nothing
    // beside them.
    const struct {
        const char* node;
        bool onIcon;
        std::string tree;
    } steps[] = {
        {"Straßen", false, "Karte*(Linien*(Straßen* Wege) Gelände*)"},
        {"Linien", true, "Karte*(Linien(Straßen Wege) Gelände*)"},
        {"Wege", true, "Karte*(Linien*(Straßen Wege*) Gelände*)"},
        {"Karte", true, "Karte(Linien(Straßen Wege) Gelände)"},
        {"Karte", false, "Karte(Linien(Straßen Wege) Gelände)"},
        {"Wege", true, "Karte*(Linien*(Straßen Wege*) Gelände)"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(std::string(step.node) + (step.onIcon ? " (icon)" : " (text)"));
        if (step.onIcon) {
            ClickStateIcon(frame, step.node);
        } else {
            QTreeWidgetItem* node = Node(frame, step.node);
            const QRect icon = frame.Tree->StateIconRect(node);
            const QRect cell = frame.Tree->visualItemRect(node);
            // The click goes 10 pixels to the right of the icon. Were that outside the row it
            // would hit no node, and the unchanged tree would prove nothing.
            ASSERT_GT(cell.right(), icon.right() + 10);
            QTest::mouseClick(frame.Tree->viewport(), Qt::LeftButton, {},
                              QPoint(icon.right() + 10, cell.center().y()));
        }
        EXPECT_EQ(Dump(frame), step.tree);
    }
}

TEST_F(LayerDialog, TheMenuExpandsEveryNodeOrOnlyTheMainLayers) {
    ASSERT_NO_FATAL_FAILURE(Open(ManyLayerMap(), Library::Engine));
    TLayerFrame frame(nullptr);
    frame.show();
    // Kept across both choices, so the menu must expand and collapse the existing nodes and not
    // build the tree anew.
    QTreeWidgetItem* lines = Node(frame, "Linien");
    ASSERT_NE(lines, nullptr);
    ASSERT_FALSE(lines->isExpanded());

    const auto choose = [&](const char* text) {
        QTest::mouseClick(frame.btnMenu, Qt::LeftButton);
        ASSERT_TRUE(frame.pmnuPopup->isVisible());
        // The menu's top left corner belongs at the button's top right corner, in screen
        // coordinates.
        EXPECT_EQ(frame.pmnuPopup->pos(),
                  frame.btnMenu->mapToGlobal(QPoint(frame.btnMenu->width(), 0)));
        // If no entry has the text, nothing is clicked, the menu stays open and the last
        // expectation fails.
        for (QAction* action : frame.pmnuPopup->actions())
            if (action->text() == QString::fromUtf8(text))
                QTest::mouseClick(frame.pmnuPopup, Qt::LeftButton, {},
                                  frame.pmnuPopup->actionGeometry(action).center());
        EXPECT_FALSE(frame.pmnuPopup->isVisible());
    };
    choose("&Alle Folien zeigen");
    EXPECT_TRUE(lines->isExpanded());
    EXPECT_TRUE(frame.Root()->isExpanded());
    choose("Nur &Hauptfolien zeigen");
    EXPECT_FALSE(lines->isExpanded());
    EXPECT_TRUE(frame.Root()->isExpanded());
}

TEST_F(LayerDialog, TheButtonsShareTheFreeRoomInFifths) {
    TLayerFrame frame(nullptr);
    frame.show();
    // The buttons are 75 pixels wide, ">>" 25, or as wide as the platform's font needs for their
    // texts: the free room w is the width less theirs and 16.
    EXPECT_GE(frame.btnOK->width(), 75);
    EXPECT_GE(frame.btnSet->width(), 75);
    EXPECT_GE(frame.btnCancel->width(), 75);
    EXPECT_GE(frame.btnMenu->width(), 25);
    const int buttons = frame.btnOK->width() + frame.btnSet->width() + frame.btnCancel->width() +
                        frame.btnMenu->width();
    // With buttons of 75, 75, 75 and 25 pixels the first width is 300 and w is 34. "OK" then
    // starts at 6 + 8 = 14, the next button at 13 + 75 + 8 = 96, "Abbrechen" at 267 - 75 - 13 =
    // 179 and ">>" at 267 - 6 = 261.
    for (const int width : {buttons + 50, buttons + 170}) {
        SCOPED_TRACE(width);
        frame.resize(width, 300);
        QCoreApplication::processEvents();
        const int w = width - buttons - 16;
        EXPECT_EQ(frame.btnOK->x(), w / 5 + 8);
        // Multiplied before dividing: for w = 34 this gives 13, whereas twice w / 5 would give 12
        // and be a pixel off.
        EXPECT_EQ(frame.btnSet->x(), 2 * w / 5 + frame.btnOK->width() + 8);
        // The two right-hand buttons are measured from the right edge, so the rounding remainder
        // falls in the middle.
        const int right = width - frame.btnMenu->width() - 8;
        EXPECT_EQ(frame.btnMenu->x(), right - w / 5);
        EXPECT_EQ(frame.btnCancel->x(), right - frame.btnCancel->width() - 2 * w / 5);
        EXPECT_EQ(frame.btnOK->text(), QStringLiteral("OK"));
        EXPECT_EQ(frame.btnCancel->text(), QStringLiteral("Abbrechen"));
        EXPECT_EQ(frame.btnMenu->text(), QStringLiteral(">>"));
    }
}

// Each button's German text fits its width in the platform's font, with the style's margins.
TEST_F(LayerDialog, TheButtonTextsFit) {
    TLayerFrame frame(nullptr);
    frame.show();
    for (QPushButton* button : {frame.btnOK, frame.btnSet, frame.btnCancel, frame.btnMenu}) {
        // The "&" marks the shortcut letter and is not drawn as a character, so it must not count
        // towards the width.
        const QString text = QString(button->text()).remove(QLatin1Char('&'));
        const QFontMetrics metrics(button->font());
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        EXPECT_LE(metrics.horizontalAdvance(text) + 2 * margin, button->width())
            << text.toStdString();
        // Checked at the size the frame has when first shown, where no button may reach over its
        // edge.
        EXPECT_TRUE(frame.rect().contains(button->geometry())) << text.toStdString();
    }
}

} // namespace
