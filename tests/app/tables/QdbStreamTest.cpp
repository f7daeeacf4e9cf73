// Base64 rows, the stream over them and the file store, checked against coreutils' base64 and
// sha256 of the original bytes.

#include "BmpFiles.h"
#include "QdbFileStoreWriter.h"
#include "QdbTableWriter.h"
#include "platform/StreamIODevice.h"
#include "tables/DataSetPool.h"
#include "tables/DatabaseCodeword.h"
#include "tables/QdbBase64Stream.h"
#include "tables/QdbFileSystem.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

using TestSupport::RandomBytes;

QByteArray Sha256(const void* data, size_t size) {
    return QCryptographicHash::hash(QByteArrayView(static_cast<const char*>(data), qsizetype(size)),
                                    QCryptographicHash::Sha256);
}

std::vector<uint8_t> ReadAll(Platform::TStream& stream, int64_t chunk) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> buffer(static_cast<size_t>(chunk));
    for (int64_t n; (n = stream.Read(buffer.data(), chunk)) > 0;)
        out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    return out;
}

// A content table of single rows as given, for streams over hand-made rows.
std::string WriteRows(const TestSupport::TempDir& dir, const std::vector<std::string>& rows,
                      uint8_t width, const char* field = "CONTENT") {
    QdbWriter::QdbTableWriter writer({{field, QdbWriter::Text, width}});
    for (const std::string& row : rows)
        writer.AddRecord({row});
    const auto path = dir.Path() / "rows.qdb";
    QdbWriter::WriteOptions options{DatabaseCodeword(), 3};
    options.sortByKey = false;
    EXPECT_TRUE(writer.Write(path, options));
    return path.string();
}

} // namespace

TEST(QdbBase64, DecodesOneRow) {
    struct Case {
        std::string row;
        std::vector<uint8_t> bytes;
    };
    const std::vector<Case> cases = {
        {"QUJD", {0x41, 0x42, 0x43}},
        {"QQ==", {0x41, 0x00, 0x00}},                     // padding decodes as zeros
        {"QUJDRA", {0x41, 0x42, 0x43, 0x44, 0x00, 0x00}}, // a short last group is filled
        {"Q", {0x40, 0x00, 0x00}},
        {"", {}},
        {"//+/", {0xFF, 0xFF, 0xBF}},
        {"Q!J D", {0x40, 0x02, 0x40, 0x0C, 0x00, 0x00}}, // foreign characters count as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        uint8_t out[16];
        std::fill(std::begin(out), std::end(out), 0xEE);
        const size_t n = DecodeBase64Chunk(c.row, out);
        EXPECT_EQ(std::vector<uint8_t>(out, out + n), c.bytes);
        EXPECT_EQ(out[n], 0xEE); // nothing beyond
    }
}

TEST(QdbBase64Stream, ReadsRowsWithSeeks) {
    TestSupport::TempDir dir;
    // Rows of 76 characters stand for 57 bytes each; the file of 100 bytes starts at row 2.
    const std::vector<uint8_t> bytes = RandomBytes(200, 5);
    std::vector<std::string> rows = {"AAAA"};
    for (size_t at = 0; at < bytes.size(); at += 57)
        rows.push_back(
            QdbWriter::EncodeBase64(bytes.data() + at, std::min<size_t>(57, bytes.size() - at)));
    TQDBDataSet ds;
    ds.SetPathName(WriteRows(dir, rows, 76));
    ds.SetCodeword(DatabaseCodeword());
    ds.Open();
    QdbBase64Stream stream(&ds, 2, 100, false);
    ASSERT_TRUE(stream.IsReadable());
    EXPECT_EQ(stream.Size(), 100);
    EXPECT_EQ(ReadAll(stream, 7), std::vector<uint8_t>(bytes.begin(), bytes.begin() + 100));

    uint8_t out[20];
    EXPECT_EQ(stream.Seek(60, Platform::SeekOrigin::Begin), 60);
    EXPECT_EQ(stream.Read(out, 10), 10);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 10),
              std::vector<uint8_t>(bytes.begin() + 60, bytes.begin() + 70));
    EXPECT_EQ(ds.RecNo(), 3); // only the second row of the file was read
    EXPECT_EQ(stream.Seek(-5, Platform::SeekOrigin::Current), 65);
    EXPECT_EQ(stream.Seek(10, Platform::SeekOrigin::End), 100);
    EXPECT_EQ(stream.Read(out, 10), 0);
    EXPECT_EQ(stream.Seek(-110, Platform::SeekOrigin::End), 0);
    EXPECT_EQ(stream.Seek(95, Platform::SeekOrigin::Begin), 95);
    EXPECT_EQ(stream.Read(out, 20), 5);
    EXPECT_EQ(stream.Write(out, 5), 0);

    // Another file of the same table: the last 3 rows, 140 bytes from offset 57.
    stream.SetWindow(3, 143);
    EXPECT_EQ(stream.Position(), 0);
    EXPECT_EQ(ReadAll(stream, 64), std::vector<uint8_t>(bytes.begin() + 57, bytes.end()));

    // A file that claims more rows than the table has (rows 4 and 5 exist): only the bytes of
    // existing rows.
    stream.SetWindow(4, 1000);
    EXPECT_EQ(stream.Read(out, 20), 20);
    std::vector<uint8_t> rest(1000);
    EXPECT_EQ(stream.Read(rest.data(), 1000), 2 * 57 - 20);
    EXPECT_EQ(stream.Position(), 2 * 57);
    stream.SetWindow(9, 10);
    EXPECT_EQ(stream.Read(out, 10), 0);
}

