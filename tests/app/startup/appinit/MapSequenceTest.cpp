// The map sequence over a map window that only records what it is asked.

#include "map/sequence/Kartenfolge.h"

#include "AnsweringPromptService.h"
#include "NullMapWindow.h"
#include "frame/Basis.h"
#include "frame/Paths.h"
#include "startup/appinit/Editions.h"

#include <gtest/gtest.h>

#include <set>

namespace {

namespace KF = Modul::Kartenfolge;

// A map window that shows one path and holds a point only in the maps named in `holding`.
class FakeMapWindow : public NullMapWindow {
public:
    std::string GetMapPath() override { return path; }
    void SetMapPath(const std::string& p, bool) override { path = p; }
    double GetZoomFactor() override { return zoom; }
    // The coordinate is ignored; only the factor and the number of calls are recorded.
    void SetZoomFactor(double z, const std::optional<Coord>&) override {
        zoom = z;
        ++zoomCalls;
    }
    // Both the current path and the history are updated. Tests that assign path directly leave
    // opened alone, so it lists only the maps opened by the code under test.
    void SetMap(const std::string& p, double, const std::optional<Coord>&, bool show) override {
        path = p;
        opened.push_back(p);
        pageShown = show;
    }
    // The point itself does not matter: the answer depends only on whether the open map's path is
    // in holding. The caller must have set the kind of the target to client pixels beforehand, and
    // the coordinates in it are left as they were.
    HRESULT TransformCoordsEx(const Coord&, Coord& to) override {
        EXPECT_EQ(to.kind, VSK_KIND_CLIENTPIXEL);
        return holding.count(path) ? TALVORA_S_OK : VSK_S_OUTSIDE;
    }

    std::string path;
    std::vector<std::string> opened;
    // Full map paths, compared exactly with path. Left empty, each map reports the point as
    // outside.
    std::set<std::string> holding;
    bool pageShown = false;
    double zoom = 1;
    int zoomCalls = 0;
};

class MapSequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        basis.SetSingleInstanceApp(false);
        // The base path is what relative map files are resolved against, as in
        // C:\Daten\KARTEN\Orthobild\x.VSK.
        basis.SetBasePath("C:\\Daten");
        // The edition is a temporary that is gone after this statement, while the registered
        // actions are used throughout the tests.
        AppInit::CreateEdition(5)->RegisterMapSequence();
    }
    // Positions count from 1. A position outside the sequence has a null action, which would be
    // dereferenced here.
    std::string MapPath(int n) { return KF::GetMapSequenceAction(n)->GetMapFilePath(); }
    // Sets the path without going through SetMap, so nothing is added to opened and pageShown
    // keeps its value.
    void Open(int n) { map.path = MapPath(n); }

    Modul::Basis basis; // owns the sequence's actions
    FakeMapWindow map;
    AnsweringPromptService prompts;
};

} // namespace

TEST_F(MapSequenceTest, EditionFiveListsFixedMapsThenPhotographsThenTownMaps) {
    ASSERT_EQ(KF::MapSequenceCount(), 10);
    Modul::Kartenfolge::Info info;
    ASSERT_TRUE(KF::GetMapSequenceInfo(3, info));
    EXPECT_EQ(info.MapFile, "Talvora_5.VSK");
    EXPECT_EQ(info.NavMap, "CD5_Nav.VSK");
    EXPECT_EQ(info.Scale, 25000);
    ASSERT_TRUE(KF::GetMapSequenceInfo(4, info));
    EXPECT_EQ(info.Caption, "Luftbilder|Felsbach");
    EXPECT_EQ(info.MapFile, "Orthobild\\Felsbach.VSK");
    EXPECT_EQ(info.NavMap, "CD5_Nav.VSK");
    EXPECT_EQ(info.Scale, 5000);
    EXPECT_EQ(info.LayersFlag, 1);
    ASSERT_TRUE(KF::GetMapSequenceInfo(9, info));
    // The caption is single-byte text with the umlaut as the byte E4. The hex escape ends before
    // the n because n is no hex digit.
    EXPECT_EQ(info.Caption, "Stadtpl\xE4ne|Waldmuehl");
    ASSERT_TRUE(KF::GetMapSequenceInfo(10, info));
    EXPECT_EQ(info.Caption, "Luftbilder|Bildmosaik");
    EXPECT_EQ(info.MapFile, "Orthobild\\Mosaik.QMF");
    EXPECT_EQ(KF::GetMapSequenceAction(1)->MenuPath,
              QStringLiteral("&Karte|(CAT_MAPS)|Reliefkarte\t1 : 1.000.000"));
    // With ten entries the valid positions are 1 to 10, so 0 and 11 lie just outside at either
    // end.
    EXPECT_EQ(KF::GetMapSequenceAction(0), nullptr);
    EXPECT_EQ(KF::GetMapSequenceAction(11), nullptr);
    // A marker value, to show that a failed lookup leaves the caller's structure untouched.
    info.Caption = "unchanged";
    EXPECT_FALSE(KF::GetMapSequenceInfo(11, info));
    EXPECT_EQ(info.Caption, "unchanged");
}

