// Table reads with a warm page cache: key look-ups and a sequential walk, and the same keys
// looked up in an indexed SQLite table as the reference.

#include "QdbTableWriter.h"
#include "tables/QDBFile.h"
#include "tables/QDBRecords.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>

namespace {

// 50,000 records of 24 bytes (an 8-letter key, a number, a name): about 1.6 MiB of pages, so
// the whole table stays in the 2 MiB cache once read.
constexpr int RecordCount = 50000;

std::string KeyOf(int i) {
    std::string key = "K0000000";
    for (int k = 7; k > 0 && i > 0; --k, i /= 10)
        key[k] = static_cast<char>('0' + i % 10);
    return key;
}

struct Fixture {
    std::filesystem::path folder;
    std::shared_ptr<QDB::QDBFile> file;
    std::vector<std::string> lookups;
    sqlite3* db = nullptr;

    Fixture() {
        folder = std::filesystem::temp_directory_path() /
                 ("talvora-qdb-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        QdbWriter::QdbTableWriter writer({{"KEY", QdbWriter::Text, 8},
                                          {"NR", QdbWriter::Number, 9},
                                          {"NAME", QdbWriter::Text, 12}});
        for (int i = 0; i < RecordCount; ++i)
            writer.AddRecord({KeyOf(i), std::to_string(i), "Name " + std::to_string(i)});
        writer.Write(folder / "bench.qdb", {"Lindgras"});
        file = std::make_shared<QDB::QDBFile>(folder / "bench.qdb", "Lindgras");

        std::mt19937 random(42);
        std::uniform_int_distribution<int> pick(0, RecordCount - 1);
        for (int i = 0; i < 4096; ++i)
            lookups.push_back(KeyOf(pick(random)));

        sqlite3_open((folder / "bench.sqlite").c_str(), &db);
        // Room for the whole database, so that SQLite reads with a warm cache as well.
        sqlite3_exec(db, "PRAGMA cache_size = -65536;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE t (key TEXT, nr INTEGER, name TEXT);", nullptr, nullptr,
                     nullptr);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?)", -1, &insert, nullptr);
        for (int i = 0; i < RecordCount; ++i) {
            const std::string key = KeyOf(i);
            const std::string name = "Name " + std::to_string(i);
            sqlite3_bind_text(insert, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(insert, 2, i);
            sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT; CREATE INDEX t_key ON t (key);", nullptr, nullptr, nullptr);
    }
    ~Fixture() {
        file.reset();
        sqlite3_close(db);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BM_QdbFindKey(benchmark::State& state) {
    Fixture& f = Data();
    QDB::QDBRecords cursor(f.file);
    for (const std::string& key : f.lookups) // warm the cache
        cursor.FindKey(key.data(), key.size(), false);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = f.lookups[i++ & 4095];
        benchmark::DoNotOptimize(cursor.FindKey(key.data(), key.size(), false));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QdbFindKey);

void BM_QdbSequential(benchmark::State& state) {
    Fixture& f = Data();
    QDB::QDBRecords cursor(f.file);
    for (int32_t n = 1; n <= RecordCount; ++n) // warm the cache
        cursor.SetRecNo(n);
    int32_t n = 0;
    for (auto _ : state) {
        n = n == RecordCount ? 1 : n + 1;
        cursor.SetRecNo(n);
        benchmark::DoNotOptimize(cursor.GetBuffer()[0]);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QdbSequential);

void BM_SqliteIndexedLookup(benchmark::State& state) {
    Fixture& f = Data();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(f.db, "SELECT key, nr, name FROM t WHERE key = ?", -1, &select, nullptr);
    // One read transaction for the whole run: SQLite keeps its cache and takes the file lock
    // once, as the table reader does. The first statements warm the table and its index.
    sqlite3_exec(f.db,
                 "BEGIN; SELECT count(*), sum(nr) FROM t; SELECT count(*) FROM t WHERE key > '';",
                 nullptr, nullptr, nullptr);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& key = f.lookups[i++ & 4095];
        sqlite3_bind_text(select, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_STATIC);
        benchmark::DoNotOptimize(sqlite3_step(select));
        sqlite3_reset(select);
    }
    sqlite3_finalize(select);
    sqlite3_exec(f.db, "COMMIT", nullptr, nullptr, nullptr);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteIndexedLookup);

void BM_SqliteSequential(benchmark::State& state) {
    Fixture& f = Data();
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(f.db, "SELECT key, nr, name FROM t ORDER BY key", -1, &select, nullptr);
    for (auto _ : state) {
        if (sqlite3_step(select) != SQLITE_ROW)
            sqlite3_reset(select);
        benchmark::DoNotOptimize(sqlite3_column_text(select, 0));
    }
    sqlite3_finalize(select);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SqliteSequential);

} // namespace
