#pragma once
// The drawn element that a window of the drawing editor shows (the measure dialog, the height
// profile): the window is filled again when the drawing module reports a change of the element,
// or a change it cannot name, and closed when the element is deleted. Only the element is kept:
// moving nodes in the tree gives an element a new node, which its view knows.

#include <QString>

namespace Modul::ZeichnenV3 {
class Class;
}

namespace UD4 {
class ElementInfo;
}

namespace Modul::ZeichnenV3 {

class FollowedElement {
public:
    // Subscribes to the module's change and element-deleted dispatchers until destroyed.
    explicit FollowedElement(Class& module);
    virtual ~FollowedElement();
    FollowedElement(const FollowedElement&) = delete;
    FollowedElement& operator=(const FollowedElement&) = delete;

    // Null while nothing is shown.
    UD4::ElementInfo* Element() const { return element_; }

protected:
    void Follow(UD4::ElementInfo* element) { element_ = element; }
    void Forget() { element_ = nullptr; }
    // The text of the element's current node; empty without one.
    QString NodeText() const;

    // Shows the element afresh.
    virtual void Fill() = 0;
    // Hides the window and forgets the element.
    virtual void Close() = 0;

private:
    void Changed(void* record);
    void Deleted(void* element);

    Class& module_;
    UD4::ElementInfo* element_ = nullptr;
};

} // namespace Modul::ZeichnenV3