TEST_F(MapSequenceTest, RootedMapFilesAreUsedUnchanged) {
    const struct {
        const char* file;
        const char* path;
    } cases[] = {{"D:\\x.VSK", "D:\\x.VSK"},
                 {"\\x.VSK", "\\x.VSK"},
                 {"Orthobild\\x.VSK", "C:\\Daten\\KARTEN\\Orthobild\\x.VSK"}};
    // A drive letter or a leading backslash makes a file rooted. Other names go below KARTEN in
    // the base path, with the separator added that the base path set in SetUp lacks.
    for (const auto& c : cases) {
        TMapSelectAction action({"x", c.file, "", 0, 5000, 1});
        EXPECT_EQ(action.GetMapFilePath(), c.path);
    }
}

TEST_F(MapSequenceTest, RegisteringOpensTheAskedEntryOrTheFirst) {
    KF::RegisterMapSequence(2);
    // Registering opens exactly one map and asks for its page not to be shown, unlike a step with
    // the up and down actions.
    ASSERT_EQ(map.opened.size(), 1u);
    EXPECT_EQ(map.opened[0], "C:\\Daten\\KARTEN\\QZ_UEK_B.VSK");
    EXPECT_FALSE(map.pageShown);
    EXPECT_EQ(KF::CurrentMapSequenceIndex(), 2);
    // 99 is beyond the ten entries, so the first one is opened instead.
    KF::RegisterMapSequence(99);
    EXPECT_EQ(map.path, MapPath(1));
}

TEST_F(MapSequenceTest, CurrentEntryComparesTheMapPathWithLetterCase) {
    Open(4);
    // The position follows from the path of the open map: assigning a path is enough to change it,
    // with no call into the sequence.
    EXPECT_EQ(KF::CurrentMapSequenceIndex(), 4);
    KF::GetMapSequenceAction(4)->Update();
    EXPECT_TRUE(KF::GetMapSequenceAction(4)->isChecked());
    // Only the o of orthobild differs from entry 4. That is enough for no match, which is reported
    // as 0.
    map.path = "C:\\Daten\\KARTEN\\orthobild\\Felsbach.VSK";
    EXPECT_EQ(KF::CurrentMapSequenceIndex(), 0);
}

