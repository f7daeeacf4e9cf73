// The symbol icons of the sample data set all load as symbols, and their names tell them apart.

#include "BmpFiles.h"
#include "SymbolIcons.h"

#include "draw/model/SymbolIcon.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <set>

TEST(SampleIcons, EveryIconLoadsAndShowsANameOfItsOwn) {
    TestSupport::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "SYMBOLE");
    const auto files = SampleData::WriteSymbolIcons(dir.Path());
    EXPECT_GE(files.size(), 24u);
    SymbolIcon::Set::IndexedSet set;
    std::set<std::string> shown;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        const std::string name = Platform::ToAnsi(QString::fromStdString(file.filename()));
        auto icon = SymbolIcon::LoadFromFile(dir.Path() / "SYMBOLE", name);
        ASSERT_NE(icon, nullptr);
        // The bottom-left pixel is the colour drawing leaves out.
        const QImage& picture = icon->GetPicture();
        EXPECT_EQ(picture.pixel(0, picture.height() - 1), qRgb(255, 255, 255));
        EXPECT_EQ(set.Find(name), nullptr);
        EXPECT_TRUE(shown.insert(SymbolIcon::GetDisplayName(icon.get())).second);
        set.Insert(std::move(icon));
    }
}
