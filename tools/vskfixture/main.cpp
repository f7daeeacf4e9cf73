// Writes a set of small map files, one for each form, tile coding and bit count, many-layer
// maps, and PCX images of every kind the engine reads into a folder:
//   vskfixture <folder>
// They serve as fuzz seeds and as sample files for trying the engine by hand. With
// --layer-tables it writes inputs of the many-layer plug-in's fuzz target instead.

#include "ImageFiles.h"
#include "VskFixture.h"

#include <cstdio>
#include <string>

namespace {

using namespace VskFixture;

LayerRecord Record(uint8_t flags, uint16_t bit, std::vector<RGBQUAD> colours, const char* name) {
    LayerRecord r;
    r.flags = flags;
    r.bitOffset = bit;
    r.colours = std::move(colours);
    r.name = name;
    return r;
}

// A table with every kind of record: a group of two layers, one of them switched off, values of
// one to four bits, and a raw colour for pixels of three bytes or more.
std::vector<uint8_t> SampleTable(bool rawColour) {
    const RGBQUAD red{0, 0, 255, 0}, green{0, 160, 0, 0}, blue{255, 0, 0, 0}, grey{90, 90, 90, 0};
    std::vector<LayerRecord> records{
        Record(0, 2, {}, "Verkehr"),
        Record(2, 0, {red, green, blue},
               "Stra\xDF"
               "en"),
        Record(0x81, 2, {grey}, "Bahn"),
        Record(3, 3, {blue, green, grey, red, red, red, red}, "Gew\xE4sser"),
        Record(4, 8, std::vector<RGBQUAD>(15, green), "Wald"),
    };
    if (rawColour)
        records.push_back(Record(24, 0, {}, "Luftbild"));
    return LayerTableBody(RGBQUAD{255, 255, 255, 0}, records);
}

bool WriteLayerTables(const std::filesystem::path& folder) {
    // Control bytes: pixel size (8, 16, 24 or 4 bits), tile width and height, switches.
    const struct {
        const char* name;
        std::vector<uint8_t> control;
        bool rawColour;
    } inputs[] = {
        {"table-8", {0, 16, 4, 0}, false},
        {"table-16-switched", {1, 6, 3, 2, 0x00, 0x82}, false},
        {"table-24-raw", {2, 8, 2, 1, 0x05}, true},
        {"table-4", {5, 8, 2, 0}, false},
    };
    for (const auto& input : inputs) {
        std::vector<uint8_t> bytes = input.control;
        const auto body = SampleTable(input.rawColour);
        bytes.insert(bytes.end(), body.begin(), body.end());
        if (!WriteFile(folder / input.name, bytes))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    const bool layerTables = argc == 3 && std::string(argv[1]) == "--layer-tables";
    if (argc != 2 && !layerTables) {
        std::fprintf(stderr, "usage: vskfixture [--layer-tables] <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[argc - 1];
    std::filesystem::create_directories(folder);
    if (layerTables)
        return WriteLayerTables(folder) ? 0 : 1;
    const struct {
        Form form;
        Coding coding;
        const char* name;
    } kinds[] = {{Form::A, Coding::Raw, "a-raw"},       {Form::B, Coding::Raw, "b-raw"},
                 {Form::B, Coding::RunLength, "b-rle"}, {Form::C, Coding::Raw, "c-raw"},
                 {Form::C, Coding::RunLength, "c-rle"}, {Form::C, Coding::Bzip2, "c-bzip2"}};
    for (const auto& kind : kinds)
        for (int bits : {1, 4, 8, 16, 24}) {
            MapSpec spec;
            spec.form = kind.form;
            spec.coding = kind.coding;
            spec.image = MakeImage(40, 20, bits);
            spec.georefType = 1;
            spec.georef = {3500000, 3501000, 5500000, 5499500};
            if (kind.form == Form::C)
                spec.layers = {{0x0F, 0, 7, "Wald"}, {0x0F, 8, 15, "Wasser"}};
            const auto file =
                folder / (std::string(kind.name) + "-" + std::to_string(bits) + ".vsk");
            if (!WriteFile(file, Write(spec).bytes)) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
        }
    // Many-layer maps whose pixels are layer values, drawn through their palette without the
    // plug-in.
    for (int bits : {8, 16}) {
        MapSpec spec;
        spec.image = MakeImage(40, 20, bits);
        spec.extraChunks = {{3, 0, SampleTable(false)}};
        const auto file = folder / ("c-manylayers-" + std::to_string(bits) + ".vsk");
        if (!WriteFile(file, Write(spec).bytes)) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    const struct {
        int bits;
        PcxSpec spec;
        const char* name;
    } pcx[] = {{1, {1, 1}, "p-1x1.pcx"},  {3, {1, 3}, "p-1x3.pcx"},
               {4, {1, 4}, "p-1x4.pcx"},  {8, {8, 1}, "p-8x1.pcx"},
               {24, {8, 3}, "p-8x3.pcx"}, {8, {8, 1, 30, 0xEE}, "p-8x1-long-lines.pcx"}};
    for (const auto& p : pcx) {
        const auto file = folder / p.name;
        if (!WriteFile(file, WritePcx(MakeImage(21, 9, p.bits), p.spec))) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
    }
    return 0;
}
