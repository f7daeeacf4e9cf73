// The table reader against tables from the independent writer, and against damaged files.

#include "BmpFiles.h"
#include "QdbTableWriter.h"
#include "tables/QDBFile.h"
#include "tables/QDBRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <random>

using namespace QDB;
using QdbWriter::FieldSpec;
using QdbWriter::QdbTableWriter;
using QdbWriter::WriteOptions;

namespace {

// Writes a finished file image and hands back its path. The default name is the same for each
// call, so a second call in one directory replaces the first file; a test that still uses an
// earlier file passes another name, as the one with "s.qdb" does.
std::filesystem::path WriteBytes(const TestSupport::TempDir& dir, const std::vector<uint8_t>& bytes,
                                 const std::string& name = "t.qdb") {
    const auto path = dir.Path() / name;
    // The stream is a temporary: it is flushed and closed at the end of this statement, so the
    // bytes are on disk before a reader opens the path.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path;
}

// Overwrites four bytes in place, lowest byte first, as the header and page numbers are stored:
// 0x7FFFFFF0 becomes F0 FF FF 7F. The vector does not grow, so at + 4 must not exceed its size.
void PutLE32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Reads a field of the cursor's current record as text. GetText writes into a buffer of the
// capacity the field itself reports, and the result ends at the first zero byte, so a value with a
// zero inside would come back shortened.
std::string Text(const QDBRecords& cursor, const RowField* field) {
    std::vector<char> buffer(field->GetTextCapacity());
    EXPECT_EQ(field->GetText(cursor, buffer.data()), TALVORA_S_OK);
    return buffer.data();
}

// True if the whole record buffer is zero, which is what the cursor shows when it stands on no
// record. Real records in these tests have a non-zero first byte, so the two cannot be confused.
bool IsZero(const QDBRecords& cursor) {
    const uint8_t* b = cursor.GetBuffer();
    return std::all_of(b, b + cursor.File().GetRecordLength(), [](uint8_t x) { return x == 0; });
}

// Builds a table of 8-byte records: 6 bytes of text and a 4-digit number, which is stored in 2
// bytes. NR counts the names from 1 in the order given, not in the sorted order of the table.
QdbTableWriter NameTable(std::initializer_list<const char*> names) {
    QdbTableWriter writer({{"NAME", QdbWriter::Text, 6}, {"NR", QdbWriter::Number, 4}});
    int nr = 0;
    for (const char* name : names)
        writer.AddRecord({name, std::to_string(++nr)});
    return writer;
}

} // namespace

TEST(QdbFile, OpensHeaderAndFieldKinds) {
    TestSupport::TempDir dir;
    // Each row: declared type, width and decimals; the kind and stored size that follow.
    struct Case {
        FieldSpec spec;
        char letter;
        uint32_t size;
    };
    // A number without decimals is stored as a binary integer, in 2 bytes up to 4 digits and in 4
    // bytes for 5 to 9. With 10 digits, or with decimals, it is kept as text of the declared
    // width. A Byte field takes one byte whatever width it declares, here 30.
    const std::vector<Case> cases = {
        {{"N4", QdbWriter::Number, 4, 0}, 'd', 2},  {{"N5", QdbWriter::Number, 5, 0}, 'd', 4},
        {{"N9", QdbWriter::Number, 9, 0}, 'd', 4},  {{"N10", QdbWriter::Number, 10, 0}, 'f', 10},
        {{"N42", QdbWriter::Number, 4, 2}, 'f', 4}, {{"T7", QdbWriter::Text, 7, 0}, 's', 7},
        {{"B", QdbWriter::Byte, 30, 0}, 'd', 1},
    };
    std::vector<FieldSpec> specs;
    for (const Case& c : cases)
        specs.push_back(c.spec);
    QdbTableWriter writer(specs);
    writer.AddRecord({"1", "2", "3", "4.5", "1.25", "x", "7"});
    QDBFile file(WriteBytes(dir, writer.Build({"Lindgras"})), "Lindgras");
    ASSERT_TRUE(file.IsOpen());
    ASSERT_EQ(file.GetFieldCount(), static_cast<int>(cases.size()));
    // Fields lie one after another without gaps: the sizes 2, 4, 4, 10, 4, 7 and 1 give the
    // offsets 0, 2, 6, 10, 20, 24 and 31, and a record length of 32.
    uint32_t offset = 0;
    for (size_t i = 0; i < cases.size(); ++i) {
        const RowField* f = file.GetField(static_cast<int>(i) + 1);
        SCOPED_TRACE(cases[i].spec.name);
        EXPECT_EQ(f->GetName(), cases[i].spec.name);
        EXPECT_EQ(f->GetType(), cases[i].letter);
        EXPECT_EQ(f->GetSize(), cases[i].size);
        EXPECT_EQ(f->GetOffset(), offset);
        offset += cases[i].size;
    }
    EXPECT_EQ(file.GetRecordLength(), offset);
    EXPECT_EQ(file.GetRecordCount(), 1);
    // Field numbers start at 1, so with seven fields both 0 and 8 are outside and give null.
    EXPECT_EQ(file.GetField(0), nullptr);
    EXPECT_EQ(file.GetField(8), nullptr);
    EXPECT_EQ(file.FindField("T7"), file.GetField(6));
    EXPECT_EQ(file.FindField("t7"), nullptr); // byte for byte
}

