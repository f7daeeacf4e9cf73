// Writes the three tables of a trail data set from the input (which index fields exist, their
// values, the way points, the content rows as base64 of input bytes or as any text) and reads
// them as the trail pages do: every trail's line, picture and way points, the selected trail's
// distances, and a paint of every trail through the topic layer with clicks on the result. No
// point handed out may be anything but finite, and no line or picture may hold more than the
// content table's bytes.

#include "FuzzPages.h"
#include "QdbFileStoreWriter.h"
#include "TrailTablesWriter.h"
#include "tables/DatabaseCodeword.h"
#include "tables/QdbBase64Stream.h"
#include "topics/trails/LineDataManager.h"
#include "topics/trails/TrailPainter.h"
#include "topics/trails/WayPoints.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Folder() {
    return FuzzPages::Folder("fuzz_trail_tables");
}

// The page the layer and the painter draw for: the source, the manager and the selection.
class Page : public TopInfoPage, public Wanderweg::TrailPage {
public:
    Page() : source("FUZZ1"), manager("FUZZ") {}
    TopInfoDataSource* GetDataSource() const override {
        return const_cast<TopInfoDataSource_QDB32*>(&source);
    }
    const std::string& GetSelectedKey() const override { return selected; }
    std::string GetCategoryPrefix() const override { return {}; }
    void SelectKey(const std::string& key) override { selected = key; }
    void ShowFramePage() override {}
    Wanderweg::LineDataManager* GetLineDataManager() override { return &manager; }
    Wanderweg::TrailAnimation* GetAnimationPainter() override { return nullptr; }
    TopInfoPage* GetTopicFrame() override { return this; }

    TopInfoDataSource_QDB32 source;
    Wanderweg::LineDataManager manager;
    std::string selected;
};

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::string Value(FuzzedDataProvider& in) {
    return std::to_string(in.ConsumeIntegral<int32_t>());
}

// Writes the tables; answers the trail keys.
std::vector<std::string> WriteTables(FuzzedDataProvider& in) {
    const uint8_t present = in.ConsumeIntegral<uint8_t>();
    // INDEX, NAME, RE_WERT and HO_WERT always; FIRSTREC ... PIC_LEN by the bits.
    const std::vector<QdbWriter::FieldSpec> all = QdbWriter::TrailTablesWriter::IndexFields();
    std::vector<QdbWriter::FieldSpec> fields(all.begin(), all.begin() + 4);
    for (size_t i = 4; i < all.size(); ++i)
        if (present >> (i - 4) & 1)
            fields.push_back(all[i]);
    QdbWriter::TrailTablesWriter tables(fields);
    const int rows = in.ConsumeIntegralInRange(0, 40);
    for (int r = 0; r < rows; ++r) {
        if (in.ConsumeBool()) {
            const std::vector<uint8_t> bytes = in.ConsumeBytes<uint8_t>(57);
            tables.AddContentRow(QdbWriter::EncodeBase64(bytes.data(), bytes.size()));
        } else {
            tables.AddContentRow(in.ConsumeRandomLengthString(80));
        }
    }
    std::vector<std::string> keys;
    const int trails = in.ConsumeIntegralInRange(0, 6);
    for (int t = 0; t < trails; ++t) {
        keys.push_back(in.ConsumeRandomLengthString(6));
        std::vector<std::string> values{keys.back(), in.ConsumeRandomLengthString(10), "0", "0"};
        while (values.size() < fields.size())
            values.push_back(Value(in));
        tables.AddTrail(values);
    }
    const int wayPoints = in.ConsumeIntegralInRange(0, 12);
    for (int w = 0; w < wayPoints; ++w) {
        const std::string key = !keys.empty() && in.ConsumeBool()
                                    ? keys[in.ConsumeIntegralInRange<size_t>(0, keys.size() - 1)]
                                    : in.ConsumeRandomLengthString(6);
        tables.AddWayPoint(key, Value(in), in.ConsumeRandomLengthString(12));
    }
    const bool sorted = in.ConsumeBool();
    if (!tables.Write(Folder() / "DATEN", "FUZZ", DatabaseCodeword(), sorted))
        std::abort();
    return keys;
}

void ReadTables(const std::vector<std::string>& keys) {
    std::error_code ec;
    const auto contentBytes = fs::file_size(Folder() / "DATEN" / "FUZZ3.QDB", ec);
    Page page;
    Wanderweg::WayPoints wayPoints("FUZZ");
    for (const std::string& key : keys) {
        if (const Wanderweg::LineData* line = page.manager.GetLineData(key)) {
            Check(uint64_t(line->GetPointCount()) * 16 <= contentBytes);
            Coord c{};
            for (unsigned i = 0; i <= line->GetPointCount(); ++i)
                if (line->GetPoint(i, c))
                    Check(std::isfinite(c.x) && std::isfinite(c.y));
            Wanderweg::SelectedLineData selected;
            selected.Assign(line);
            Check(selected.Distances().size() == line->GetPointCount());
        }
        if (QdbBase64Stream* picture = page.manager.GetPictureStream(key)) {
            Check(uint64_t(picture->Size()) <= contentBytes);
            std::vector<uint8_t> bytes(size_t(picture->Size()));
            Check(picture->Read(bytes.data(), int64_t(bytes.size())) <= picture->Size());
        }
        wayPoints.Select(key);
        for (int32_t k = 0; wayPoints.GoTo(k); ++k) {
            wayPoints.GetPointNum();
            wayPoints.GetName();
        }
    }

    Wanderweg::CatPainter painter(&page);
    TopInfoClickableLayer layer(&page);
    layer.RegisterPainter("", &painter);
    layer.SetShowMode(3);
    if (!keys.empty())
        page.SelectKey(keys.front());
    QImage image(200, 150, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        FuzzPages::ImageEvent event(image);
        layer.OnPaint(event);
    }
    for (int y = 0; y < 150; y += 7)
        for (int x = 0; x < 200; x += 7)
            layer.Click(x, y);
    page.manager.KeepOnly(page.selected);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzPages::Start(argc, argv, Folder(), false);
    // What stays for the run (the pooled content dataset, the page cache) is set up here once,
    // before the leak checks of the inputs.
    const uint8_t warmUp[] = {0x1F, 3, 0x41, 0x42, 2, 1, 0, 0, 0, 7};
    FuzzedDataProvider in(warmUp, sizeof warmUp);
    ReadTables(WriteTables(in));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const std::vector<std::string> keys = WriteTables(in);
    ReadTables(keys);
    return 0;
}
