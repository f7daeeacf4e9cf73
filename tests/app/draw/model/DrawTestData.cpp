/*
 * Prepares the data folder shared by the drawing tests: a temporary base folder with symbol
 * pictures, files that must not be taken for icons, and a scratch folder. The test framework calls
 * SetUp before the first test and TearDown after the last, and the folder functions work only
 * between the two. Convert makes the pictures by running the convert command, which must be
 * installed.
 */
#include "DrawTestData.h"

#include "BmpFiles.h"

#include "frame/Basis.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>

namespace DrawTestData {

namespace {

class Environment : public ::testing::Environment {
public:
    void SetUp() override {
        dir_ = std::make_unique<TestSupport::TempDir>();
        const std::filesystem::path symbols = dir_->Path() / "SYMBOLE";
        std::filesystem::create_directories(symbols);
        std::filesystem::create_directories(dir_->Path() / "scratch");
        ASSERT_TRUE(Convert("-size 24x20 xc:white -fill black -draw 'rectangle 10,2 13,17' "
                            "-draw 'rectangle 5,6 18,9' -type Palette BMP3:",
                            symbols / "010Kirche.BMP"));
        ASSERT_TRUE(Convert("-size 16x16 xc:white -fill green -draw 'circle 8,6 8,1' -type "
                            "TrueColor BMP3:",
                            symbols / "020baum.bmp"));
        ASSERT_TRUE(Convert("-size 20x20 xc:yellow -fill red -draw 'polygon 10,1 19,18 1,18'",
                            symbols / "Zeichen.png"));
        // Never icons: too wide, hidden, no picture, a folder and a FIFO named like pictures.
        ASSERT_TRUE(Convert("-size 65x64 xc:blue BMP3:", symbols / "011gross.bmp"));
        // A proper picture of small size, so its leading dot is what has to exclude it.
        ASSERT_TRUE(Convert("-size 8x8 xc:blue BMP3:", symbols / ".versteckt.bmp"));
        std::ofstream(symbols / "015text.bmp") << "kein Bild";
        std::filesystem::create_directory(symbols / "016ordner.bmp");
        // Opening a FIFO for reading waits for a writer, so code that went by the name alone would
        // hang here.
        ASSERT_EQ(::mkfifo((symbols / "017fifo.bmp").c_str(), 0600), 0);
        // Created last, so the symbol folder is complete before the base folder is made known.
        basis_ = std::make_unique<Modul::Basis>();
        basis_->SetBaseFolder(dir_->Path());
    }
    void TearDown() override {
        // Released before the folder it was pointed at is removed.
        basis_.reset();
        dir_.reset();
    }

    std::unique_ptr<TestSupport::TempDir> dir_;
    std::unique_ptr<Modul::Basis> basis_;
};

// The framework takes ownership and deletes the object, so this pointer is only for access.
// Registration happens while globals are initialised, ahead of the test run.
Environment* const environment =
    static_cast<Environment*>(::testing::AddGlobalTestEnvironment(new Environment));

} // namespace

const std::filesystem::path& BaseFolder() {
    return environment->dir_->Path();
}

const std::filesystem::path& ScratchFolder() {
    // Set on the first call and kept, so that call must come after SetUp has made the folder.
    static const std::filesystem::path scratch = BaseFolder() / "scratch";
    return scratch;
}

bool Convert(const std::string& arguments, const std::filesystem::path& path) {
    // The format prefix, when the arguments end with one, belongs to the output name.
    std::string args = arguments;
    std::string prefix;
    if (!args.empty() && args.back() == ':') {
        // The prefix needs a blank in front of it: "-type Palette BMP3:" is split into "-type
        // Palette" and "BMP3:", and the latter goes directly before the path. Without a prefix the
        // file's extension decides the format.
        const size_t space = args.rfind(' ');
        prefix = args.substr(space + 1);
        args.erase(space);
    }
    return TestSupport::RunCommand("convert " + args + " '" + prefix + path.string() + "' 2>&1")
        .has_value();
}

} // namespace DrawTestData