TEST(QdbFile, DamagedFilesDoNotOpen) {
    TestSupport::TempDir dir;
    QdbTableWriter writer = NameTable({"A", "B", "C"});
    // Built with an empty codeword, so the header and page numbers can be read and patched
    // directly in the bytes.
    const std::vector<uint8_t> good = writer.Build({"", 2});
    // The header holds the magic at 0, the root page's offset at 4, the field count at 8 and the
    // size of the field table at 12; the table itself starts at 16.
    const uint32_t root = good[4] | good[5] << 8 | good[6] << 16 | good[7] << 24;
    // Two bytes are enough here: the descriptors of NAME and NR take 10 and 8 bytes, so the size
    // is 18.
    const uint32_t tableSize = good[12] | good[13] << 8;
    // The undamaged bytes must open first, or the failures below would prove nothing about the
    // damage.
    ASSERT_TRUE(QDBFile(WriteBytes(dir, good), "").IsOpen());

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Page offsets used here: the record count at 4, 255 child offsets from 8, 255 subtree counts
    // from 1028, and room for 254 records from 2048. With 8-byte records a page takes 2048 + 254 *
    // 8 = 4080 bytes, so a count taken from size / 2048 claims nearly twice what the pages can
    // hold. The field type is at 16 + 5 + 2: after the header, "NAME" with its terminator, and two
    // more bytes.
    const std::vector<Case> cases = {
        {"wrong magic", [](auto& b) { b[3] = 0x1B; }},
        {"zero root", [](auto& b) { PutLE32(b, 4, 0); }},
        {"zero field count", [](auto& b) { PutLE32(b, 8, 0); }},
        {"zero table size", [](auto& b) { PutLE32(b, 12, 0); }},
        {"field table past the end", [](auto& b) { PutLE32(b, 12, 0x7FFFFFF0); }},
        {"more fields than the table holds", [](auto& b) { PutLE32(b, 8, 3); }},
        {"descriptor cut by the table size", [=](auto& b) { PutLE32(b, 12, tableSize - 1); }},
        {"unknown field type", [](auto& b) { b[16 + 5 + 2] = 9; }},
        {"root past the end", [=](auto& b) { PutLE32(b, 4, uint32_t(b.size()) - 100); }},
        {"root page claims 255 records", [=](auto& b) { PutLE32(b, root + 4, 255); }},
        {"root page claims more records than the file's pages hold",
         [=](auto& b) { PutLE32(b, root + 1028, uint32_t(b.size() / 2048 * 254)); }},
        {"subtree counts above 32 bits",
         [=](auto& b) {
             // The first two counts add up to 0x1FFFFFFFE. A sum kept in 32 bits would lose the
             // top bit, so the total has to be formed in a wider type before it is checked.
             PutLE32(b, root + 1028, 0xFFFFFFFF);
             PutLE32(b, root + 1032, 0xFFFFFFFF);
         }},
        {"truncated", [](auto& b) { b.resize(b.size() - 1); }},
        {"shorter than the header", [](auto& b) { b.resize(10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case keeps the damages from adding up.
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        QDBFile file(WriteBytes(dir, bytes), "");
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetFieldCount(), 0);
        // A file that did not open still answers calls: it has no fields and gives no page, even
        // for the offset that was valid before the damage.
        EXPECT_EQ(file.GetPage(root), nullptr);
    }
    EXPECT_FALSE(QDBFile(dir.Path() / "missing.qdb", "").IsOpen());
}

namespace {
// A plain table of `fields` text fields of 255 bytes with empty names and an empty root page for
// the record length their sum leaves in 32 bits; the field table is written in pieces.
std::filesystem::path WriteWideTable(const TestSupport::TempDir& dir, uint32_t fields) {
    // An empty name leaves only its terminator, so a descriptor shrinks to 6 bytes: the
    // terminator, two zero bytes, the type, the width 255 and the decimals.
    const uint8_t descriptor[6] = {0, 0, 0, QdbWriter::Text, 255, 0};
    const uint32_t tableSize = fields * 6;
    // Multiplied in 64 bits and then cut to 32 on purpose: this is the length a reader would get
    // if its sum wrapped. The root page below is sized for it, so a missing page cannot be the
    // reason the file is refused.
    const uint32_t wrappedLength = static_cast<uint32_t>(uint64_t(fields) * 255);
    std::vector<uint8_t> header(16, 0);
    std::memcpy(header.data(), "QDB\x1a", 4);
    // The root page follows directly after the field table.
    PutLE32(header, 4, 16 + tableSize);
    PutLE32(header, 8, fields);
    PutLE32(header, 12, tableSize);
    const auto path = dir.Path() / "wide.qdb";
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header.data()), 16);
    std::vector<uint8_t> piece;
    // A block of 2^20 descriptors, 6 MiB, is built once and written repeatedly, so the whole field
    // table of about 100 MB is never held in memory.
    for (uint32_t i = 0; i < (1u << 20); ++i)
        piece.insert(piece.end(), std::begin(descriptor), std::end(descriptor));
    // For 16843010 fields this makes 16 full blocks and a last one of 65794 descriptors.
    for (uint32_t left = fields; left > 0;) {
        const uint32_t n = std::min<uint32_t>(left, 1u << 20);
        out.write(reinterpret_cast<const char*>(piece.data()), std::streamsize(n) * 6);
        left -= n;
    }
    const std::vector<uint8_t> root(2048 + 254 * size_t(wrappedLength), 0);
    out.write(reinterpret_cast<const char*>(root.data()), std::streamsize(root.size()));
    return path;
}
} // namespace

