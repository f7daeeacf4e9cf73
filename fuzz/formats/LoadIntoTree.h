#pragma once
// Loads fuzz input as a drawing file through a loader into a drawing tree, as the drawing page
// does: the load ends with a result or the malformed-input error, and the tree holds only what a
// file can give.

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
#include <functional>
#include <string>

namespace FuzzFormats {

inline void FreeNodes(QTreeWidgetItem* node) {
    for (QTreeWidgetItem* next : UD4::TreeNodes::Subtree(node)) {
        const UD4::ElementInfo* element = UD4::TreeNodes::GetElement(next);
        if (element && element->GetPointList()) {
            // No point of a file names an object of the running program.
            for (int i = 0; i < element->GetPointList()->Count(); ++i) {
                const Coord p = element->GetPointList()->Get(i);
                if (p.kind == 0 || (p.kind & 0x8000) || p.x == 0 || p.y == 0)
                    std::abort();
            }
        }
        delete element;
        UD4::TreeNodes::SetElement(next, nullptr);
    }
}

// The tree view lives until the process ends: destroyed at exit, Qt's font caches would be torn
// down after the threads that own them.
inline QTreeWidget* Tree() {
    static auto* tree = new QTreeWidget;
    return tree;
}

// Writes the input into a file with the extension and loads it under a new drawing node;
// `loaded`, when given, sees the node and the load's result before the node goes.
inline void LoadIntoTree(UserDraw::FileLoader& loader, const std::string& extension,
                         const uint8_t* data, size_t size,
                         const std::function<void(QTreeWidgetItem*, bool)>& loaded = {}) {
    const std::string path = (std::filesystem::temp_directory_path() /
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
    bool ok = false;
    try {
        UD4::LoadSave::TreeFromStreamTarget builder(tree, node);
        ok = loader.Load(path, builder);
    } catch (const XML_Exception&) {
    }
    if (loaded)
        loaded(node, ok);
    FreeNodes(node);
    UD4::TreeNodes::DeleteSubtree(node);
}

// Makes the application for the run and loads `warmUp` once: a load sets up what stays for the
// run (the tree view, the node pictures and symbol icons with their fonts), which must happen
// before the leak checks of the inputs. LLVMFuzzerInitialize's answer.
inline int Initialize(int* argc, char*** argv,
                      const std::function<void(const uint8_t*, size_t)>& load,
                      const std::string& warmUp) {
    static auto* application = new QApplication(*argc, *argv);
    static_cast<void>(application);
    load(reinterpret_cast<const uint8_t*>(warmUp.data()), warmUp.size());
    return 0;
}

} // namespace FuzzFormats

// fontconfig keeps a few bytes of its set-up to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
