/*
 * Encodes records into fixed-length byte rows and lays them out as a search tree of equally sized
 * pages behind a short header and a field table. Records collect in memory; Build sorts them if
 * asked, writes the pages children first and enters the root's offset in the header last. The
 * field table and each page are scrambled as blocks of their own, while the header stays plain.
 * Write puts the result on disk, and BuildSelfChildTable makes a table whose root names itself as
 * a child.
 */
#include "QdbTableWriter.h"

#include "platform/Numbers.h"
#include "platform/Stream.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <stdexcept>
#include <system_error>

namespace QdbWriter {

namespace {
// The head holds the record count at 4, up to 255 child offsets from 8 and as many subtree counts
// from 1028 (8 + 255 * 4); the records follow at 2048 (1028 + 255 * 4).
constexpr uint32_t PageHead = 2048;
constexpr uint32_t PageSlots = 254;

void PutLE32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Holds references to the records, the codeword and the file, which must outlive it; Build appends
// to the file.
struct TreeBuilder {
    const std::vector<std::vector<uint8_t>>& records;
    uint32_t recordLength;
    uint32_t perPage;
    std::mt19937 random;
    bool randomSplits;
    std::vector<uint8_t>& file;
    const std::string& codeword;

    size_t PageSize() const { return PageHead + size_t(PageSlots) * recordLength; }

    // Largest number of records a tree of `levels` levels holds.
    uint64_t Capacity(int levels) const {
        uint64_t c = 0;
        // Each level puts perPage separators between perPage + 1 smaller trees: with 2 per page 2,
        // 8, 26 records.
        for (int i = 0; i < levels; ++i)
            c = c * (perPage + 1) + perPage;
        return c;
    }

