#pragma once
// The three kinds of drawing-tree node view, and the text form of every built-in attribute with
// its validation: the attribute list, the drawing tree page and the overlay reader read and
// write attributes only through these.

#include "TreeAttrView.h"

#include <cstdint>
#include <string>

namespace SymbolIcon {
class AbstractSI;
}

namespace UD4 {

namespace Attribute {

class Model;

// The caption of a built-in id -1 to -18 ("Liniendicke"); empty for any other id.
std::string Caption(int id);

// Sets a built-in attribute from its text: -2 and -17 refuse line breaks, -2 stores the name and
// shows it on the element's node, -17 renames a folder element, -1 is refused, the others go
// through ParseValue. Without an element only the check is made.
bool SetElementAttribute(int id, const std::string& text, ElementInfo* element);
// Validates the text of ids -3 to -16 and, with a model, stores the value and marks it set. A
// refused text leaves the model unchanged.
bool ParseValue(int id, const std::string& text, Model* model);

// The symbol icon's text: an id that names the icon while the program runs, 0 for none. The id
// is never a memory address, so a wrong number can only be refused.
uint32_t IconToken(const SymbolIcon::AbstractSI* icon);
// The icon of a token; false for an id that names no icon.
bool IconFromToken(uint32_t token, const SymbolIcon::AbstractSI*& icon);

} // namespace Attribute

namespace TreeAttrView {

// A drawn element: its painter's name or its own, and every attribute of its model.
class DrawElement : public Base {
public:
    std::unique_ptr<Base> Clone() const override;
    uint8_t GetFlags() const override { return 0; }
    bool Bind(QTreeWidgetItem* node) override;
    bool SetName(const std::string& text) override;
    int GetCustomCount() const override;
    bool GetAttributeName(int id, std::string& text) const override;
    bool GetAttributeText(int id, std::string& text) const override;
    bool SetAttribute(int id, const std::string& text) override;
};

// A folder inside a drawing; "Neuer Ordner" until it gets a name.
class Folder : public Base {
public:
    std::unique_ptr<Base> Clone() const override;
    uint8_t GetFlags() const override { return kContainer; }
    bool Bind(QTreeWidgetItem* node) override;
    bool SetName(const std::string& text) override;
    bool GetAttributeText(int id, std::string& text) const override;
    bool SetAttribute(int id, const std::string& text) override;

    const std::string& Name() const { return name_; }
    bool HasName() const { return hasName_; }

private:
    std::string ShownName() const;

    std::string name_;
    bool hasName_ = false;
};

// A drawing, the top-level node; without a path it is the unsaved default drawing.
class FileOnDisk : public Base {
public:
    std::unique_ptr<Base> Clone() const override;
    uint8_t GetFlags() const override;
    bool Bind(QTreeWidgetItem* node) override;
    bool GetAttributeText(int id, std::string& text) const override;
    bool SetAttribute(int id, const std::string& text) override;

    const std::string& Path() const { return path_; }
    // The node text: "Neue Zeichnung" without a path, else the file name followed by its folder
    // in brackets; the path splits at its last "/" or "\".
    static std::string NodeText(const std::string& path);

    // Scale denominators from the drawing file; a drawing with either not 0 is read-only.
    uint32_t MinValue = 0;
    uint32_t MaxValue = 0;

private:
    std::string path_;
};

} // namespace TreeAttrView
} // namespace UD4
