#pragma once
// Loads fuzz input as a drawing file into a drawing tree, as the drawing page does: the load ends
// with a result or the malformed-input error, and the tree holds only what a file can give. For
// the loader targets of the drawing formats, one source file each.

#include "draw/files/QntTree.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "formats/xml/FileTypes.h"
#include "formats/xml/Xml_Exception.h"

#include <QApplication>
#include <QTreeWidget>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace FuzzTree {

inline void FreeNodes(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i)
        FreeNodes(node->child(i));
    const UD4::ElementInfo* element = UD4::TreeNodes::GetElement(node);
    if (element && element->GetPointList()) {
        // No point of a file names an object of the running program.
        for (int i = 0; i < element->GetPointList()->Count(); ++i) {
            const Coord p = element->GetPointList()->Get(i);
            if (p.kind == 0 || (p.kind & 0x8000) || p.x == 0 || p.y == 0)
                std::abort();
        }
    }
    delete element;
}

// The application and the tree view live until the process ends: destroyed at exit, Qt's font
// caches would be torn down after the threads that own them.
inline QTreeWidget* Tree() {
    static auto* tree = new QTreeWidget;
    return tree;
}

// Writes the input into a file of the extension and loads it with the loader into a new drawing
// node, then frees the node.
inline void Load(UserDraw::FileLoader& loader, const std::string& extension, const uint8_t* data,
                 size_t size) {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("fuzz_load_" + std::to_string(getpid()) + "." + extension))
                                        .string();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    QTreeWidget* tree = Tree();
    auto drawing = UD4::ElementInfo::ElementInfoFromTreeView(
        std::make_unique<UD4::TreeAttrView::FileOnDisk>());
    QTreeWidgetItem* node = drawing->GetTreeAttrView()->InsertIntoTree(tree, nullptr, true);
    static_cast<void>(drawing.release());
    try {
        UD4::LoadSave::TreeFromStreamTarget builder(tree, node);
        loader.Load(path, builder);
    } catch (const XML_Exception&) {
    }
    FreeNodes(node);
    delete node;
}

// Loads the warm-up input once, so that what stays for the run (the tree view, the node pictures
// and symbol icons with their fonts) is set up before the leak checks of the inputs.
inline void Initialize(int* argc, char*** argv, UserDraw::FileLoader& loader,
                       const std::string& extension, const std::string& warmUp) {
    static auto* application = new QApplication(*argc, *argv);
    static_cast<void>(application);
    Load(loader, extension, reinterpret_cast<const uint8_t*>(warmUp.data()), warmUp.size());
}

} // namespace FuzzTree

// fontconfig keeps a few bytes of its set-up to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