TEST(QdbBase64Stream, RowWidthsThatAreNotAMultipleOfFour) {
    TestSupport::TempDir dir;
    // A 6-character field stands for 3 bytes a row, but a full row decodes to 6.
    TQDBDataSet ds;
    ds.SetPathName(WriteRows(dir, {"QUJDRA", "RUZHSA"}, 6));
    ds.SetCodeword(DatabaseCodeword());
    ds.Open();
    QdbBase64Stream stream(&ds, 1, 6, false);
    uint8_t out[6];
    EXPECT_EQ(stream.Read(out, 6), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 6), "ABCEFG");

    // Narrower than one group, or no CONTENT field at all: the stream reads nothing.
    for (const auto& [width, field] :
         std::vector<std::pair<uint8_t, const char*>>{{3, "CONTENT"}, {8, "OTHER"}}) {
        TestSupport::TempDir other;
        TQDBDataSet narrow;
        narrow.SetPathName(WriteRows(other, {"QUJ"}, width, field));
        narrow.SetCodeword(DatabaseCodeword());
        narrow.Open();
        QdbBase64Stream refused(&narrow, 1, 3, false);
        EXPECT_FALSE(refused.IsReadable());
        EXPECT_EQ(refused.Read(out, 3), 0);
    }
}

// A row shorter than the field, or empty, stands for zeros after its own bytes, never for bytes
// of the row read before it.
TEST(QdbBase64Stream, ShortRowsReadAsZeros) {
    TestSupport::TempDir dir;
    TQDBDataSet ds;
    ds.SetPathName(WriteRows(dir, {"QUJDREVG", "QQ", "", "R0hJ"}, 8));
    ds.SetCodeword(DatabaseCodeword());
    ds.Open();
    QdbBase64Stream stream(&ds, 1, 24, false);
    // Six bytes a row.
    const std::string expected = std::string("ABCDEF", 6) + std::string("A\0\0\0\0\0", 6) +
                                 std::string(6, '\0') + std::string("GHI\0\0\0", 6);
    const auto text = [](const std::vector<uint8_t>& bytes) {
        return std::string(bytes.begin(), bytes.end());
    };
    EXPECT_EQ(text(ReadAll(stream, 24)), expected);
    stream.Seek(0, Platform::SeekOrigin::Begin);
    EXPECT_EQ(text(ReadAll(stream, 5)), expected); // rows met in pieces
}