// Record lengths the reader cannot work with: none at all, and one whose sum runs past 32 bits
// (2^32 / 255 + 1 fields of 255 bytes) and would leave a small length with fields far outside it.
TEST(QdbFile, RecordLengthsOutsideTheFormatDoNotOpen) {
    TestSupport::TempDir dir;
    QdbTableWriter empty({{"E", QdbWriter::Text, 0}});
    empty.AddRecord({""});
    empty.AddRecord({""});
    // 2^32 / 255 is 16843009 rounded down, and one more field gives 16843010 * 255 = 4294967550,
    // which is 254 after wrapping past 2^32.
    const uint32_t wideFields = uint32_t((uint64_t(1) << 32) / 255 + 1);
    ASSERT_LT(uint32_t(uint64_t(wideFields) * 255), 255u); // the sum wraps to a small length
    const std::vector<std::pair<const char*, std::filesystem::path>> cases = {
        {"only field 0 bytes wide", WriteBytes(dir, empty.Build({""}))},
        {"record length past 32 bits", WriteWideTable(dir, wideFields)},
    };
    for (const auto& [what, path] : cases) {
        SCOPED_TRACE(what);
        QDBFile file(path, "");
        EXPECT_FALSE(file.IsOpen());
        EXPECT_EQ(file.GetFieldCount(), 0);
        // The length is reported as 0 and not as the wrapped 254, so no caller can size a buffer
        // from it.
        EXPECT_EQ(file.GetRecordLength(), 0u);
    }
}

