// Two threads read tables through the one process-wide page cache while it evicts. Also built
// under ThreadSanitizer by run-cache-tsan.sh, so it needs nothing but the reader and the writer.

#include "QdbTableWriter.h"
#include "tables/QDBFile.h"
#include "tables/QDBRecords.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

TEST(QdbCacheThreads, TwoThreadsShareTheCacheWhileItEvicts) {
    const auto folder = std::filesystem::temp_directory_path() /
                        ("talvora-cache-threads-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    // 200-byte records: a table of 3 MiB of pages does not fit the 2 MiB cache, so both threads
    // keep evicting and re-reading pages.
    QdbWriter::QdbTableWriter writer({{"NR", QdbWriter::Number, 9}, {"PAD", QdbWriter::Text, 196}});
    const int count = 254 * 60;
    for (int i = 1; i <= count; ++i)
        writer.AddRecord({std::to_string(i), "x"});
    const auto path = folder / "big.qdb";
    ASSERT_TRUE(writer.Write(path, {"Lindgras"}));

    std::atomic<int> wrong = 0;
    auto reader = [&](unsigned seed) {
        // One file object per thread, as the reader requires; the cache is shared.
        auto file = std::make_shared<QDB::QDBFile>(path, "Lindgras");
        if (!file->IsOpen()) {
            ++wrong;
            return;
        }
        QDB::QDBRecords cursor(file);
        const QDB::RowField* nr = file->FindField("NR");
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> pick(1, count);
        for (int k = 0; k < 3000; ++k) {
            const int n = pick(random);
            int32_t value = 0;
            if (k % 2 == 0) {
                cursor.SetRecNo(n);
            } else {
                const uint8_t key[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8),
                                        uint8_t(n)};
                if (!cursor.FindKey(key, 4, false))
                    ++wrong;
            }
            nr->GetInteger(cursor, value);
            if (value != n || cursor.GetRecNo() != n)
                ++wrong;
        }
    };
    std::thread first(reader, 1u);
    std::thread second(reader, 2u);
    first.join();
    second.join();
    EXPECT_EQ(wrong, 0);
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
