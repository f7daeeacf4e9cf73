// Loads a 10 MB overlay file into a drawing tree, as the drawing page does, and for comparison
// parses the same file with expat and empty handlers, read in blocks of 32 KiB.

#include "draw/files/QntTree.h"
#include "draw/model/ElementInfo.h"
#include "draw/model/Painters.h"
#include "draw/model/TreeAttrViews.h"
#include "draw/model/TreeNodes.h"
#include "formats/xml/QntFileTypes.h"

#include <QTreeWidget>

#include <benchmark/benchmark.h>
#include <expat.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace UD4;

// Deletes the elements attached to a node and its descendants, children first. Inserting an
// element ends with its unique_ptr being released, so this walk is what frees them, and it must
// run while the tree still exists.
void FreeNodes(QTreeWidgetItem* node) {
    for (int i = 0; i < node->childCount(); ++i)
        FreeNodes(node->child(i));
    delete TreeNodes::GetElement(node);
}

QTreeWidgetItem* AddDrawing(QTreeWidget& tree) {
    auto drawing =
        ElementInfo::ElementInfoFromTreeView(std::make_unique<TreeAttrView::FileOnDisk>());
    QTreeWidgetItem* node = drawing->GetTreeAttrView()->InsertIntoTree(&tree, nullptr, true);
    // Released only after the insertion, so an exception before that still frees the element; from
    // here on FreeNodes has to delete it.
    static_cast<void>(drawing.release());
    return node;
}

void Add(QTreeWidget& tree, QTreeWidgetItem* parent, std::unique_ptr<ElementInfo> element) {
    element->GetTreeAttrView()->InsertIntoTree(&tree, parent, true);
    static_cast<void>(element.release());
}

// Folders of lines with twelve points, style data and custom attributes, and symbols: written by
// the tree writer until the file holds 10 MB.
struct TemporaryFile {
    std::string path;
    ~TemporaryFile() { std::filesystem::remove(path); }
};

// The file is written on the first call and shared by both benchmarks, so they read the same
// bytes. The static's destructor removes it at exit.
const std::string& DrawingFile() {
    static const TemporaryFile drawing{[] {
        const std::string file = (std::filesystem::temp_directory_path() /
                                  ("qnt_load_bench_" + std::to_string(getpid()) + ".qnt"))
                                     .string();
        QTreeWidget tree;
        QTreeWidgetItem* drawing = AddDrawing(tree);
        unsigned seed = 1;
        // Unsigned arithmetic wraps around, and the fixed seed gives the same sequence in each
        // run, so the file's contents stay comparable.
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        Modul::UserDraw::FileTypes::SaveQNT saver;
        // 470 folders with 20 lines each make 9400 lines and 112800 points, plus one circle per
        // folder.
        for (int folder = 0; folder < 470; ++folder) {
            auto view = std::make_unique<TreeAttrView::Folder>();
            view->SetName("Wanderung " + std::to_string(folder) + " Gr\xFCnhorn");
            auto folderElement = ElementInfo::ElementInfoFromTreeView(std::move(view));
            QTreeWidgetItem* node =
                folderElement->GetTreeAttrView()->InsertIntoTree(&tree, drawing, true);
            static_cast<void>(folderElement.release());
            for (int e = 0; e < 20; ++e) {
                auto line = std::make_unique<ElementInfo>(std::make_unique<Painter::Line>());
                Attribute::Model& model = line->GetOrCreateModel();
                // The literal is split because a hex escape takes in every hex digit that follows:
                // unsplit, the "be" of "ber" would become part of it.
                model.name = "Weg \xFC"
                             "ber \"Alm\" " +
                             std::to_string(e);
                model.customNames = {"Notiz"};
                // The ampersand and the line break, like the quotes in the name, make the writer
                // and the loader deal with characters that XML treats specially.
                model.customValues = {"H\xFCtte & Stall\r\nZweite Zeile"};
                // The remainders run from 0 to 99999, so the first value spans 5300000 to about
                // 5314286 and the second 4500000 to 4533333. Dividing by 7 and 3 mostly leaves
                // long fractions to write and parse. Braces fix the order of the two next() calls.
                for (int p = 0; p < 12; ++p)
                    line->GetPointList()->Append(Coord{1, 4, 5300000.0 + next() % 100000 / 7.0,
                                                       4500000.0 + next() % 100000 / 3.0});
                Add(tree, node, std::move(line));
            }
            auto symbol = std::make_unique<ElementInfo>(std::make_unique<Painter::Circle>());
            symbol->GetOrCreateModel().radius = SizeValue{25, true};
            symbol->GetPointList()->Append(Coord{1, 4, 5300000.0, 4500000.0});
            Add(tree, node, std::move(symbol));
        }
        auto target = saver.OpenTarget(file);
        target->BeginDocument();
        LoadSave::WriteTreeToXml(drawing, *target);
        target->EndDocument(true);
        // The elements go after the tree has been written and before the local tree widget is
        // destroyed.
        FreeNodes(drawing);
        return file;
    }()};
    return drawing.path;
}

void LoadIntoTree(benchmark::State& state) {
    const std::string& path = DrawingFile();
    Modul::UserDraw::FileTypes::LoadQNT loader;
    for (auto _ : state) {
        // A fresh tree for each pass keeps loaded drawings from piling up. Its construction and
        // destruction fall into the measured time, while freeing the elements is left out.
        QTreeWidget tree;
        QTreeWidgetItem* drawing = AddDrawing(tree);
        LoadSave::TreeFromStreamTarget builder(&tree, drawing);
        if (!loader.Load(path, builder))
            state.SkipWithError("the drawing did not load");
        state.PauseTiming();
        FreeNodes(drawing);
        state.ResumeTiming();
    }
    // Iterations times file size gives a throughput that can be set directly against the expat
    // figure.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(LoadIntoTree)->Unit(benchmark::kMillisecond);

// With handlers that do nothing, the time left is that of reading and parsing, a lower mark for
// the tree loader.
void XMLCALL OnStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL OnEnd(void*, const XML_Char*) {}
void XMLCALL OnText(void*, const XML_Char*, int) {}

void ExpatWithEmptyHandlers(benchmark::State& state) {
    const std::string& path = DrawingFile();
    std::string block(32 * 1024, '\0');
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        bool ok = file != nullptr;
        // n starts at 1 just to enter the loop. The read that returns 0 still goes to the parser,
        // marked as final, so that a document cut short is reported. A file of 70000 bytes takes
        // four calls: 32768, 32768, 4464 and 0 bytes.
        for (size_t n = 1; ok && n > 0;) {
            n = std::fread(block.data(), 1, block.size(), file);
            ok = XML_Parse(parser, block.data(), static_cast<int>(n), n == 0) == XML_STATUS_OK;
        }
        if (!ok)
            state.SkipWithError("expat refused the drawing");
        // Each pass needs its own parser, since one that has received its final block accepts no
        // further document without a reset.
        XML_ParserFree(parser);
        if (file)
            std::fclose(file);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(ExpatWithEmptyHandlers)->Unit(benchmark::kMillisecond);

} // namespace
