// The older tree: moves between and within folders keep siblings, parents and both folders'
// first and last child right; a deleted node leaves its folder whole; a clone stands alone;
// visibility follows the ancestors; the roots hear of every move.

#include "draw/ud2/UD2Tree.h"
#include "draw/ud2/UD2Element.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using UD2Element::LineArea;
using UD2Tree::Folder;
using UD2Tree::Node;

namespace {

// A folder that logs what it hears as the root of a tree.
class LoggingFolder : public Folder {
public:
    explicit LoggingFolder(std::string* log) : log_(log) {}
    void BeginChange() override { *log_ += GetName() + "[ "; }
    void EndChange() override { *log_ += GetName() + "] "; }
    void VisibilityChanged(bool visible) override { *log_ += GetName() + (visible ? "+ " : "- "); }

private:
    std::string* log_;
};

// The children's names from first to last, checked against the links the other way round and
// against every child's parent.
std::string Children(const Folder& folder) {
    std::string forward;
    const Node* previous = nullptr;
    for (const Node* node = folder.FirstChild(); node; node = node->Next()) {
        EXPECT_EQ(node->Previous(), previous) << node->GetName();
        EXPECT_EQ(node->Parent(), &folder) << node->GetName();
        forward += node->GetName();
        previous = node;
    }
    EXPECT_EQ(folder.LastChild(), previous) << "last child of " << folder.GetName();
    return forward;
}

// Two folders A and B with the named leaves, built by inserting after each other.
struct TwoFolders {
    std::string log;
    LoggingFolder root{&log};
    Folder* a = new Folder;
    Folder* b = new Folder;
    std::map<std::string, Node*> nodes;

    TwoFolders(const std::string& inA, const std::string& inB) {
        root.SetName("R");
        a->SetName("A");
        b->SetName("B");
        // Only an element goes into an empty folder; the folders take their places around it.
        auto* holder = new LineArea;
        holder->AddToFolder(&root);
        a->InsertBefore(holder);
        b->InsertAfter(a);
        delete holder;
        Fill(a, inA);
        Fill(b, inB);
        log.clear();
    }
    void Fill(Folder* folder, const std::string& names) {
        for (const char name : names) {
            auto* leaf = new LineArea;
            leaf->SetName(std::string(1, name));
            nodes[leaf->GetName()] = leaf;
            if (folder->LastChild())
                leaf->InsertAfter(folder->LastChild());
            else
                leaf->AddToFolder(folder);
        }
    }
    Node* operator[](const char* name) { return nodes.at(name); }
};

} // namespace

