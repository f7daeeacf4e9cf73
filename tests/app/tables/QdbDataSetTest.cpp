// The dataset over a table: range filter, nearest search, navigation, bookmarks, the pool and the
// table model.

#include "BmpFiles.h"
#include "QdbTableWriter.h"
#include "tables/DataSetPool.h"
#include "tables/DataSetTableModel.h"
#include "tables/DatabaseCodeword.h"
#include "tables/TQDBDataSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <limits>

namespace {

// Records ABA, ABC1, ABC2, ABD, B and C with their numbers 1 ... 6 in a second field.
std::string WriteLetters(const TestSupport::TempDir& dir,
                         const std::string& codeword = "Lindgras") {
    QdbWriter::QdbTableWriter writer({{"NAME", QdbWriter::Text, 5},
                                      {"NR", QdbWriter::Number, 4},
                                      {"HOEHE", QdbWriter::Number, 8, 1}});
    int nr = 0;
    for (const char* name : {"ABC2", "B", "ABA", "C", "ABD", "ABC1"}) // written unsorted
        writer.AddRecord({name, std::to_string(++nr), std::to_string(nr * 100) + ".5"});
    const auto path = dir.Path() / "letters.qdb";
    EXPECT_TRUE(writer.Write(path, {codeword, 2}));
    return path.string();
}

std::string WriteNumbers(const TestSupport::TempDir& dir) {
    QdbWriter::QdbTableWriter writer(
        {{"INDEX", QdbWriter::Number, 4}, {"NAME", QdbWriter::Text, 8}});
    for (int i : {10, 20, 30, 40})
        writer.AddRecord({std::to_string(i), "n" + std::to_string(i)});
    const auto path = dir.Path() / "numbers.qdb";
    EXPECT_TRUE(writer.Write(path, {"Lindgras", 2}));
    return path.string();
}

struct Opened {
    TQDBDataSet dataSet;
    explicit Opened(const std::string& path, const std::string& codeword = "Lindgras") {
        dataSet.SetPathName(path);
        dataSet.SetCodeword(codeword);
        dataSet.Open();
    }
    std::string Name() { return dataSet.FieldByName("NAME").AsString(); }
};

} // namespace

TEST(QdbDataSet, OpensWithFieldsAndWalks) {
    TestSupport::TempDir dir;
    Opened t(WriteLetters(dir));
    TQDBDataSet& ds = t.dataSet;
    ASSERT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 6);
    ASSERT_EQ(ds.FieldCount(), 3);
    EXPECT_EQ(ds.Field(0).DataType(), TFieldType::String);
    EXPECT_EQ(ds.Field(0).Size(), 6);
    EXPECT_EQ(ds.Field(1).DataType(), TFieldType::Integer);
    EXPECT_EQ(ds.Field(2).DataType(), TFieldType::Float);
    EXPECT_FALSE(ds.CanModify());

    std::vector<std::string> names;
    for (ds.First(); !ds.Eof(); ds.Next())
        names.push_back(t.Name());
    EXPECT_EQ(names, (std::vector<std::string>{"ABA", "ABC1", "ABC2", "ABD", "B", "C"}));
    EXPECT_EQ(ds.RecNo(), 6);
    ds.Prior();
    EXPECT_EQ(t.Name(), "B");
    EXPECT_EQ(ds.FieldByName("nr").AsInteger(), 2); // names without regard to case
    EXPECT_EQ(ds.FieldByName("HOEHE").AsFloat(), 200.5);
    EXPECT_EQ(ds.FieldByName("HOEHE").AsString(), "200.5");
    EXPECT_EQ(ds.FieldByName("NR").AsString(), "2");
    ds.SetRecNo(7); // outside: ignored
    ds.SetRecNo(0);
    EXPECT_EQ(ds.RecNo(), 5);
    EXPECT_THROW(ds.FieldByName("MISSING"), EDataSetError);
    EXPECT_EQ(ds.FindField("MISSING"), nullptr);

    // The path and codeword of an open dataset stay; closing drops the fields.
    ds.SetPathName("elsewhere.qdb");
    EXPECT_EQ(ds.PathName(), WriteLetters(dir));
    ds.Close();
    EXPECT_EQ(ds.FieldCount(), 0);
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.SetPathName("elsewhere.qdb");
    EXPECT_EQ(ds.PathName(), "elsewhere.qdb");
}