TEST_F(MapSequenceTest, UpAndDownStepThroughTheSequence) {
    TMapUpDownAction back(-1);
    TMapUpDownAction forward(+1);
    const struct {
        int open; // 0: a map outside the sequence
        std::optional<int> back, forward;
    } cases[] = {{2, 1, 3}, {1, std::nullopt, 2}, {10, 9, std::nullopt}, {0, std::nullopt, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        if (c.open)
            Open(c.open);
        else
            map.path = "C:\\elsewhere.VSK";
        EXPECT_EQ(back.Target(), c.back);
        EXPECT_EQ(forward.Target(), c.forward);
        // The enabled state changes only when Update runs, so it has to be called after each
        // change of the open map.
        back.Update();
        EXPECT_EQ(back.isEnabled(), c.back.has_value());
    }
    Open(2);
    // The last case of the loop left the action disabled, and a disabled QAction does not emit its
    // signal on trigger().
    back.Update(); // as the event loop does before it waits
    back.trigger();
    EXPECT_EQ(map.path, MapPath(1));
    EXPECT_TRUE(map.pageShown);
    // Map 1 is open now, so stepping back has no target, and the count of 1 below comes from the
    // first trigger.
    back.trigger(); // no target: nothing opens
    EXPECT_EQ(map.opened.size(), 1u);
}

TEST_F(MapSequenceTest, ShowingAMissingEntryOnlyZoomsTheOpenMap) {
    Open(3);
    // The sequence has no entry 42, so the map stays as it is and the zoom factor is set once on
    // it. Entry 5 below exists and is opened.
    KF::ShowMapSequenceEntry(42, 2.0, std::nullopt);
    EXPECT_TRUE(map.opened.empty());
    EXPECT_EQ(map.zoomCalls, 1);
    KF::ShowMapSequenceEntry(5, 0, std::nullopt);
    EXPECT_EQ(map.path, MapPath(5));
}

TEST_F(MapSequenceTest, EnsureCoordInShownMap) {
    const Coord point{VSK_KIND_GK, 0, 5478242, 3411325};
    // Inside the open map: no question.
    Open(3);
    // Only entry 3 holds the point, and it is the open one, so the check succeeds without a
    // message.
    map.holding = {MapPath(3)};
    EXPECT_TRUE(EnsureCoordInShownMap(point, "Ortssuche", "Brix", "den Ort"));
    EXPECT_TRUE(prompts.messages.empty());

    // On a town map, found two entries down after one question.
    Open(5);
    // The walk goes down from 5 to 4 and then 3. Each map has to be opened before it can be asked
    // for the point, so entry 4 appears in opened too, but the user is asked only once.
    map.holding = {MapPath(3)};
    prompts.messageAnswers = {Platform::MsgResult::Yes};
    EXPECT_TRUE(EnsureCoordInShownMap(point, "Ortssuche", "Brix", "den Ort"));
    ASSERT_EQ(prompts.messages.size(), 1u);
    EXPECT_EQ(prompts.messages[0].text,
              QStringLiteral("Brix ist in der aktuellen Karte nicht enthalten.\nWollen Sie den Ort "
                             "auf einer anderen Karte sehen?"));
    EXPECT_EQ(prompts.messages[0].buttons, Platform::MsgButtons::YesNo);
    EXPECT_EQ(prompts.messages[0].icon, Platform::MsgIcon::Question);
    EXPECT_EQ(prompts.messages[0].caption, QStringLiteral("Ortssuche"));
    EXPECT_EQ(map.opened, (std::vector<std::string>{MapPath(4), MapPath(3)}));

    // Answered No: the open map stays.
    Open(5);
    prompts.messages.clear();
    // Clears the two maps recorded by the walk above; otherwise the check for an empty list would
    // fail.
    map.opened.clear();
    prompts.messageAnswers = {Platform::MsgResult::No};
    EXPECT_FALSE(EnsureCoordInShownMap(point, "Ortssuche", "Brix", "den Ort"));
    EXPECT_TRUE(map.opened.empty());
}

TEST_F(MapSequenceTest, EnsureCoordInShownMapForAPointInNoMap) {
    // holding stays empty in this test, so no map accepts the point and the walk has to go through
    // the whole sequence.
    const Coord point{VSK_KIND_GK, 0, 1, 1};
    // Outside the sequence the walk starts with the last entry and ends on the relief map.
    map.path = "C:\\elsewhere.VSK";
    // Two answers are needed: Yes to the question whether to look on other maps, and Ok for the
    // closing notice that none holds the point.
    prompts.messageAnswers = {Platform::MsgResult::Yes, Platform::MsgResult::Ok};
    EXPECT_FALSE(EnsureCoordInShownMap(point, "Suche", "Nirgendwo", "ihn"));
    // From entry 10 down to entry 1 makes ten opened maps. The last one stays open although the
    // search failed.
    ASSERT_EQ(map.opened.size(), 10u);
    EXPECT_EQ(map.opened.front(), MapPath(10));
    EXPECT_EQ(map.path, MapPath(1));
    ASSERT_EQ(prompts.messages.size(), 2u);
    EXPECT_EQ(prompts.messages[1].text,
              QStringLiteral("Nirgendwo scheint in keiner Karte enthalten zu sein. Sorry!"));
    EXPECT_EQ(prompts.messages[1].icon, Platform::MsgIcon::Information);

    // Without a map window the call must return false and not use the missing window. The
    // fixture's window is registered again afterwards.
    Interface::SetMapWindow(nullptr);
    EXPECT_FALSE(EnsureCoordInShownMap(point, "Suche", "Nirgendwo", "ihn"));
    Interface::SetMapWindow(&map);
}
