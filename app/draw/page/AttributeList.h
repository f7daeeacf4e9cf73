#pragma once
// The attribute list over the selected elements: the collector gathers for every attribute
// whether no element, all alike or elements with different values carry it; the view paints a
// row; the editor edits one row and writes the new value into every selected element. Texts are
// Windows-1252.

#include "draw/model/ElementTarget.h"

#include <QRect>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QMenu;
class QWidget;

namespace Platform {
class DeviceContext;
}

namespace UD4::Attribute {

// Row states.
enum State : int { kNone = 0, kSame = 1, kDifferent = 2 };

class Collector : public Interface::ElementTarget {
public:
    void Begin() override;
    bool Visit(ElementInfo* element) override;
    void End() override;

    // A custom attribute met on an element: new names are appended, a known name with another
    // value becomes different.
    void AddCustom(const std::string& name, const std::string& value);

    // Rows: the built-ins carried by any element in id order, then the custom entries. The first
    // custom entry of a selection with a drawn element is the empty one, for adding.
    int RowCount() const;
    int BuiltInCount() const { return static_cast<int>(shown_.size()); }
    int CustomCount() const { return static_cast<int>(customNames_.size()); }
    // The attribute id of a built-in row; 0 for a custom row and beyond the rows.
    int GetRowId(int row) const;
    std::string GetRowName(int row) const;
    std::string GetRowValue(int row) const;
    int GetRowState(int row) const;

private:
    static constexpr size_t kBuiltIns = 18;

    std::array<int, kBuiltIns> states_{};
    std::array<std::string, kBuiltIns> values_;
    std::vector<int> shown_; // indexes -id - 1
    std::vector<std::string> customNames_;
    std::vector<std::string> customValues_;
    std::vector<int> customStates_;
};

class View {
public:
    explicit View(const Collector& collector) : collector_(collector) {}
    // Paints the row's name and value cells into the rectangle, the value from `middle` on;
    // answers the row's bottom.
    int DrawRow(Platform::DeviceContext& canvas, int row, const QRect& rect, int middle,
                int margin) const;

private:
    const Collector& collector_;
};

class ViewEditor : public Interface::ElementTarget {
public:
    // `apply` writes the prepared change into the selection; the row menus call it.
    ViewEditor(const Collector& collector, QWidget* menuParent, std::function<void()> apply);

    // The choice menu of the line style, fill style and text reference rows; null for others.
    QMenu* GetRowMenu(int row);
    // Asks for the row's new value; true when one was chosen.
    bool EditRow(int row);
    void PrepareDelete(int row);
    void SetValue(int row, const std::string& text);
    // "(kein Hintergrund)" for the text background, else empty.
    std::string GetNoneCaption(int row) const;
    // The value of a custom row when it names a readable file, looked at without opening it.
    bool GetDocument(int row, std::string& path) const;

    void Begin() override;
    bool Visit(ElementInfo* element) override { return Apply(element); }
    // Writes the prepared change into the element. Deleting a custom attribute leaves elements
    // without it untouched.
    bool Apply(ElementInfo* element);
    // Whether the last pass over the selection wrote into an element.
    bool Changed() const { return changed_; }

private:
    QMenu* MakeMenu(const char* title, std::initializer_list<std::pair<const char*, int>> items,
                    int columnLength = 0);
    bool EditColour();
    bool EditFont();

    const Collector& collector_;
    QWidget* menuParent_;
    std::function<void()> apply_;
    int id_ = 0;
    std::string oldName_;
    std::string newName_;
    std::string value_;
    bool onlyExisting_ = false;
    bool delete_ = false;
    bool changed_ = false;
    QMenu* lineStyleMenu_ = nullptr;
    QMenu* fillStyleMenu_ = nullptr;
    QMenu* referenceMenu_ = nullptr;
};

} // namespace UD4::Attribute
