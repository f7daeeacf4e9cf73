// One keystroke's look-up of the address page (search, the taken record's fields and the child
// prefix, without the widgets) in a town of 5,000 streets, and the same upper bound found in an
// indexed SQLite table of the street names as the reference, read inside one read transaction as
// a reader that keeps its table open does. Target: the keystroke at most 20 times SQLite's time.

#include "QdbTableWriter.h"
#include "search/address/OrtStraHaus.h"
#include "tables/DatabaseCodeword.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <random>

namespace {

constexpr int kStreets = 5000;

// Distinct street names of varied beginnings, some with umlauts.
std::string StreetName(int i) {
    static const char* const kStarts[] = {"AM ",       "BACH",  "BERG",   "DORF",    "G\xC4RTEN",
                                          "HAUPT",     "KIRCH", "LINDEN", "M\xDCHL", "NEU",
                                          "\xD6LBERG", "SCHUL", "WALD",   "WIESEN"};
    return std::string(kStarts[i % std::size(kStarts)]) + "STRASSE " + std::to_string(i);
}

struct Fixture {
    std::filesystem::path folder;
    TQDBDataSet data;
    std::vector<std::string> typed;
    sqlite3* db = nullptr;
    sqlite3_stmt* upperBound = nullptr;

    Fixture() {
        folder = std::filesystem::temp_directory_path() /
                 ("talvora-address-bench-" + std::to_string(std::random_device()()));
        std::filesystem::create_directories(folder);
        QdbWriter::QdbTableWriter writer({{"KEY", QdbWriter::Text, 40},
                                          {"NAME", QdbWriter::Text, 30},
                                          {"ADD_ID", QdbWriter::Text, 4},
                                          {"PLZ", QdbWriter::Text, 5},
                                          {"REWERT", QdbWriter::Number, 10},
                                          {"HOWERT", QdbWriter::Number, 10}});
        writer.AddRecord({"G STADT", "STADT", "0001", "79100", "350000000", "555000000"});
        for (int i = 0; i < kStreets; ++i) {
            const std::string name = StreetName(i);
            const std::string id = std::to_string(10000 + i).substr(1);
            writer.AddRecord({"O0001" + name, name, id, "79100", std::to_string(350000000 + i),
                              std::to_string(555000000 + i)});
            // A few houses per street around the town's streets.
            writer.AddRecord({"S0001" + id + "1", "1", "0001", "79100", "350000000", "555000000"});
        }
        writer.Write(folder / "ADRESSEN.QDB", {DatabaseCodeword()});
        data.SetPathName((folder / "ADRESSEN.QDB").string());
        data.SetCodeword(DatabaseCodeword());
        data.Open();
        data.SetFilterFirst("O0001");

        // What the user types: the first few letters of a street.
        std::mt19937 random(42);
        std::uniform_int_distribution<int> pick(0, kStreets - 1);
        std::uniform_int_distribution<int> length(1, 12);
        for (int i = 0; i < 4096; ++i)
            typed.push_back(StreetName(pick(random)).substr(0, size_t(length(random))));

        sqlite3_open((folder / "bench.sqlite").c_str(), &db);
        sqlite3_exec(db, "PRAGMA cache_size = -65536;", nullptr, nullptr, nullptr);
        sqlite3_exec(db, "CREATE TABLE streets (name TEXT); BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, "INSERT INTO streets VALUES (?)", -1, &insert, nullptr);
        for (int i = 0; i < kStreets; ++i) {
            const std::string name = StreetName(i);
            sqlite3_bind_text(insert, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT; CREATE INDEX streets_name ON streets (name);", nullptr, nullptr,
                     nullptr);
        // Text compares byte by byte, as the table orders its keys.
        sqlite3_prepare_v2(db, "SELECT name FROM streets WHERE name > ? ORDER BY name LIMIT 1", -1,
                           &upperBound, nullptr);
    }
    ~Fixture() {
        sqlite3_finalize(upperBound);
        sqlite3_close(db);
        data.Close();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void BM_KeystrokeLookup(benchmark::State& state) {
    Fixture& f = Data();
    TQDBDataSet& data = f.data;
    const TQDBField& name = data.FieldByName("NAME");
    const TQDBField& addId = data.FieldByName("ADD_ID");
    const TQDBField& plz = data.FieldByName("PLZ");
    const TQDBField& howert = data.FieldByName("HOWERT");
    const TQDBField& rewert = data.FieldByName("REWERT");
    size_t i = 0;
    for (auto _ : state) {
        const AddressSearch::Match match =
            AddressSearch::Lookup(data, name.FieldNo(), f.typed[i++ % f.typed.size()]);
        data.SetRecNo(match.recNo);
        benchmark::DoNotOptimize(plz.AsString());
        benchmark::DoNotOptimize(AddressSearch::AddressPoint(howert.AsFloat(), rewert.AsFloat()));
        benchmark::DoNotOptimize(AddressSearch::ChildPrefix('S', "O0001", addId.AsString()));
    }
}
BENCHMARK(BM_KeystrokeLookup);

void BM_SqliteUpperBound(benchmark::State& state) {
    Fixture& f = Data();
    // One read transaction for the whole run: SQLite takes the file lock and checks its cache
    // once, not once a statement, as the table reader holds its file open. The first statement
    // warms the index.
    sqlite3_exec(f.db, "BEGIN; SELECT count(*) FROM streets WHERE name > '';", nullptr, nullptr,
                 nullptr);
    size_t i = 0;
    for (auto _ : state) {
        const std::string& text = f.typed[i++ % f.typed.size()];
        sqlite3_bind_text(f.upperBound, 1, text.c_str(), int(text.size()), SQLITE_STATIC);
        if (sqlite3_step(f.upperBound) == SQLITE_ROW)
            benchmark::DoNotOptimize(sqlite3_column_text(f.upperBound, 0));
        sqlite3_reset(f.upperBound);
    }
    sqlite3_exec(f.db, "COMMIT", nullptr, nullptr, nullptr);
}
BENCHMARK(BM_SqliteUpperBound);

} // namespace
