// Opens the input as the table of the tree of topic pages (DATEN/ATLAS.QDB, read without a
// codeword so that its structure stays visible) and drives the tree page as a user does: the
// tree is built, and every node is chosen, whose page the browser is asked to show. No tree may
// hold more nodes than the table's pages hold records.

#include "FuzzPages.h"
#include "NullBrowser.h"
#include "browser/pages/TreeInfo.h"

#include <QTreeWidgetItemIterator>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    return FuzzPages::Folder("fuzz_tree_info");
}

int CountNodes(QTreeWidgetItem* item) {
    int count = 1;
    for (int i = 0; i < item->childCount(); ++i)
        count += CountNodes(item->child(i));
    return count;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzPages::Start(argc, argv, Folder(), true);
    static auto* browser = new NullBrowser;
    static_cast<void>(browser);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzPages::InputScope scope;
    if (std::FILE* f = std::fopen((Folder() / "DATEN" / "ATLAS.QDB").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    TTreeTabCard card(nullptr, true);
    QTreeWidget* tree = card.Tree();
    int nodes = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        nodes += CountNodes(tree->topLevelItem(i));
    // A page holds at most 254 records, and the input holds no more pages than its size allows.
    if (nodes > 0 && uint64_t(nodes) > size / 2048 * 254)
        std::abort();
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        tree->setCurrentItem(*it);
    return 0;
}