TEST(QdbFileSystem, StoredFilesReadBackExactly) {
    TestSupport::TempDir dir;
    // A picture, an empty file, a file of exactly one row and larger random files.
    QImage picture(37, 23, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7, y * 11, (x ^ y) * 5));
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&pngBuffer, "PNG"));
    std::vector<QdbWriter::StoredFile> files = {
        {"bilder\\karte.png", std::vector<uint8_t>(png.begin(), png.end())},
        {"leer.txt", {}},
        {"eine Zeile.bin", RandomBytes(57, 1)},
        {"index.html", RandomBytes(5000, 2)},
        {"gross.bin", RandomBytes(70001, 3)},
    };
    ASSERT_TRUE(QdbWriter::WriteFileStore(dir.Path(), "INFO", files, {DatabaseCodeword(), 76, 5}));
    QObject owner;
    QdbFileSystem store(dir.Path(), "INFO", &owner);
    ASSERT_EQ(store.GetCount(), static_cast<int32_t>(files.size()));
    EXPECT_EQ(store.OpenFile(0), nullptr);
    EXPECT_EQ(store.OpenFile(store.GetCount() + 1), nullptr);
    EXPECT_EQ(store.GetPathName(0), "");

    // The content rows joined, for coreutils to decode on its own.
    for (int32_t n = 1; n <= store.GetCount(); ++n) {
        const std::string name = store.GetPathName(n);
        const auto original = std::find_if(files.begin(), files.end(),
                                           [&](const auto& f) { return f.pathName == name; });
        ASSERT_NE(original, files.end()) << name;
        SCOPED_TRACE(name);
        std::unique_ptr<QdbBase64Stream> stream = store.OpenFile(n);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->Size(), static_cast<int64_t>(original->bytes.size()));
        const std::vector<uint8_t> read = ReadAll(*stream, 1000);
        EXPECT_EQ(Sha256(read.data(), read.size()),
                  Sha256(original->bytes.data(), original->bytes.size()));

        stream->Seek(0, Platform::SeekOrigin::Begin);
        Platform::StreamIODevice device(*stream);
        const QByteArray all = device.readAll();
        EXPECT_EQ(Sha256(all.data(), size_t(all.size())),
                  Sha256(original->bytes.data(), original->bytes.size()));
        if (name.ends_with(".png")) {
            device.seek(0);
            QImageReader reader(&device, "png");
            const QImage image = reader.read();
            EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), picture);
        }
    }
}

TEST(QdbFileSystem, AgreesWithCoreutilsBase64) {
    TestSupport::TempDir dir;
    const std::vector<uint8_t> bytes = RandomBytes(3000, 9);
    ASSERT_TRUE(QdbWriter::WriteFileStore(dir.Path(), "DOC", {{"a.bin", bytes}},
                                          {DatabaseCodeword(), 60, 4}));
    // The stored rows of the file, read back through a dataset and joined.
    TQDBDataSet rows;
    rows.SetPathName((dir.Path() / "DOC2.QDB").string());
    rows.SetCodeword(DatabaseCodeword());
    rows.Open();
    std::string joined;
    for (rows.First(); !rows.Eof(); rows.Next())
        joined += rows.FieldByName("CONTENT").AsString();
    std::ofstream(dir.Path() / "rows.txt") << joined;
    const std::optional<std::string> decoded =
        TestSupport::RunCommand("base64 -d '" + (dir.Path() / "rows.txt").string() + "'");
    ASSERT_TRUE(decoded);

    QObject owner;
    QdbFileSystem store(dir.Path(), "DOC", &owner);
    std::unique_ptr<QdbBase64Stream> stream = store.OpenFile(1);
    ASSERT_NE(stream, nullptr);
    const std::vector<uint8_t> read = ReadAll(*stream, 4096);
    EXPECT_EQ(std::string(read.begin(), read.end()), decoded->substr(0, bytes.size()));
}