TEST(QdbFile, EmptyCodewordReadsTheFileAsStored) {
    TestSupport::TempDir dir;
    const std::vector<uint8_t> plain = NameTable({"Alpha"}).Build({""});
    // The same record under a codeword: its name must no longer appear in the bytes, which shows
    // that the plain file above is readable for want of a codeword and not by the layout.
    const std::vector<uint8_t> scrambled = NameTable({"Alpha"}).Build({"Lindgras"});
    const auto contains = [](const std::vector<uint8_t>& b, std::string_view s) {
        return std::search(b.begin(), b.end(), s.begin(), s.end()) != b.end();
    };
    EXPECT_TRUE(contains(plain, "Alpha"));
    EXPECT_FALSE(contains(scrambled, "Alpha"));
    auto file = std::make_shared<QDBFile>(WriteBytes(dir, plain), "");
    QDBRecords cursor(file);
    cursor.SetRecNo(1);
    EXPECT_EQ(Text(cursor, file->FindField("NAME")), "Alpha");
    // The wrong codeword descrambles into garbage and the field table no longer parses.
    EXPECT_FALSE(QDBFile(WriteBytes(dir, scrambled, "s.qdb"), "Lindgrat").IsOpen());
}

TEST(QdbFields, ValuesOfEachKind) {
    TestSupport::TempDir dir;
    QdbTableWriter writer({{"S", QdbWriter::Text, 6},
                           {"F", QdbWriter::Number, 8, 2},
                           {"I2", QdbWriter::Number, 4},
                           {"I4", QdbWriter::Number, 9},
                           {"B", QdbWriter::Byte, 3}});
    // Raw records: text padded with blanks / filling the width; number texts; integers.
    auto raw = [](std::string s, std::string f, std::vector<uint8_t> ints) {
        std::vector<uint8_t> r(s.begin(), s.end());
        r.resize(6, 0);
        r.insert(r.end(), f.begin(), f.end());
        r.resize(14, 0);
        r.insert(r.end(), ints.begin(), ints.end());
        return r;
    };
    // Integers are stored highest byte first: 01 00 reads as 256, four FF bytes as 4294967295 and
    // FE as 254. This record stays first in the sorted table because the blank after "ab" is below
    // the 'c' of the next one.
    writer.AddRawRecord(raw("ab  ", "12.5    ", {0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}));
    writer.AddRawRecord(raw("abcdef", "        ", {0, 0, 0, 0, 0, 0, 0}));
    auto file = std::make_shared<QDBFile>(WriteBytes(dir, writer.Build({"x"})), "x");
    ASSERT_TRUE(file->IsOpen());
    QDBRecords cursor(file);
    const RowField* s = file->GetField(1);
    const RowField* f = file->GetField(2);
    const RowField* i2 = file->GetField(3);
    const RowField* i4 = file->GetField(4);
    const RowField* b = file->GetField(5);

    cursor.SetRecNo(1);
    EXPECT_EQ(Text(cursor, s), "ab  "); // trailing blanks stay
    double d = 0;
    EXPECT_EQ(f->GetDouble(cursor, d), TALVORA_S_OK);
    EXPECT_EQ(d, 12.5);
    EXPECT_EQ(Text(cursor, i2), "256");
    EXPECT_EQ(Text(cursor, i4), "4294967295");
    EXPECT_EQ(i4->GetDouble(cursor, d), TALVORA_S_OK);
    EXPECT_EQ(d, 4294967295.0); // unsigned
    int32_t n = 0;
    EXPECT_EQ(b->GetNative(cursor, &n), TALVORA_S_OK);
    // One byte is read as unsigned, so FE is 254 and not -2.
    EXPECT_EQ(n, 254);
    // GetInteger serves binary integers only and fails even for number text; GetDouble takes both
    // of these but fails for plain text.
    EXPECT_EQ(s->GetInteger(cursor, n), TALVORA_E_FAIL);
    EXPECT_EQ(s->GetDouble(cursor, d), TALVORA_E_FAIL);
    EXPECT_EQ(f->GetInteger(cursor, n), TALVORA_E_FAIL);

    cursor.SetRecNo(2);
    EXPECT_EQ(Text(cursor, s), "abcdef");               // the full width, no terminator stored
    EXPECT_EQ(f->GetDouble(cursor, d), TALVORA_E_FAIL); // blank number text

    // The bound field reads through the cursor, so it shows record 2, where the cursor stands now.
    // Its text works for integer fields too.
    AnsiStringField bound(cursor, "S");
    EXPECT_EQ(bound.GetText(), "abcdef");
    AnsiStringField number(cursor, "I4");
    EXPECT_EQ(number.GetText(), "0");
    AnsiStringField missing;
    // Binding to a name the table lacks reports false and leaves a field that reads as empty text.
    EXPECT_FALSE(missing.Bind(cursor, "NONE"));
    EXPECT_EQ(missing.GetText(), "");
}