    // Writes the page for records [begin, end) and its children; answers its offset.
    uint32_t Build(size_t begin, size_t end) {
        const size_t n = end - begin;
        std::vector<size_t> separators; // indexes into records
        std::vector<std::pair<size_t, size_t>> children;
        if (n <= perPage) {
            for (size_t i = begin; i < end; ++i)
                separators.push_back(i);
            // A leaf still has n + 1 child slots, whose empty ranges are written as offset 0 and
            // count 0.
            children.assign(n + 1, {0, 0});
        } else {
            int levels = 1;
            while (Capacity(levels) < n)
                ++levels;
            const uint64_t below = Capacity(levels - 1);
            // Fewest separators that leave the children within one level less.
            size_t k = 1;
            // With 2 per page and 6 records, below is 2: one separator holds only 2 * 2 + 1 = 5,
            // so k becomes 2.
            while (k < perPage && (k + 1) * below + k < n)
                ++k;
            // More separators only add room, so any k from the minimum up to perPage still fits.
            if (randomSplits)
                k = std::uniform_int_distribution<size_t>(k, perPage)(random);
            // Share the other records among the k + 1 children by weights.
            std::vector<double> weights(k + 1, 1.0);
            if (randomSplits)
                for (double& w : weights)
                    w = std::uniform_real_distribution<double>(0.3, 1.0)(random);
            const size_t rest = n - k;
            std::vector<size_t> sizes(k + 1);
            double total = 0;
            for (double w : weights)
                total += w;
            size_t given = 0;
            for (size_t i = 0; i <= k; ++i) {
                // Rounding down and the limit can leave records over, which the next loop hands
                // out. For 6 records with k = 2 the 4 others give 1, 1, 1, then 2, 1, 1.
                sizes[i] = std::min<size_t>(static_cast<size_t>(rest * weights[i] / total),
                                            static_cast<size_t>(below));
                given += sizes[i];
            }
            // Ends because k was chosen so that the k + 1 children together have room for the
            // rest.
            for (size_t i = 0; given < rest; i = (i + 1) % (k + 1)) {
                if (sizes[i] < below) {
                    ++sizes[i];
                    ++given;
                }
            }
            size_t at = begin;
            for (size_t i = 0; i <= k; ++i) {
                children.push_back({at, at + sizes[i]});
                at += sizes[i];
                // The record between two children becomes the separator, which keeps the sequence
                // in order: sizes 2, 1, 1 give children [0, 2), [3, 4), [5, 6) and separators 2
                // and 4.
                if (i < k)
                    separators.push_back(at++);
            }
        }

        std::vector<uint8_t> page(PageSize(), 0);
        PutLE32(page, 4, static_cast<uint32_t>(separators.size()));
        for (size_t i = 0; i < children.size(); ++i) {
            const auto [cb, ce] = children[i];
            // The recursion appends the child's pages to the file, so this page's own offset may
            // only be taken afterwards.
            const uint32_t child = ce > cb ? Build(cb, ce) : 0;
            PutLE32(page, 8 + 4 * i, child);
            PutLE32(page, 1028 + 4 * i, static_cast<uint32_t>(ce - cb));
        }
        for (size_t i = 0; i < separators.size(); ++i)
            std::copy(records[separators[i]].begin(), records[separators[i]].end(),
                      page.begin() + PageHead + i * recordLength);
        ScrambleBlock(page, codeword);
        const uint32_t offset = static_cast<uint32_t>(file.size());
        file.insert(file.end(), page.begin(), page.end());
        return offset;
    }
};
} // namespace

// Whole numbers are stored in binary by width: 4 digits take 2 bytes, 9 digits take 4. Numbers
// with decimals or from width 10 on stay text and take their full width.
uint32_t StoredSize(const FieldSpec& field) {
    switch (field.type) {
    case Number:
        if (field.decimals == 0 && field.width < 5)
            return 2;
        if (field.decimals == 0 && field.width < 10)
            return 4;
        return field.width;
    case Byte:
        return 1;
    default:
        return field.width;
    }
}

void ScrambleBlock(std::vector<uint8_t>& block, const std::string& codeword) {
    if (codeword.empty() || block.empty())
        return;
    for (size_t i = 0; i < block.size(); ++i)
        block[i] ^= static_cast<uint8_t>(codeword[i % codeword.size()]);
    // The reader sums the bytes up; store their differences, from the end down.
    for (size_t i = block.size() - 1; i > 0; --i)
        block[i] = static_cast<uint8_t>(block[i] - block[i - 1]);
}

QdbTableWriter::QdbTableWriter(std::vector<FieldSpec> fields) : fields_(std::move(fields)) {
    for (const FieldSpec& f : fields_)
        recordLength_ += StoredSize(f);
}

void QdbTableWriter::AddRecord(const std::vector<std::string>& values) {
    std::vector<uint8_t> record(recordLength_, 0);
    size_t at = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        const FieldSpec& f = fields_[i];
        const uint32_t size = StoredSize(f);
        const std::string value = i < values.size() ? values[i] : std::string();
        const bool integer =
            f.type == Byte || (f.type == Number && f.decimals == 0 && f.width < 10);
        if (integer) {
            // A missing or unreadable value is stored as 0. The highest byte comes first, 258 in
            // two bytes as 1, 2, so that comparing bytes orders numbers that are not negative;
            // higher bytes that do not fit are dropped.
            const uint64_t v = static_cast<uint64_t>(Platform::ParseInt(value).value_or(0));
            for (uint32_t b = 0; b < size; ++b)
                record[at + b] = static_cast<uint8_t>(v >> (8 * (size - 1 - b)));
        } else {
            // Text is filled with the padding first, other fields keep their zero bytes; a value
            // longer than the field is cut.
            if (f.type == Text)
                std::fill_n(record.begin() + at, size, static_cast<uint8_t>(textPadding_));
            std::copy_n(value.begin(), std::min<size_t>(value.size(), size), record.begin() + at);
        }
        at += size;
    }
    records_.push_back(std::move(record));
}

// A short record is filled up with zeros and a long one cut, since pages place records by a fixed
// length.
void QdbTableWriter::AddRawRecord(std::vector<uint8_t> record) {
    record.resize(recordLength_, 0);
    records_.push_back(std::move(record));
}