// Field values of records read in place are those of the same records made current, for text,
// integer and number-text fields.
TEST(QdbDataSet, RecordsReadInPlaceGiveTheValuesOfTheCurrentRecord) {
    TestSupport::TempDir dir;
    Opened t(WriteLetters(dir));
    TQDBDataSet& ds = t.dataSet;
    std::vector<std::string> got, want;
    ds.ReadRows(1, [&](const uint8_t* record) {
        for (int f = 0; f < ds.FieldCount(); ++f)
            got.push_back(ds.Field(f).AsString(record) + "|" +
                          std::to_string(ds.Field(f).AsFloat(record)));
        return true;
    });
    for (ds.First(); !ds.Eof(); ds.Next())
        for (int f = 0; f < ds.FieldCount(); ++f)
            want.push_back(ds.Field(f).AsString() + "|" + std::to_string(ds.Field(f).AsFloat()));
    EXPECT_EQ(got.size(), 18u);
    EXPECT_EQ(got, want);
}

// Number texts read as integers are truncated toward zero and held at the ends of the 32-bit
// range; a text that is no number, or NaN, reads as 0.
TEST(QdbDataSet, NumberTextsAsIntegersSaturate) {
    TestSupport::TempDir dir;
    constexpr int32_t Max = std::numeric_limits<int32_t>::max();
    constexpr int32_t Min = std::numeric_limits<int32_t>::min();
    const std::vector<std::pair<std::string, int32_t>> cases = {
        {"7.9", 7},
        {"-7.9", -7},
        {"2147483647", Max},
        {"-2147483648", Min},
        {"2147483648", Max},
        {"-2147483649", Min},
        {"1e300", Max},
        {"-1e300", Min},
        {"inf", Max},
        {"-inf", Min},
        {"nan", 0},
        {"-nan", 0},
        {"", 0},
    };
    QdbWriter::QdbTableWriter writer(
        {{"NR", QdbWriter::Number, 4}, {"WERT", QdbWriter::Number, 12, 2}});
    for (size_t i = 0; i < cases.size(); ++i)
        writer.AddRecord({std::to_string(i), cases[i].first});
    const auto path = dir.Path() / "values.qdb";
    ASSERT_TRUE(writer.Write(path, {"Lindgras"}));
    Opened t(path.string());
    TQDBField& value = t.dataSet.FieldByName("WERT");
    ASSERT_EQ(value.DataType(), TFieldType::Float);
    ASSERT_EQ(t.dataSet.RecordCount(), static_cast<int32_t>(cases.size()));
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(value.AsInteger(), expected);
        t.dataSet.Next();
    }
}

TEST(QdbDataSet, TableThatDoesNotOpenGivesAnEmptyOpenDataSet) {
    TestSupport::TempDir dir;
    for (const auto& [path, codeword] : std::vector<std::pair<std::string, std::string>>{
             {(dir.Path() / "missing.qdb").string(), "Lindgras"}, {WriteLetters(dir), "wrong"}}) {
        Opened t(path, codeword);
        EXPECT_TRUE(t.dataSet.Active());
        EXPECT_EQ(t.dataSet.RecordCount(), 0);
        EXPECT_TRUE(t.dataSet.Eof());
        EXPECT_THROW(t.dataSet.FieldByName("NAME"), EDataSetError);
        EXPECT_FALSE(t.dataSet.FindNearest("A"));
    }
}