namespace {
// A random table and the same records in a sorted array, the oracle of every positioning.
struct OracleTable {
    std::shared_ptr<QDBFile> file;
    std::vector<std::vector<uint8_t>> sorted;
};

// Builds a table and its oracle from the same writer, so both hold the same records in the same
// order. The generator is passed by reference and runs on from case to case, so adding or moving a
// case changes the data of those after it.
OracleTable MakeOracleTable(const TestSupport::TempDir& dir, std::mt19937& random, size_t count,
                            uint32_t perPage, const std::string& codeword, uint32_t seed) {
    // Keys of 3 letters from a small alphabet give many duplicates and shared prefixes; the
    // second field records the insertion order.
    QdbTableWriter writer({{"KEY", QdbWriter::Text, 3}, {"ORDER", QdbWriter::Number, 9}});
    // Four letters and up to three places allow 4 + 16 + 64 = 84 different keys, so larger tables
    // are full of duplicates. ORDER makes each record unique, and comparing whole records then
    // shows whether the right one of several equal keys was found.
    std::uniform_int_distribution<int> letter('a', 'd');
    for (size_t i = 0; i < count; ++i) {
        std::string key;
        const int length = std::uniform_int_distribution<int>(1, 3)(random);
        for (int k = 0; k < length; ++k)
            key.push_back(static_cast<char>(letter(random)));
        writer.AddRecord({key, std::to_string(i)});
    }
    OracleTable t;
    t.sorted = writer.SortedRecords();
    // Cases with equal seeds share a file name. That works because the table and cursor of one
    // case end with its turn of the loop, before the next case writes its file.
    const auto path = dir.Path() / ("oracle" + std::to_string(seed) + ".qdb");
    EXPECT_TRUE(writer.Write(path, {codeword, perPage, seed}));
    t.file = std::make_shared<QDBFile>(path, codeword);
    return t;
}

// Orders a record against a key by their common leading bytes, taken as unsigned. The key "ab"
// equals each record that starts with "ab", an empty key equals every record, and bytes of the key
// beyond the record do not count.
int CompareLeading(const std::vector<uint8_t>& record, const std::string& key) {
    const size_t n = std::min(record.size(), key.size());
    return n == 0 ? 0 : std::memcmp(record.data(), key.data(), n);
}
} // namespace

