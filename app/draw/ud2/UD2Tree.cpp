#include "UD2Tree.h"

namespace UD2Tree {

Node::~Node() {
    MoveTo(nullptr, nullptr, nullptr);
}

Node* Node::Root() {
    Node* node = this;
    while (node->parent_)
        node = node->parent_;
    return node;
}

bool Node::IsVisible() const {
    for (const Node* node = this; node; node = node->parent_)
        if (!node->visible_)
            return false;
    return true;
}

bool Node::Contains(const Node* node) const {
    for (; node; node = node->parent_)
        if (node == this)
            return true;
    return false;
}

bool Node::InsertAfter(Node* node) {
    if (!node || node == this || node->next_ == this)
        return true;
    if (Contains(node))
        return false;
    MoveTo(node->parent_, node, node->next_);
    return true;
}

bool Node::InsertBefore(Node* node) {
    if (!node || node == this || node->previous_ == this)
        return true;
    if (Contains(node))
        return false;
    MoveTo(node->parent_, node->previous_, node);
    return true;
}

void Node::MoveTo(Folder* parent, Node* previous, Node* next) {
    Node* oldRoot = Root();
    // Out of the old place: the neighbours close the gap, or the old parent's ends move in.
    if (previous_)
        previous_->next_ = next_;
    else if (parent_)
        parent_->first_ = next_;
    if (next_)
        next_->previous_ = previous_;
    else if (parent_)
        parent_->last_ = previous_;
    // Into the new one; a node without a neighbour on one side is that end of its parent.
    parent_ = parent;
    previous_ = previous;
    next_ = next;
    if (previous)
        previous->next_ = this;
    else if (parent)
        parent->first_ = this;
    if (next)
        next->previous_ = this;
    else if (parent)
        parent->last_ = this;
    Node* newRoot = Root();
    const bool visible = IsVisible();
    newRoot->BeginChange();
    oldRoot->VisibilityChanged(visible);
    newRoot->VisibilityChanged(visible);
    newRoot->EndChange();
}

Folder::~Folder() {
    // Each child leaves the list as it goes, so the next one becomes the first.
    while (first_)
        delete first_;
}

} // namespace UD2Tree