TEST(QdbDataSet, FilterFirstRestrictsToTheLeadingText) {
    TestSupport::TempDir dir;
    Opened t(WriteLetters(dir));
    TQDBDataSet& ds = t.dataSet;
    struct Case {
        const char* filter;
        int32_t count;
        const char* first;
    };
    const std::vector<Case> cases = {
        {"ABC", 2, "ABC1"}, {"AB", 4, "ABA"}, {"C", 1, "C"},       {"ABE", 0, ""},
        {"Z", 0, ""},       {"", 6, "ABA"},   {"ABC2", 1, "ABC2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        ds.SetRecNo(4);
        ds.SetFilterFirst(c.filter);
        EXPECT_EQ(ds.RecordCount(), c.count);
        EXPECT_EQ(ds.RecNo(), c.count > 0 ? 1 : 0);
        EXPECT_EQ(ds.FieldByName("NAME").AsString(), c.first);
    }
    ds.SetFilterFirst("ABC");
    ds.Last();
    EXPECT_EQ(t.Name(), "ABC2");
    ds.Next();
    EXPECT_TRUE(ds.Eof());
    EXPECT_EQ(t.Name(), "ABC2");

    // Set before opening, the filter waits until it is set again on the open dataset.
    TQDBDataSet later;
    later.SetPathName(ds.PathName());
    later.SetCodeword("Lindgras");
    later.SetFilterFirst("ABC");
    later.Open();
    EXPECT_EQ(later.RecordCount(), 6);
    later.SetFilterFirst(later.FilterFirst());
    EXPECT_EQ(later.RecordCount(), 2);
}

namespace {
// One page of a hand-made tree over the 1-byte text key NAME: its records, the page index of
// some child slots and the subtree counts some slots claim (other slots: no child, count 0).
struct HandPage {
    std::string records;
    std::vector<std::pair<uint32_t, uint32_t>> children;
    std::vector<std::pair<uint32_t, uint32_t>> counts;
};

// A plain table of these pages, page 0 the root.
std::string WriteHandTree(const TestSupport::TempDir& dir, const std::vector<HandPage>& pages) {
    const auto put = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
    };
    const std::vector<uint8_t> table = {'N', 'A', 'M', 'E', 0, 0, 0, QdbWriter::Text, 1, 0};
    const uint32_t pageSize = 2048 + 254 * 1;
    const auto pageAt = [&](uint32_t index) {
        return static_cast<uint32_t>(16 + table.size() + index * pageSize);
    };
    std::vector<uint8_t> bytes(pageAt(static_cast<uint32_t>(pages.size())), 0);
    std::memcpy(bytes.data(), "QDB\x1a", 4);
    put(bytes, 4, pageAt(0));
    put(bytes, 8, 1);
    put(bytes, 12, static_cast<uint32_t>(table.size()));
    std::copy(table.begin(), table.end(), bytes.begin() + 16);
    for (uint32_t p = 0; p < pages.size(); ++p) {
        const uint32_t at = pageAt(p);
        put(bytes, at + 4, static_cast<uint32_t>(pages[p].records.size()));
        for (const auto& [slot, child] : pages[p].children)
            put(bytes, at + 8 + 4 * slot, pageAt(child));
        for (const auto& [slot, count] : pages[p].counts)
            put(bytes, at + 1028 + 4 * slot, count);
        std::copy(pages[p].records.begin(), pages[p].records.end(), bytes.begin() + at + 2048);
    }
    const auto path = dir.Path() / "hand.qdb";
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}
} // namespace