TEST(UD2Tree, MovesKeepBothFoldersWhole) {
    struct Case {
        const char* what;
        const char* inA;
        const char* inB;
        const char* node;
        bool after;
        const char* anchor;
        const char* a;
        const char* b;
    } cases[] = {
        {"within one folder, to the end", "xyz", "uv", "x", true, "z", "yzx", "uv"},
        {"within one folder, to the front", "xyz", "uv", "z", false, "x", "zxy", "uv"},
        {"within one folder, one step", "xyz", "uv", "x", true, "y", "yxz", "uv"},
        {"first child to the front of the other", "xyz", "uv", "x", false, "u", "yz", "xuv"},
        {"last child to the end of the other", "xyz", "uv", "z", true, "v", "xy", "uvz"},
        {"middle child between the other's", "xyz", "uv", "y", true, "u", "xz", "uyv"},
        {"an only child leaves", "xyz", "u", "u", true, "z", "xyzu", ""},
        {"already in place: nothing", "xyz", "uv", "y", true, "x", "xyz", "uv"},
        {"before its own follower: nothing", "xyz", "uv", "x", false, "y", "xyz", "uv"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoFolders tree(c.inA, c.inB);
        Node* node = tree[c.node];
        Node* anchor = tree[c.anchor];
        EXPECT_TRUE(c.after ? node->InsertAfter(anchor) : node->InsertBefore(anchor));
        EXPECT_EQ(Children(*tree.a), c.a);
        EXPECT_EQ(Children(*tree.b), c.b);
    }
}

TEST(UD2Tree, DeletingAChildLeavesItsFolderWhole) {
    for (const char* gone : {"x", "y", "z"}) {
        SCOPED_TRACE(gone);
        TwoFolders tree("xyz", "uv");
        delete tree[gone];
        std::string rest = "xyz";
        rest.erase(rest.find(gone), 1);
        EXPECT_EQ(Children(*tree.a), rest);
    }
    TwoFolders tree("x", "uv");
    delete tree["x"];
    EXPECT_EQ(tree.a->FirstChild(), nullptr);
    EXPECT_EQ(tree.a->LastChild(), nullptr);
    // A folder takes its children with it.
    delete tree.a;
    EXPECT_EQ(Children(tree.root), "B");
}

TEST(UD2Tree, ACloneStandsAloneAndLeavesTheOriginalsNeighboursAlone) {
    TwoFolders tree("xyz", "uv");
    auto* y = dynamic_cast<LineArea*>(tree["y"]);
    ASSERT_NE(y, nullptr);
    y->AppendPoint({VSK_KIND_GK, 3, 1, 2});
    y->SetVisible(false);
    std::unique_ptr<LineArea> copy = y->Clone();
    EXPECT_EQ(copy->Parent(), nullptr);
    EXPECT_EQ(copy->Previous(), nullptr);
    EXPECT_EQ(copy->Next(), nullptr);
    EXPECT_EQ(copy->GetName(), "y");
    EXPECT_FALSE(copy->GetVisible());
    EXPECT_EQ(copy->PointCount(), 1u);
    // Relinking the copy as the caller does, and destroying it, keep the original in place.
    copy->InsertAfter(tree["v"]);
    EXPECT_EQ(Children(*tree.a), "xyz");
    EXPECT_EQ(Children(*tree.b), "uvy");
    copy.reset();
    EXPECT_EQ(Children(*tree.a), "xyz");
    EXPECT_EQ(Children(*tree.b), "uv");
}

TEST(UD2Tree, VisibilityFollowsTheAncestorsAndTheRootsHearOfEveryMove) {
    TwoFolders tree("xy", "u");
    EXPECT_TRUE(tree["x"]->IsVisible());
    tree.b->SetVisible(false);
    EXPECT_TRUE(tree["x"]->IsVisible());
    EXPECT_FALSE(tree["u"]->IsVisible());
    EXPECT_TRUE(tree["u"]->GetVisible());

    // A move within the tree: the root hears begin, the visibility twice (old and new root), end.
    tree["x"]->InsertAfter(tree["u"]);
    EXPECT_FALSE(tree["x"]->IsVisible());
    EXPECT_EQ(tree.log, "R[ R- R- R] ");

    // Into a tree of its own: the old root hears that it left, the new one that it came.
    std::string otherLog;
    LoggingFolder other(&otherLog);
    other.SetName("S");
    tree.log.clear();
    auto* moved = dynamic_cast<LineArea*>(tree["y"]);
    EXPECT_TRUE(moved->AddToFolder(&other));
    EXPECT_EQ(tree.log, "R+ ");
    EXPECT_EQ(otherLog, "S[ S+ S] ");
    EXPECT_EQ(other.FirstChild(), moved);
    EXPECT_FALSE(moved->AddToFolder(tree["u"])) << "a leaf is no folder";
    EXPECT_EQ(moved->Parent(), &other);
}

TEST(UD2Tree, AFolderCannotMoveIntoItself) {
    TwoFolders tree("xy", "u");
    EXPECT_FALSE(tree.a->InsertAfter(tree["x"]));
    EXPECT_EQ(tree.a->Parent(), &tree.root);
    EXPECT_EQ(Children(*tree.a), "xy");
}
