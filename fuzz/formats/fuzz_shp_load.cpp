// Loads the input as a shapefile into a drawing tree, as the drawing page does. The first byte
// says whether a table lies beside the file (bit 0) and whether its code page file names UTF-8
// (bit 1); with a table the next two bytes (little-endian) give the shapefile's length and the
// rest is the table. The field dialog is answered with "OK" after the first field was chosen as
// the name and the second as an attribute.

#include "AnsweringPromptService.h"
#include "LoadIntoTree.h"
#include "ShapeFixture.h"

#include "formats/shape/ShapeFieldDialog.h"
#include "formats/shape/ShapeFileTypes.h"

#include <algorithm>

namespace {

std::filesystem::path Beside(const char* extension) {
    return std::filesystem::temp_directory_path() /
           ("fuzz_load_" + std::to_string(getpid()) + extension);
}

void WriteOrRemove(const std::filesystem::path& path, bool write, const uint8_t* data,
                   size_t size) {
    std::filesystem::remove(path);
    if (std::FILE* f = write ? std::fopen(path.c_str(), "wb") : nullptr) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
}

void LoadOnce(const uint8_t* data, size_t size) {
    static Modul::UserDraw::FileTypes::LoadSHP loader;
    static auto* prompts = new AnsweringPromptService;
    const uint8_t flags = size > 0 ? data[0] : 0;
    const bool table = flags & 1;
    data += std::min<size_t>(size, 1);
    size -= std::min<size_t>(size, 1);
    size_t shapefile = size;
    if (table) {
        const size_t declared = size >= 2 ? data[0] | (size_t{data[1]} << 8) : 0;
        data += std::min<size_t>(size, 2);
        size -= std::min<size_t>(size, 2);
        shapefile = std::min(declared, size);
    }
    WriteOrRemove(Beside(".dbf"), table, data + shapefile, size - shapefile);
    static const char kUtf8[] = "UTF-8";
    WriteOrRemove(Beside(".cpg"), flags & 2, reinterpret_cast<const uint8_t*>(kUtf8), 5);
    prompts->dialogActions = {[](QDialog& dialog) {
        auto& form = dynamic_cast<TShape_NameFieldSelectForm&>(dialog);
        form.ChooseMode(0, TShape_NameFieldSelectForm::kAsName);
        if (form.Reader()->FieldCount() > 1)
            form.ChooseMode(1, TShape_NameFieldSelectForm::kAsAttribute);
        form.accept();
    }};
    FuzzFormats::LoadIntoTree(loader, "shp", data, shapefile);
    prompts->dialogActions.clear();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // A point with a table of two fields, which shows the dialog once.
    const std::string shapefile = ShapeFixture::ShapefileBytes(1, {{1, {{0, {{1, 2}}}}}});
    const std::string table =
        ShapeFixture::TableBytes({{"NAME", 'C', 3}, {"ART", 'C', 3}}, {{"Abc", "x"}});
    const std::string warmUp = std::string{'\x01', static_cast<char>(shapefile.size() & 0xFF),
                                           static_cast<char>(shapefile.size() >> 8)} +
                               shapefile + table;
    return FuzzFormats::Initialize(argc, argv, LoadOnce, warmUp);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadOnce(data, size);
    return 0;
}
