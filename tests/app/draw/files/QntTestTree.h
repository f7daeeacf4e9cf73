#pragma once
// A drawing tree for the overlay format's tests: a drawing node with folders and elements built
// in code or loaded from a document, a dump of what the tree holds, and saving through the
// registry as the drawing page does. The nodes' elements are freed with the object.

#include "draw/model/AttributeModel.h"
#include "draw/model/Painter.h"
#include "engine/vaskview32.h"

#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QntTest {

class Drawing {
public:
    Drawing();
    ~Drawing();

    QTreeWidgetItem* Node() const { return node_; }
    // The drawing's scale limits.
    uint32_t MinValue() const;
    uint32_t MaxValue() const;

    // A folder under `parent` (the drawing when null), named unless `name` is empty.
    QTreeWidgetItem* AddFolder(const std::optional<std::string>& name,
                               QTreeWidgetItem* parent = nullptr);
    QTreeWidgetItem* AddElement(std::unique_ptr<UD4::Painter::Base> painter,
                                const std::function<void(UD4::Attribute::Model&)>& setUp,
                                const std::vector<Coord>& points, bool visible = true,
                                QTreeWidgetItem* parent = nullptr);

    // Loads the file through the loader the registry finds into the drawing node: "=1" or "=0"
    // for the result, "!" and the code for an XML_Exception, "none" without a loader.
    std::string Load(const std::filesystem::path& path);
    // Writes the document into a file and loads it.
    std::string LoadDocument(const std::string& document);
    // Saves the drawing through the saver the registry finds, as the drawing page does; the
    // EndDocument answer, false when there is no saver or no target.
    bool Save(const std::filesystem::path& path);
    // As Save, with the process's file-size limit lowered to `bytes` for the save: a write
    // beyond it fails (the signal it would raise is ignored meanwhile).
    bool SaveWithSizeLimit(const std::filesystem::path& path, uint64_t bytes);

    // One line per node, indented by depth: the node's text, then for elements the kind, the
    // attribute texts the painter offers, the custom attributes and the points.
    std::string Dump() const;

    QTreeWidget tree;

private:
    QTreeWidgetItem* node_;
    std::filesystem::path folder_;
};

// The whole file, bytes as they are.
std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace QntTest
