// Opens the input as a topic table (DATEN/FUZZ.QDB, read without a codeword so that its
// structure stays visible) and drives the topic page as a user does: the categories and the
// list are filled, every category is chosen, a search is typed, objects are selected, and the
// map layer draws every object (as pictures, and as areas whose vertices the same table holds)
// and is clicked. No list may hold more entries than the table's pages hold records.

#include "FuzzPages.h"
#include "FuzzTyping.h"
#include "tables/TQDBDataSet.h"
#include "topics/topinfo/TopInfoFrame.h"
#include "topics/topinfo/TopInfoLayer.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    return FuzzPages::Folder("fuzz_topic_lists");
}

void Check(bool condition) {
    if (!condition)
        std::abort();
}

void Paint(TTopInfoFrame& frame, int mode) {
    frame.Layer().SetShowMode(mode);
    QImage image(200, 150, QImage::Format_RGB32);
    {
        FuzzPages::ImageEvent event(image);
        frame.Layer().OnPaint(event);
    }
    for (int y = 0; y < 150; y += 13)
        for (int x = 0; x < 200; x += 13)
            frame.Layer().Click(x, y);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzPages::Start(argc, argv, Folder(), true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const FuzzPages::InputScope scope;
    if (std::FILE* f = std::fopen((Folder() / "DATEN" / "FUZZ.QDB").c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // A page holds at most 254 records, and the input holds no more pages than its size allows.
    const uint64_t records = size / 2048 * 254;
    TopInfoDataSource_QDB32 source("FUZZ");
    TTopInfoFrame frame;
    frame.SetDataSource(&source);
    TopInfoBitmapCatPainter pictures(&frame, "Modul_TopInfo_DBrix_01");
    std::unique_ptr<TopInfoAreaCatPainter> areas;
    try {
        areas = std::make_unique<TopInfoAreaCatPainter>(&frame, "FUZZ");
    } catch (const EDataSetError&) {
    }
    frame.Layer().RegisterPainter("", &pictures);
    if (areas)
        frame.Layer().RegisterPainter("1", areas.get());
    Check(uint64_t(frame.cmbCategory->count()) <= records);
    for (int category = -1; category < std::min(frame.cmbCategory->count(), 8); ++category) {
        if (category >= 0)
            frame.cmbCategory->setCurrentIndex(category);
        const int count = frame.lstElements->count();
        Check(uint64_t(count) <= records);
        for (int row = 0; row < std::min(count, 20); row += 3)
            frame.lstElements->setCurrentRow(row);
        if (count > 0)
            frame.SelectKey(frame.GetSelectedKey());
        if (count > 0) {
            const QString name = frame.lstElements->item(count / 2)->text();
            frame.sleSearch->clear();
            FuzzPages::Type(frame.sleSearch, name.left(2));
        }
        Paint(frame, 1);
        Paint(frame, 2);
    }
    Paint(frame, 3);
    return 0;
}
