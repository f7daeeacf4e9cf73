// Writes a set of small map files, one for each form, tile coding and bit count, and PCX images
// of every kind the engine reads into a folder:
//   vskfixture <folder>
// They serve as fuzz seeds and as sample files for trying the engine by hand.

#include "ImageFiles.h"
#include "VskFixture.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vskfixture <folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    using namespace VskFixture;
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
