#pragma once
// The view of a drawing-tree node: where a new node goes, what the node shows, and the one place
// where an element's attributes are read and written as texts (Windows-1252). The element that
// owns the view is its back pointer. The kinds are in TreeAttrViews.h.

#include <cstdint>
#include <memory>
#include <string>

class QTreeWidget;
class QTreeWidgetItem;

namespace UD4 {

class ElementInfo;

namespace TreeAttrView {

class Base {
public:
    // Flags of GetFlags.
    static constexpr uint8_t kContainer = 1;
    static constexpr uint8_t kTopLevel = 2;
    static constexpr uint8_t kUnsavedDefault = 4;
    static constexpr uint8_t kNotRenamable = 8;

    Base() = default;
    virtual ~Base() = default;

    // A new view of the same kind with the same fields, borrowed pointers included; the new
    // owner rebinds them.
    virtual std::unique_ptr<Base> Clone() const = 0;
    virtual uint8_t GetFlags() const = 0;
    // Shows the view on the node: remembers it, sets the node's element and the visible check;
    // false without an element. Every kind calls this first, then sets its text and picture.
    virtual bool Bind(QTreeWidgetItem* node);
    virtual bool SetName(const std::string& /*text*/) { return false; }
    virtual int GetCustomCount() const { return 0; }
    // The captions of the built-in ids -1 to -18.
    virtual bool GetAttributeName(int id, std::string& text) const;
    virtual bool GetAttributeText(int /*id*/, std::string& /*text*/) const { return false; }
    virtual bool CanDelete(int /*id*/, const std::string& /*text*/) const { return false; }
    virtual bool SetAttribute(int id, const std::string& text) = 0;

    // Adds an empty node for the view and binds it: after a target element, as the first child of
    // a target container (or of the first drawing when there is no target), as the last child or
    // the last top-level node with `append` or for a drawing with a path. Without a target, a
    // view that is not a drawing goes next to the node selected last. Null, and no node left
    // behind, when binding fails.
    QTreeWidgetItem* InsertIntoTree(QTreeWidget* tree, QTreeWidgetItem* target, bool append);

    ElementInfo* Element() const { return element_; }
    void SetElement(ElementInfo* element) { element_ = element; }
    // The tree node that shows the view; null until bound.
    QTreeWidgetItem* Node() const { return node_; }
    // Whether the node's elements are painted.
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }

protected:
    Base(const Base&) = default;
    Base& operator=(const Base&) = default;

    ElementInfo* element_ = nullptr;
    QTreeWidgetItem* node_ = nullptr;
    bool visible_ = true;
};

} // namespace TreeAttrView
} // namespace UD4
