#pragma once
// The timed part of a file loader's benchmark: each iteration loads the file under a new drawing
// node of a tree view, as the drawing page does; freeing the node again is not timed.

#include "draw/files/QntTree.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/page/TreeManager.h"
#include "formats/xml/FileTypes.h"

#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace BenchFormats {

inline void LoadIntoDrawingTree(benchmark::State& state, UserDraw::FileLoader& loader,
                                const std::string& path) {
    QTreeWidget tree;
    for (auto _ : state) {
        auto drawing = UD4::ElementInfo::ElementInfoFromTreeView(
            std::make_unique<UD4::TreeAttrView::FileOnDisk>());
        QTreeWidgetItem* node = drawing->GetTreeAttrView()->InsertIntoTree(&tree, nullptr, true);
        static_cast<void>(drawing.release());
        {
            UD4::LoadSave::TreeFromStreamTarget builder(&tree, node);
            if (!loader.Load(path, builder))
                state.SkipWithError("the file did not load");
        }
        state.PauseTiming();
        UD4::TreeManager::FreeNodeData(node);
        delete node;
        state.ResumeTiming();
    }
}

} // namespace BenchFormats
