// Loads the input as an overlay file into a drawing tree, as the drawing page does, and saves
// what loaded and loads it again.

#include "LoadIntoTree.h"

#include "formats/xml/QntFileTypes.h"
#include "formats/xml/Xml_StreamTarget.h"

#include <fstream>
#include <iterator>
#include <memory>

namespace {

// The drawing saved through the QNT saver, as the drawing page saves it; aborts when the save
// fails.
std::string Saved(QTreeWidgetItem* drawing) {
    static Modul::UserDraw::FileTypes::SaveQNT saver;
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("fuzz_save_" + std::to_string(getpid()) + ".qnt"))
                                        .string();
    std::unique_ptr<XML_StreamTarget> target = saver.OpenTarget(path);
    if (!target)
        std::abort();
    target->BeginDocument();
    UD4::LoadSave::WriteTreeToXml(drawing, *target);
    const bool ok = target->EndDocument(true);
    saver.CloseTarget(path, ok, std::move(target));
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (!ok || bytes.empty())
        std::abort();
    return bytes;
}

// Loads the input; a drawing that loaded is saved, loaded again and saved again: both loads must
// give the same tree, which the two saved files show byte for byte.
void LoadOnce(const uint8_t* data, size_t size) {
    static Modul::UserDraw::FileTypes::LoadQNT loader;
    FuzzFormats::LoadIntoTree(loader, "qnt", data, size, [](QTreeWidgetItem* drawing, bool ok) {
        if (!ok)
            return;
        const std::string first = Saved(drawing);
        FuzzFormats::LoadIntoTree(loader, "qnt", reinterpret_cast<const uint8_t*>(first.data()),
                                  first.size(), [&first](QTreeWidgetItem* again, bool reloaded) {
                                      if (!reloaded || Saved(again) != first)
                                          std::abort();
                                  });
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    return FuzzFormats::Initialize(argc, argv, LoadOnce,
                                   "<Quarnet Type=\"Overlay\"><Folder/><Text/><BitmapIcon><Icon "
                                   "Name=\"x\"/></BitmapIcon><Symbol/><LineArea/></Quarnet>");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadOnce(data, size);
    return 0;
}
