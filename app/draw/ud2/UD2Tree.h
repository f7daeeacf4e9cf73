#pragma once
// The older tree of the line editor: nodes linked to their parent and their siblings, with a
// visibility flag of their own, and folders that hold a list of children. A folder owns its
// children: destroying it destroys them. A node's links are borrowed pointers, kept right by the
// one move step that every insertion and the destructor go through.

#include <string>

namespace UD2Tree {

class Folder;

class Node {
public:
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Leaves parent and siblings, as a move to nowhere.
    virtual ~Node();

    // Sent to the root of a tree when one of its nodes moves; nothing in this system reacts.
    virtual void BeginChange() {}
    virtual void EndChange() {}
    virtual void VisibilityChanged(bool /*visible*/) {}

    // Moves this node into the node's parent right after (before) it, unless it stands there
    // already; false only when the move would put a folder inside itself.
    bool InsertAfter(Node* node);
    bool InsertBefore(Node* node);

    // The node and every ancestor are visible.
    bool IsVisible() const;
    bool GetVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    const std::string& GetName() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    Folder* Parent() const { return parent_; }
    Node* Previous() const { return previous_; }
    Node* Next() const { return next_; }
    // The topmost ancestor, or the node itself.
    Node* Root();

protected:
    // Links the node into the new parent between the new neighbours (which must be adjacent
    // children of that parent, or null at its ends); after it both the old and the new parent
    // have their first and last child right. The roots hear of the change.
    void MoveTo(Folder* parent, Node* previous, Node* next);
    // Whether the node lies inside this one (or is this one).
    bool Contains(const Node* node) const;

private:
    Folder* parent_ = nullptr;
    Node* previous_ = nullptr;
    Node* next_ = nullptr;
    std::string name_;
    bool visible_ = true;

    friend class Folder;
};

class Leaf : public Node {};

class Folder : public Node {
public:
    // Destroys the children, the first first.
    ~Folder() override;

    Node* FirstChild() const { return first_; }
    Node* LastChild() const { return last_; }

private:
    Node* first_ = nullptr;
    Node* last_ = nullptr;

    friend class Node;
};

} // namespace UD2Tree