std::vector<std::vector<uint8_t>> QdbTableWriter::SortedRecords() const {
    std::vector<std::vector<uint8_t>> sorted = records_;
    const size_t keySize = fields_.empty() ? 0 : StoredSize(fields_[0]);
    // Compares the stored bytes of the first field only; records with equal keys keep the order
    // they were added in.
    std::stable_sort(sorted.begin(), sorted.end(), [keySize](const auto& a, const auto& b) {
        return keySize > 0 && std::memcmp(a.data(), b.data(), keySize) < 0;
    });
    return sorted;
}

std::vector<uint8_t> QdbTableWriter::Build(const WriteOptions& options) const {
    if (options.recordsPerPage < 1 || options.recordsPerPage > PageSlots)
        throw std::invalid_argument("records per page must be 1 ... 254");
    std::vector<uint8_t> table;
    for (const FieldSpec& f : fields_) {
        table.insert(table.end(), f.name.begin(), f.name.end());
        table.push_back(0);
        table.push_back(0); // two reserved bytes
        table.push_back(0);
        table.push_back(f.type);
        table.push_back(f.width);
        table.push_back(f.decimals);
    }
    ScrambleBlock(table, options.codeword);

    std::vector<uint8_t> file(16, 0);
    const uint8_t magic[4] = {'Q', 'D', 'B', 0x1A};
    std::memcpy(file.data(), magic, 4);
    PutLE32(file, 8, static_cast<uint32_t>(fields_.size()));
    PutLE32(file, 12, static_cast<uint32_t>(table.size()));
    file.insert(file.end(), table.begin(), table.end());

    const std::vector<std::vector<uint8_t>> sorted = options.sortByKey ? SortedRecords() : records_;
    TreeBuilder builder{sorted,
                        recordLength_,
                        options.recordsPerPage,
                        std::mt19937(options.seed),
                        options.seed != 0,
                        file,
                        options.codeword};
    // Without records this still writes one page with a count of 0, so the root offset is valid
    // for an empty table too.
    const uint32_t root = builder.Build(0, sorted.size());
    PutLE32(file, 4, root);
    return file;
}

bool QdbTableWriter::Write(const std::filesystem::path& path, const WriteOptions& options) const {
    const std::vector<uint8_t> bytes = Build(options);
    // Written beside the target and renamed at the end, so a failed write leaves an existing file
    // as it was.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    auto out = Platform::FileStream::Open(temporary, Platform::FileStream::Mode::Create);
    if (!out)
        return false;
    const bool written = out->Write(bytes.data(), static_cast<int64_t>(bytes.size())) ==
                             static_cast<int64_t>(bytes.size()) &&
                         out->Close();
    std::error_code ec;
    if (written)
        std::filesystem::rename(temporary, path, ec);
    if (!written || ec) {
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

std::vector<uint8_t> BuildSelfChildTable(const QdbTableWriter& writer, const std::string& codeword,
                                         uint32_t child, uint32_t claimed, size_t fileSize) {
    // Built without a codeword so that the header's offsets lead to plain bytes that can be
    // patched. The writer must hold at most 254 records: everything from the root on is scrambled
    // as one page.
    std::vector<uint8_t> bytes = writer.Build({std::string(), PageSlots});
    const uint32_t root = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | uint32_t(bytes[7]) << 24;
    const uint32_t tableSize =
        bytes[12] | bytes[13] << 8 | bytes[14] << 16 | uint32_t(bytes[15]) << 24;
    PutLE32(bytes, root + 8 + 4 * child, root);
    // The claimed count is entered as given, whatever the page really holds.
    PutLE32(bytes, root + 1028 + 4 * child, claimed);
    // Scrambled as the writer scrambles: the field table and the one page, each a block.
    const auto scramble = [&](size_t at, size_t size) {
        std::vector<uint8_t> block(bytes.begin() + at, bytes.begin() + at + size);
        ScrambleBlock(block, codeword);
        std::copy(block.begin(), block.end(), bytes.begin() + at);
    };
    scramble(16, tableSize);
    scramble(root, bytes.size() - root);
    // Zeros only lengthen the file; a smaller fileSize cuts nothing off.
    if (bytes.size() < fileSize)
        bytes.resize(fileSize, 0);
    return bytes;
}

} // namespace QdbWriter
