// Opens the input as a table and walks it: every record by number, key searches with keys taken
// from the records, and every field's value; then through a dataset, whose ranges for keys taken
// from the records must lie within the table.

#include "tables/QDBFile.h"
#include "tables/QDBRecords.h"
#include "tables/TQDBDataSet.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {
std::string TablePath() {
    return "/tmp/fuzz_qdb_open_" + std::to_string(getpid()) + ".qdb";
}

void Walk(const std::string& path, const std::string& codeword) {
    auto file = std::make_shared<QDB::QDBFile>(path, codeword);
    if (!file->IsOpen())
        return;
    QDB::QDBRecords cursor(file);
    std::vector<char> text;
    const int32_t count = std::min(file->GetRecordCount(), 2000);
    for (int32_t n = 0; n <= count + 1; ++n) {
        cursor.SetRecNo(n);
        for (int k = 1; k <= file->GetFieldCount(); ++k) {
            const QDB::RowField* field = file->GetField(k);
            text.resize(field->GetTextCapacity());
            double d;
            int32_t i;
            field->GetText(cursor, text.data());
            field->GetDouble(cursor, d);
            field->GetInteger(cursor, i);
        }
        if (n % 7 == 1) {
            const std::vector<uint8_t> key(cursor.GetBuffer(),
                                           cursor.GetBuffer() + file->GetRecordLength());
            const size_t length = std::min<size_t>(key.size(), 1 + n % 5);
            cursor.FindKey(key.data(), length, n % 2 == 0);
            cursor.FindPrefixEnd(key.data(), length);
        }
    }
    const uint8_t high[3] = {0xFF, 0xFF, 0xFF};
    cursor.FindKey(high, 3, true);
    cursor.FindPrefixEnd("", 0);
}

void WalkDataSet(const std::string& path, const std::string& codeword) {
    TQDBDataSet ds;
    ds.SetPathName(path);
    ds.SetCodeword(codeword);
    ds.Open();
    const int32_t total = ds.RecordCount();
    std::vector<std::string> keys;
    for (ds.First(); !ds.Eof() && ds.RecNo() <= 200; ds.Next()) {
        for (int k = 0; k < ds.FieldCount(); ++k) {
            TQDBField& field = ds.Field(k);
            field.AsInteger();
            field.AsFloat();
            const std::string text = field.AsString();
            if (k == 0 && keys.size() < 50 && (keys.empty() || keys.back() != text))
                keys.push_back(text);
        }
    }
    for (const std::string& key : keys) {
        ds.SetFilterFirst(key);
        if (ds.RecordCount() < 0 || ds.RecordCount() > total)
            __builtin_trap();
        ds.FindNearest(key.substr(0, key.size() / 2));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = TablePath();
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    // Plain blocks keep the structure visible to the fuzzer; the codeword runs descrambling.
    Walk(path, "");
    Walk(path, "Lindgras");
    WalkDataSet(path, "");
    return 0;
}