TEST(QdbRecords, AgreesWithASortedArray) {
    TestSupport::TempDir dir;
    // A fixed seed, so that a failure can be repeated.
    std::mt19937 random(20261217);
    struct Case {
        size_t count;
        uint32_t perPage;
        std::string codeword;
        uint32_t seed;
    };
    // The cases range from an empty table and one record a page, which gives the deepest trees, to
    // full pages of 254 records.
    const std::vector<Case> cases = {
        {0, 3, "", 0},    {1, 1, "L", 0},          {40, 1, "Lindgras", 0},     {300, 2, "", 7},
        {500, 3, "L", 8}, {700, 4, "Lindgras", 9}, {1000, 254, "Lindgras", 0}, {2000, 5, "", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " records, " << c.perPage << " a page, "
                                        << "codeword '" << c.codeword << "', seed " << c.seed);
        OracleTable t = MakeOracleTable(dir, random, c.count, c.perPage, c.codeword, c.seed);
        ASSERT_TRUE(t.file->IsOpen());
        const int32_t n = static_cast<int32_t>(t.sorted.size());
        ASSERT_EQ(t.file->GetRecordCount(), n);
        const uint32_t length = t.file->GetRecordLength();
        QDBRecords cursor(t.file);
        const auto current = [&] {
            return std::vector<uint8_t>(cursor.GetBuffer(), cursor.GetBuffer() + length);
        };

        // Forward, backward and random walks by number.
        for (int32_t i = 1; i <= n; ++i) {
            cursor.SetRecNo(i);
            ASSERT_EQ(current(), t.sorted[i - 1]) << "record " << i;
        }
        for (int32_t i = n; i >= 1; --i) {
            cursor.SetRecNo(i);
            ASSERT_EQ(current(), t.sorted[i - 1]) << "record " << i;
        }
        // The test of n also guards the distribution, whose range 1 to n must not be empty.
        for (int k = 0; k < 200 && n > 0; ++k) {
            const int32_t i = std::uniform_int_distribution<int32_t>(1, n)(random);
            cursor.SetRecNo(i);
            ASSERT_EQ(current(), t.sorted[i - 1]) << "record " << i;
        }
        // Outside numbers are kept as given, not moved to the nearest end, and the buffer is
        // cleared so that no earlier record shows through.
        for (int32_t outside : {0, n + 1, -1}) {
            cursor.SetRecNo(outside);
            EXPECT_TRUE(IsZero(cursor));
            EXPECT_EQ(cursor.GetRecNo(), outside);
        }
        // The loop left the cursor at -1; the end of the table is the number just after the last
        // record.
        cursor.SetRecNo(n + 1);
        EXPECT_TRUE(cursor.IsEOF());

        // Every key of up to 3 letters, searched with each length up to 4 bytes.
        const std::string alphabet = "abcde";
        std::vector<std::string> keys = {""};
        for (char a : alphabet) {
            keys.push_back(std::string(1, a));
            for (char b : alphabet) {
                keys.push_back(std::string{a, b});
                keys.push_back(std::string{a, b, 'b'});
                // Two zeros reach past the 3-byte KEY: the first is its padding, the second the
                // high byte of ORDER, which is 0 for these small numbers. The key therefore
                // matches only records whose KEY is exactly these two letters, and shows that a
                // search can run across fields.
                keys.push_back(std::string{a, b, '\0', '\0'});
            }
        }
        // Above every record, so all three searches must fail.
        keys.push_back(std::string("\xff\xff"));
        for (const std::string& key : keys) {
            // A plain scan gives the expected answers: lower is the first record not below the
            // key, upper the first one above it. For the records aa, ab, abc, b and the key "ab"
            // they are numbers 2 and 4. If there is no such record, the number becomes n + 1.
            const auto lower = std::find_if(t.sorted.begin(), t.sorted.end(), [&](const auto& r) {
                return CompareLeading(r, key) >= 0;
            });
            const auto upper = std::find_if(t.sorted.begin(), t.sorted.end(), [&](const auto& r) {
                return CompareLeading(r, key) > 0;
            });
            const int32_t lowerNo = static_cast<int32_t>(lower - t.sorted.begin()) + 1;
            const int32_t upperNo = static_cast<int32_t>(upper - t.sorted.begin()) + 1;
            const bool exact = lower != t.sorted.end() && CompareLeading(*lower, key) == 0;
            SCOPED_TRACE("key '" + key + "'");

            // An exact search lands on the first of several equal records; a miss moves the cursor
            // to n + 1 and clears its buffer.
            EXPECT_EQ(cursor.FindKey(key.data(), key.size(), false), exact);
            EXPECT_EQ(cursor.GetRecNo(), exact ? lowerNo : n + 1);
            if (exact) {
                EXPECT_EQ(current(), *lower);
            } else {
                EXPECT_TRUE(IsZero(cursor));
            }

            const bool any = lower != t.sorted.end();
            // With the last argument true, a missing key is answered by the next record above it,
            // and the search fails only when there is none.
            EXPECT_EQ(cursor.FindKey(key.data(), key.size(), true), any);
            EXPECT_EQ(cursor.GetRecNo(), any ? lowerNo : n + 1);
            if (any) {
                EXPECT_EQ(current(), *lower);
            }

            // FindPrefixEnd, unlike FindKey, leaves the cursor and its buffer alone when it fails.
            // Starting from a known record makes that visible. In the empty table number 1 is
            // itself outside, and the zero buffer has to stay.
            cursor.SetRecNo(1);
            const std::vector<uint8_t> before = current();
            const bool above = upper != t.sorted.end();
            EXPECT_EQ(cursor.FindPrefixEnd(key.data(), key.size()), above);
            EXPECT_EQ(cursor.GetRecNo(), above ? upperNo : 1);
            EXPECT_EQ(current(), above ? *upper : before);
        }
    }
}

