// Writes the three boundary tables (which fields exist, values as numbers or any text, in key
// order or not) and a file store "VEKTOR" of one file from the input, then paints the boundaries
// at level 3, loads the stored file as the vector page does when it is switched on, paints it and
// asks for hints over the image.

#include "BoundaryTableWriter.h"
#include "FuzzPages.h"
#include "QdbFileStoreWriter.h"
#include "tables/DatabaseCodeword.h"
#include "topics/vector/VectorDataSelectFrame.h"
#include "topics/vector/VectorLinePainter.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path Data() {
    return FuzzPages::Folder("fuzz_vector_data") / "DATEN";
}

// Gauss-Krueger metres and the pixels of a 200 x 150 image, both ways.
class GridEvent : public MapEventInfo {
public:
    GridEvent(QImage& image, QPoint at) : dc_(image) {
        handler = Handler::Paint;
        canvas = &dc_;
        position = Coord{VSK_KIND_CLIENTPIXEL, 0, double(at.x()), double(at.y())};
    }
    QRect GetClientRect() const override { return QRect(0, 0, 200, 150); }
    bool TransformCoords(const Coord& from, Coord& to) const override {
        if (from.kind == VSK_KIND_CLIENTPIXEL)
            to = Coord{VSK_KIND_GK, to.context, 5400000 - from.y * 10, 3500000 + from.x * 10};
        else
            to = Coord{VSK_KIND_CLIENTPIXEL, 0, (from.y - 3500000) / 10, (5400000 - from.x) / 10};
        return true;
    }

private:
    Platform::ImageDeviceContext dc_;
};

// A value near the image's ground or any text.
std::string Value(FuzzedDataProvider& in, double base) {
    if (in.ConsumeBool())
        return in.ConsumeRandomLengthString(14);
    return std::to_string(base + in.ConsumeIntegralInRange(-3000, 3000));
}

void WriteTables(FuzzedDataProvider& in) {
    const std::vector<QdbWriter::FieldSpec> all = QdbWriter::BoundaryFields();
    for (int n = 1; n <= VectorLinePainter::kTables; ++n) {
        const uint8_t present = in.ConsumeIntegral<uint8_t>();
        // KEY always; the others by the bits.
        std::vector<QdbWriter::FieldSpec> fields{all.front()};
        for (size_t i = 1; i < all.size(); ++i)
            if (present >> i & 1)
                fields.push_back(all[i]);
        QdbWriter::BoundaryTableWriter table(fields);
        const int records = in.ConsumeIntegralInRange(0, 30);
        for (int r = 0; r < records; ++r) {
            std::vector<std::string> values{std::to_string(in.ConsumeIntegral<uint32_t>())};
            for (size_t i = 1; i < fields.size(); ++i)
                values.push_back(Value(in, fields[i].name.back() == 'H' ? 5399000 : 3501000));
            table.AddValues(values);
        }
        QdbWriter::WriteOptions options{DatabaseCodeword()};
        options.recordsPerPage = in.ConsumeIntegralInRange<uint32_t>(1, 254);
        if (!table.Write(Data() / ("GRENZ" + std::to_string(n) + ".QDB"), options))
            std::abort();
    }
    const std::string name = in.ConsumeRandomLengthString(20);
    const std::vector<uint8_t> bytes = in.ConsumeRemainingBytes<uint8_t>();
    if (!QdbWriter::WriteFileStore(Data(), "VEKTOR", {{name, bytes}}, {DatabaseCodeword()}))
        std::abort();
}

void Run() {
    QImage image(200, 150, QImage::Format_RGB32);
    {
        VectorLinePainter painter(
            {Data() / "GRENZ1.QDB", Data() / "GRENZ2.QDB", Data() / "GRENZ3.QDB"}, 4500.0);
        painter.SetLevel(3);
        GridEvent event(image, QPoint());
        painter.OnPaint(event);
    }
    TVectorDataSelectFrame frame(nullptr, Data());
    if (QTreeWidgetItem* node = frame.Tree->topLevelItem(0)) {
        frame.SetVisibility(node, TVectorDataSelectFrame::kVisible);
        {
            GridEvent event(image, QPoint());
            frame.Layer().OnPaint(event);
        }
        for (int y = 0; y < 150; y += 10)
            for (int x = 0; x < 200; x += 10) {
                GridEvent at(image, QPoint(x, y));
                QString hint;
                frame.Layer().HintAtEvent(at, hint);
            }
        frame.Tree->setCurrentItem(node);
        frame.TreeDblClick();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzPages::Start(argc, argv, Data().parent_path(), true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    WriteTables(in);
    Run();
    return 0;
}