// The first row of an index entry matters only when the file has bytes.
TEST(QdbFileSystem, FirstRowOfAnEmptyFileIsNeverRead) {
    TestSupport::TempDir dir;
    ASSERT_TRUE(QdbWriter::WriteFileStore(dir.Path(), "DOC", {{"a.bin", {'x', 'y', 'z'}}},
                                          {DatabaseCodeword()}));
    struct Case {
        const char* pathName;
        const char* firstRow;
        const char* length;
        std::optional<std::string> bytes; // nothing: no stream
    };
    const std::vector<Case> cases = {
        {"a.bin", "1", "3", "xyz"},           {"leer0.txt", "0", "0", ""},
        {"leer1.txt", "1", "0", ""},          {"leerhoch.txt", "4294967295", "0", ""},
        {"null.bin", "0", "3", std::nullopt}, {"hoch.bin", "4294967295", "3", std::nullopt},
    };
    // The index rewritten with these entries, in this order.
    QdbWriter::QdbTableWriter index({{"PATHNAME", QdbWriter::Text, 60},
                                     {"INDEX", QdbWriter::Number, 9},
                                     {"LENGTH", QdbWriter::Number, 9}});
    for (const Case& c : cases)
        index.AddRecord({c.pathName, c.firstRow, c.length});
    QdbWriter::WriteOptions options{DatabaseCodeword()};
    options.sortByKey = false;
    ASSERT_TRUE(index.Write(dir.Path() / "DOC1.QDB", options));

    QObject owner;
    QdbFileSystem store(dir.Path(), "DOC", &owner);
    ASSERT_EQ(store.GetCount(), static_cast<int32_t>(cases.size()));
    for (int32_t n = 1; n <= store.GetCount(); ++n) {
        const Case& c = cases[size_t(n) - 1];
        SCOPED_TRACE(c.pathName);
        EXPECT_EQ(store.GetPathName(n), c.pathName);
        std::unique_ptr<QdbBase64Stream> stream = store.OpenFile(n);
        ASSERT_EQ(stream != nullptr, c.bytes.has_value());
        if (stream) {
            EXPECT_EQ(stream->Size(), static_cast<int64_t>(c.bytes->size()));
            const std::vector<uint8_t> read = ReadAll(*stream, 16);
            EXPECT_EQ(std::string(read.begin(), read.end()), *c.bytes);
        }
    }
}

TEST(QdbFileSystem, MissingStoreHoldsNoFiles) {
    TestSupport::TempDir dir;
    QObject owner;
    QdbFileSystem store(dir.Path(), "NONE", &owner);
    EXPECT_EQ(store.GetCount(), 0);
    EXPECT_EQ(store.OpenFile(1), nullptr);
    // An index without its content table opens no stream.
    ASSERT_TRUE(
        QdbWriter::WriteFileStore(dir.Path(), "HALF", {{"a", {1, 2, 3}}}, {DatabaseCodeword()}));
    std::filesystem::remove(dir.Path() / "HALF2.QDB");
    QdbFileSystem half(dir.Path(), "HALF", &owner);
    EXPECT_EQ(half.GetCount(), 1);
    EXPECT_EQ(half.OpenFile(1), nullptr);
}

// Rows read in one go are the rows read one by one, from any first row, across pages of every
// level (records sit in inner pages too), to the end or until the reader stops.
TEST(QdbRows, ReadInOneGoAsOneByOne) {
    TestSupport::TempDir dir;
    QdbWriter::QdbTableWriter writer({{"CONTENT", QdbWriter::Text, 12}});
    for (int i = 1; i <= 300; ++i)
        writer.AddRecord({"Zeile " + std::to_string(i)});
    for (const uint32_t seed : {0u, 9u}) {
        SCOPED_TRACE(seed);
        QdbWriter::WriteOptions options{DatabaseCodeword(), 3, seed};
        options.sortByKey = false;
        const auto path = dir.Path() / ("rows" + std::to_string(seed) + ".qdb");
        ASSERT_TRUE(writer.Write(path, options));
        TQDBDataSet ds;
        ds.SetPathName(path.string());
        ds.SetCodeword(DatabaseCodeword());
        ds.Open();
        const auto* field = dynamic_cast<const QDB::StringField*>(&ds.Field(0).FileField());
        ASSERT_NE(field, nullptr);
        for (const int first : {1, 2, 4, 150, 299, 300, 301}) {
            for (const int most : {1, 5, 1000}) {
                std::vector<std::string> got;
                ds.ReadRows(first, [&](const uint8_t* record) {
                    got.emplace_back(field->TextIn(record));
                    return int(got.size()) < most;
                });
                std::vector<std::string> want;
                char text[13];
                for (int row = first; row <= 300 && int(want.size()) < most; ++row) {
                    ASSERT_TRUE(ds.GetFieldData(row, 1, text));
                    want.emplace_back(text);
                }
                EXPECT_EQ(got, want) << "from row " << first << ", at most " << most;
            }
        }
    }
}