TEST(QdbRecords, KeyLongerThanTheRecordComparesTheRecordOnly) {
    TestSupport::TempDir dir;
    QdbTableWriter writer({{"K", QdbWriter::Text, 2}});
    for (const char* k : {"aa", "ab", "ac"})
        writer.AddRecord({k});
    auto file = std::make_shared<QDBFile>(WriteBytes(dir, writer.Build({""})), "");
    QDBRecords cursor(file);
    // Records are 2 bytes long, so only "ab" of the key takes part. Were the rest counted, the key
    // would lie above record 2 and the exact search would miss.
    EXPECT_TRUE(cursor.FindKey("abzzzz", 6, false));
    EXPECT_EQ(cursor.GetRecNo(), 2);
}

// Both damaged trees still open, since the root page looks valid in itself; the faults show only
// when a search follows a child. The calls have to end and keep their numbers within the table,
// while the records they find are mostly left open.
TEST(QdbRecords, CyclicAndInconsistentTreesEndTheWalk) {
    TestSupport::TempDir dir;
    QdbTableWriter writer({{"K", QdbWriter::Text, 2}});
    for (int i = 0; i < 10; ++i)
        writer.AddRecord({std::string{'a', static_cast<char>('a' + i)}});
    std::vector<uint8_t> bytes = writer.Build({"", 2});
    const uint32_t root = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24;
    // Every child of the root points back at the root: a walk would never end.
    std::vector<uint8_t> cyclic = bytes;
    // A root with two records has three children. Their subtree counts stay as they were, so the
    // record count does not change.
    for (int i = 0; i < 3; ++i)
        PutLE32(cyclic, root + 8 + 4 * i, root);
    auto file = std::make_shared<QDBFile>(WriteBytes(dir, cyclic, "cyclic.qdb"), "");
    ASSERT_TRUE(file->IsOpen());
    QDBRecords cursor(file);
    for (int32_t i = 1; i <= file->GetRecordCount(); ++i)
        cursor.SetRecNo(i); // ends, whatever it finds
    cursor.FindKey("ab", 2, false);
    // n + 1 is the number for nothing found, so it is the highest a search may leave.
    EXPECT_LE(cursor.GetRecNo(), file->GetRecordCount() + 1);
    cursor.FindPrefixEnd("a", 1);
    EXPECT_LE(cursor.GetRecNo(), file->GetRecordCount() + 1);

    // A child offset outside the file and counts that promise more than the children hold.
    std::vector<uint8_t> wild = bytes;
    // The first child's offset points outside the file, and the second slot's count is raised to
    // 1000. That claim must stay within what the file's pages could hold, or the file would be
    // refused on opening.
    PutLE32(wild, root + 8, 0xFFFFFF00);
    PutLE32(wild, root + 1028 + 4, 1000);
    auto wildFile = std::make_shared<QDBFile>(WriteBytes(dir, wild, "wild.qdb"), "");
    ASSERT_TRUE(wildFile->IsOpen());
    QDBRecords wildCursor(wildFile);
    // The first record lies in the first child, which cannot be read, so the cursor shows zeros
    // instead of a record.
    wildCursor.SetRecNo(1);
    EXPECT_TRUE(IsZero(wildCursor));
    // The raised count makes this walk ask for many numbers that no page holds.
    for (int32_t i = 1; i <= wildFile->GetRecordCount(); ++i)
        wildCursor.SetRecNo(i);
    // "zz" is above every key, so even the search for the next record above must end with nothing.
    EXPECT_FALSE(wildCursor.FindKey("zz", 2, true));
}
