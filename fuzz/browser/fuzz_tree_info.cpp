// Opens the input as the table of the tree of topic pages (DATEN/ATLAS.QDB, read without a
// codeword so that its structure stays visible) and drives the tree page as a user does: the
// tree is built, and every node is chosen, whose page the browser is asked to show. No tree may
// hold more nodes than the table's pages hold records.

#include "NullBrowser.h"
#include "browser/pages/TreeInfo.h"
#include "frame/Basis.h"

#include <QApplication>
#include <QTreeWidgetItemIterator>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    static const fs::path folder =
        fs::temp_directory_path() / ("fuzz_tree_info_" + std::to_string(getpid()));
    return folder;
}

int CountNodes(QTreeWidgetItem* item) {
    int count = 1;
    for (int i = 0; i < item->childCount(); ++i)
        count += CountNodes(item->child(i));
    return count;
}

} // namespace

// fontconfig keeps a few bytes of its set-up to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TALVORA_DB_CODEWORD", "");
    static auto* application = new QApplication(*argc, *argv);
    static auto* basis = new Modul::Basis;
    static auto* browser = new NullBrowser;
    static_cast<void>(application);
    static_cast<void>(browser);
    basis->SetSingleInstanceApp(false);
    basis->SetBaseFolder(Folder());
    fs::create_directories(Folder() / "DATEN");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