// Damaged trees whose counts promise more records than they hold, though no more than their
// files could (so wrong numbers stay below the record count): the filter's range is what the
// pages show, or empty, never negative.
TEST(QdbDataSet, FilterFirstOnDamagedTrees) {
    TestSupport::TempDir dir;
    struct Case {
        const char* what;
        std::vector<HandPage> pages;
        int32_t count; // of the range for "B"
    };
    const std::vector<Case> cases = {
        // A key search for B that went round again would count A once more each time.
        {"root is its own child before B", {{"ABC", {{1, 0}}, {{3, 200}}}}, 1},
        // The search for B ends in the child at number 52, the end of the range is number 3.
        {"child counts more than its parent says",
         {{"BC", {{0, 1}}, {{0, 1}, {2, 200}}}, {"AB", {}, {{0, 50}}}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Opened t(WriteHandTree(dir, c.pages), "");
        DataSetTableModel model(t.dataSet);
        t.dataSet.SetFilterFirst("B");
        EXPECT_EQ(t.dataSet.RecordCount(), c.count);
        EXPECT_EQ(model.rowCount(), c.count);
        EXPECT_EQ(t.Name(), c.count > 0 ? "B" : "");
    }
}

TEST(QdbDataSet, FindNearest) {
    TestSupport::TempDir dir;
    Opened t(WriteLetters(dir));
    TQDBDataSet& ds = t.dataSet;
    EXPECT_TRUE(ds.FindNearest("ABB")); // between ABA and ABC1
    EXPECT_EQ(t.Name(), "ABC1");
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_TRUE(ds.FindNearest(std::string("B")));
    EXPECT_EQ(ds.RecNo(), 5);
    EXPECT_FALSE(ds.FindNearest("D")); // above every record: the position stays
    EXPECT_EQ(ds.RecNo(), 5);

    // Within a range, positions count from the range's start.
    ds.SetFilterFirst("ABC");
    EXPECT_TRUE(ds.FindNearest("ABC2"));
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(t.Name(), "ABC2");
    EXPECT_TRUE(ds.FindNearest("AA")); // before the range: its first record
    EXPECT_EQ(ds.RecNo(), 1);
    EXPECT_EQ(t.Name(), "ABC1");
    ds.SetRecNo(2);
    EXPECT_FALSE(ds.FindNearest("ABD")); // after the range: nothing, the position stays
    EXPECT_EQ(ds.RecNo(), 2);
    ds.SetFilterFirst("X");
    EXPECT_FALSE(ds.FindNearest("A"));

    // The integer form needs an integer first field.
    EXPECT_FALSE(ds.FindNearest(20));
    Opened numbers(WriteNumbers(dir));
    EXPECT_TRUE(numbers.dataSet.FindNearest(25));
    EXPECT_EQ(numbers.Name(), "n30");
    EXPECT_TRUE(numbers.dataSet.FindNearest(10));
    EXPECT_EQ(numbers.dataSet.RecNo(), 1);
    EXPECT_FALSE(numbers.dataSet.FindNearest(41));
    EXPECT_EQ(numbers.dataSet.RecNo(), 1);
}

TEST(QdbDataSet, BookmarksOutsideTheRangeAreNotFound) {
    TestSupport::TempDir dir;
    Opened t(WriteLetters(dir));
    TQDBDataSet& ds = t.dataSet;
    ds.SetRecNo(3);
    const TQDBDataSet::TBookmark mark = ds.GetBookmark();
    ds.First();
    ds.GotoBookmark(mark);
    EXPECT_EQ(t.Name(), "ABC2");
    for (TQDBDataSet::TBookmark bad : {0, 7, -1}) {
        try {
            ds.GotoBookmark(bad);
            ADD_FAILURE() << bad;
        } catch (const EDataSetError& e) {
            EXPECT_STREQ(e.what(), "Record nicht gefunden");
        }
    }
    ds.SetFilterFirst("ABC");
    EXPECT_THROW(ds.GotoBookmark(3), EDataSetError);
    EXPECT_EQ(ds.RecNo(), 1);
}

TEST(QdbPool, ReusesReleasedDataSetsAndIgnoresOthers) {
    TestSupport::TempDir dir;
    const std::string path = WriteLetters(dir, DatabaseCodeword());
    QObject owner;
    Pool::DataSet* a = AcquirePooledDataSet(&owner);
    EXPECT_EQ(a->Codeword(), DatabaseCodeword());
    EXPECT_FALSE(a->Active());
    a->SetPathName(path);
    a->Open();
    EXPECT_EQ(a->RecordCount(), 6);
    ReleasePooledDataSet(a);
    EXPECT_FALSE(a->Active());
    EXPECT_EQ(a->PathName(), "");
    ReleasePooledDataSet(a); // twice: kept once

    Pool::DataSet* b = AcquirePooledDataSet(&owner);
    EXPECT_EQ(b, a);
    Pool::DataSet* c = AcquirePooledDataSet(&owner);
    EXPECT_NE(c, a);
    EXPECT_EQ(c->parent(), &owner);

    // A dataset not from the pool is ignored.
    TQDBDataSet own;
    ReleasePooledDataSet(&own);
    EXPECT_NE(AcquirePooledDataSet(&owner), &own);

    // A dataset destroyed while released (its owner frees it) leaves the pool, and a late
    // release of it is ignored.
    {
        QObject shortLived;
        Pool::DataSet* d = AcquirePooledDataSet(&shortLived);
        ReleasePooledDataSet(d);
        ReleasePooledDataSet(b);
    }
    Pool::DataSet* e = AcquirePooledDataSet(&owner);
    EXPECT_EQ(e, b);
    delete c;
    ReleasePooledDataSet(c); // ignored without reading the freed object (ASan builds check)
}

TEST(QdbPool, CodewordFromTheEnvironment) {
    EXPECT_EQ(DatabaseCodeword(), "Lindgras");
    setenv("TALVORA_DB_CODEWORD", "Anders", 1);
    EXPECT_EQ(DatabaseCodeword(), "Anders");
    setenv("TALVORA_DB_CODEWORD", "", 1);
    EXPECT_EQ(DatabaseCodeword(), ""); // plain tables
    unsetenv("TALVORA_DB_CODEWORD");
}

TEST(QdbDataSetTableModel, ShowsTheRangeAndFollowsChanges) {
    TestSupport::TempDir dir;
    Opened t(WriteLetters(dir));
    DataSetTableModel model(t.dataSet);
    EXPECT_EQ(model.rowCount(), 6);
    EXPECT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NR");
    EXPECT_EQ(model.data(model.index(3, 0)).toString(), "ABD");
    EXPECT_EQ(model.data(model.index(3, 1)).toUInt(), 5u);
    EXPECT_EQ(model.data(model.index(3, 2)).toDouble(), 500.5);
    EXPECT_EQ(t.dataSet.RecNo(), 1); // reading cells does not move the dataset

    int resets = 0;
    QObject::connect(&model, &QAbstractItemModel::modelReset, [&] { ++resets; });
    t.dataSet.SetFilterFirst("ABC");
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "ABC2");
    t.dataSet.Close();
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}
