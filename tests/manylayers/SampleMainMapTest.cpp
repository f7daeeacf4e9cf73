// The sample data set's main map is a many-layer map: with the engine and the plug-in of bin/ it
// composes its layers, and its palette shows the same picture without the plug-in.

#include "SampleDataSet.h"

#include "startup/editiondata/EditionData.h"

#include "BmpFiles.h"
#include "engine/vaskview32.h"
#include "platform/DeviceContext.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(SampleMainMap, ComposesItsLayersAsItsPaletteShowsThem) {
    TestSupport::TempDir dir;
    SampleData::BuildSampleDataSet(dir.Path(), {5, true});
    std::string name = AppInit::MapSequenceOf(*AppInit::FindEditionData(5))[2].MapFile;
    std::replace(name.begin(), name.end(), '\\', '/');
    const VSK_MapHandle map = VSK_Open((dir.Path() / "KARTEN" / name).c_str());
    ASSERT_NE(map, 0u);

    ASSERT_EQ(VSK_GetManyLayersCount(map), 5);
    ManyLayerInfo info{};
    ASSERT_TRUE(VSK_GetManyLayerInfo(map, 1, &info));
    EXPECT_STREQ(info.name, "Linien");
    EXPECT_EQ(info.memberCount, 2u);

    int size[2];
    ASSERT_TRUE(VSK_GetSize(map, size));
    const auto draw = [&] {
        QImage target(size[0], size[1], QImage::Format_RGB32);
        Platform::ImageDeviceContext dc(target);
        const RECT dest{0, 0, size[0], size[1]};
        EXPECT_TRUE(VSK_Draw(map, &dc, &dest, nullptr, 0, 0));
        return target;
    };
    // Every pixel read through the palette, as drawing without the plug-in shows it.
    QImage palette(size[0], size[1], QImage::Format_RGB32);
    for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x) {
            BYTE c[4];
            const Coord at{VSK_KIND_MAPPIXEL, map, double(x), double(y)};
            ASSERT_TRUE(VSK_GetDataBytes(map, &at, c, TRUE));
            palette.setPixel(x, y, qRgb(c[2], c[1], c[0]));
        }
    EXPECT_EQ(draw(), palette);

    // Without the terrain only lines and labels stay on white.
    ASSERT_TRUE(VSK_SetManyLayerActivation(map, 4, FALSE));
    const QImage lines = draw();
    int white = 0;
    for (int y = 0; y < size[1]; ++y)
        for (int x = 0; x < size[0]; ++x)
            white += lines.pixel(x, y) == qRgb(255, 255, 255);
    EXPECT_GT(white, size[0] * size[1] / 2);
    VSK_Close(map);
}
