/*
 * Walks a shapefile from front to back and reports its content as handler events. Parse reads the
 * header, then wraps each record's content in a Record, which counts down the bytes left, and
 * passes it to the function for its kind of shape. The next record's place comes from the declared
 * length and not from what was read, so a record given up halfway does not shift those after it.
 * Nothing is held back for a whole shape, so a handler may see a shape begin without seeing it
 * end.
 */
#include "ShapefileParser.h"

#include "platform/Stream.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace Shapefile {

void Handler::Begin(int32_t /*version*/, int32_t /*shapeType*/) {}
void Handler::Error(int32_t /*code*/) {}
void Handler::BeginRecord(int64_t /*index*/) {}
void Handler::BeginShape(int32_t /*shapeType*/, int32_t /*partCount*/) {}
void Handler::BeginPart(int32_t /*partType*/, int32_t /*pointCount*/) {}
void Handler::Point(double /*x*/, double /*y*/) {}
void Handler::EndPoint() {}
void Handler::EndPart() {}
void Handler::EndShape() {}

namespace {
constexpr int32_t kFileCode = 9994;
constexpr int32_t kMultiPatch = 31;
constexpr int64_t kHeaderBytes = 100;
// Four doubles, skipped unread.
constexpr int64_t kBoxBytes = 32;
constexpr int64_t kPointBytes = 16;
} // namespace

// Reads the fields of one stretch of the file (the header, a record header, a record's content)
// one by one in their byte order; a read fails when it would pass the stretch's end or the
// file's.
class Parser::Record {
public:
    // `inFile`: how much of the file lies after the stretch's start.
    Record(Platform::TStream& stream, int64_t length, int64_t inFile)
        : stream_(stream), left_(length), inFile_(inFile) {}

    bool BigEndian32(int32_t& value) { return Integer(value, true); }
    bool LittleEndian32(int32_t& value) { return Integer(value, false); }
    bool Double(double& value) {
        uint8_t bytes[8];
        if (!Bytes(bytes, 8))
            return false;
        uint64_t bits = 0;
        // Starting from the last byte puts the lowest byte first in the file, whatever the
        // machine's own byte order.
        for (int i = 7; i >= 0; --i)
            bits = (bits << 8) | bytes[i];
        value = std::bit_cast<double>(bits);
        return true;
    }
    // A count beyond the stretch is refused before anything is consumed. Otherwise the bytes are
    // really read, 64 at a time, so running past the end of the file is noticed: 100 bytes take a
    // read of 64 and one of 36.
    bool Skip(int64_t count) {
        if (count > left_)
            return false;
        uint8_t scratch[64];
        while (count > 0) {
            const int64_t n = std::min<int64_t>(count, sizeof scratch);
            if (!Bytes(scratch, n))
                return false;
            count -= n;
        }
        return true;
    }
    // Whether `count` more bytes lie within the stretch.
    bool Holds(int64_t count) const { return count >= 0 && count <= left_; }
    // Whether `count` more bytes lie within the file.
    bool InFile(int64_t count) const { return count >= 0 && count <= inFile_; }
    int64_t Left() const { return left_; }

private:
    bool Integer(int32_t& value, bool bigEndian) {
        uint8_t b[4];
        if (!Bytes(b, 4))
            return false;
        // The bytes are joined unsigned, so shifting into the top bit is no signed overflow; the
        // cast then gives negative values their sign.
        const uint32_t bits =
            bigEndian
                ? (uint32_t{b[0]} << 24) | (uint32_t{b[1]} << 16) | (uint32_t{b[2]} << 8) | b[3]
                : (uint32_t{b[3]} << 24) | (uint32_t{b[2]} << 16) | (uint32_t{b[1]} << 8) | b[0];
        value = static_cast<int32_t>(bits);
        return true;
    }
    bool Bytes(uint8_t* buffer, int64_t count) {
        if (count > left_)
            return false;
        // Both counts drop before the read, so they also move when the file ends early.
        left_ -= count;
        inFile_ -= count;
        return stream_.ReadExact(buffer, count);
    }

    Platform::TStream& stream_;
    int64_t left_;
    // Kept apart from left_ because a record may declare more content than the file still has.
    int64_t inFile_;
};

bool Parser::Open(const std::filesystem::path& path) {
    const auto file = Platform::FileStream::Open(path, Platform::FileStream::Mode::Read);
    return file && Parse(*file);
}

bool Parser::Parse(Platform::TStream& stream) {
    const int64_t size = stream.Size();
    // Parsing starts at the beginning wherever the stream stood before.
    if (stream.Seek(0, Platform::SeekOrigin::Begin) != 0)
        return false;
    int32_t fileCode = 0, fileLength = 0, version = 0, fileType = 0;
    Record header(stream, kHeaderBytes, size);
    // Code and length are big-endian, version and type little-endian. These fields and the 20
    // skipped bytes make 36, so the last skip passes 64 and leaves the stream at the first record.
    if (!header.BigEndian32(fileCode) || !header.Skip(20) || !header.BigEndian32(fileLength) ||
        !header.LittleEndian32(version) || !header.LittleEndian32(fileType) ||
        !header.Skip(header.Left()) || fileCode != kFileCode)
        return false;
    handler_.Begin(version, fileType);
    // The length counts 16-bit words: a file of only the header has 50 for 100 bytes. It is
    // widened before doubling so that it cannot overflow.
    if (int64_t{fileLength} * 2 != size)
        handler_.Error(0);

    int64_t position = kHeaderBytes;
    // No record count is stored, so the loop runs until a full 8-byte record header can no longer
    // be read, which is the normal end.
    for (int64_t count = 0;; ++count) {
        Record recordHeader(stream, 8, size - position);
        int32_t number = 0, contentWords = 0;
        if (!recordHeader.BigEndian32(number) || !recordHeader.BigEndian32(contentWords))
            break;
        if (int64_t{number} != count + 1)
            handler_.Error(1);
        handler_.BeginRecord(count);
        // A negative length counts as 0, so position grows by at least 8 each round and the loop
        // cannot run backwards.
        const int64_t content = int64_t{std::max(contentWords, 0)} * 2;
        Record record(stream, content, size - position - 8);
        // Already points to the next record's header; the seek at the end of the loop uses it to
        // pass whatever was left unread.
        position += 8 + content;
        // The shape type takes two words. A shorter record is passed over but has still used up
        // its index, which keeps later records paired with their table rows.
        if (contentWords >= 2) {
            int32_t type = 0;
            // The content is long enough here, so this fails only when the file itself gives out.
            if (!record.LittleEndian32(type))
                return false;
            if (type != fileType)
                handler_.Error(2);
            // Multipatch has to be tested first, since 31 ends in 1 and would be read as a point.
            // The results of the three readers are not used: a failed record just ends early.
            if (type == kMultiPatch || type % 10 == 3 || type % 10 == 5)
                ReadParts(record, type);
            else if (type % 10 == 1)
                ReadPoint(record, type);
            else if (type % 10 == 8)
                ReadMultiPoint(record, type);
            else if (type % 10 != 0 || type < 0)
                handler_.Error(3);
        }
        // Heights, measures and whatever else the record holds beyond what was read.
        if (record.Left() > 0 && stream.Seek(position, Platform::SeekOrigin::Begin) != position)
            break;
    }
    return true;
}

bool Parser::ReadPoints(Record& record, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        double x = 0, y = 0;
        if (!record.Double(x) || !record.Double(y))
            return false;
        // Points go out as they are read, so those before a failed read have already been
        // reported.
        handler_.Point(x, y);
        handler_.EndPoint();
    }
    return true;
}

bool Parser::ReadPoint(Record& record, int32_t type) {
    double x = 0, y = 0;
    // Both coordinates are read before the first event, so a cut-off point record reports nothing.
    if (!record.Double(x) || !record.Double(y))
        return false;
    handler_.BeginShape(type, 1);
    handler_.BeginPart(0, 1);
    handler_.Point(x, y);
    handler_.EndPoint();
    handler_.EndPart();
    handler_.EndShape();
    return true;
}

bool Parser::ReadMultiPoint(Record& record, int32_t type) {
    int32_t count = 0;
    // A negative count makes a negative product, which Holds refuses.
    if (!record.Skip(kBoxBytes) || !record.LittleEndian32(count) ||
        !record.Holds(int64_t{count} * kPointBytes))
        return false;
    // All points form one part, however many there are.
    handler_.BeginShape(type, 1);
    handler_.BeginPart(0, count);
    if (!ReadPoints(record, count))
        return false;
    handler_.EndPart();
    handler_.EndShape();
    return true;
}

bool Parser::ReadParts(Record& record, int32_t type) {
    const bool multiPatch = type == kMultiPatch;
    int32_t partCount = 0, pointCount = 0;
    if (!record.Skip(kBoxBytes) || !record.LittleEndian32(partCount) ||
        !record.LittleEndian32(pointCount) || partCount < 0 || pointCount < 0)
        return false;
    // The counts must fit the content, and the part arrays the file, before anything is made of
    // them.
    const int64_t arrays = int64_t{partCount} * 4 * (multiPatch ? 2 : 1);
    // Two multipatch parts with 10 points need 2 * 4 * 2 + 10 * 16 = 176 bytes. The products are
    // 64-bit, and testing the arrays against the file bounds the vectors below by bytes that
    // exist.
    if (!record.Holds(arrays + int64_t{pointCount} * kPointBytes) || !record.InFile(arrays))
        return false;
    std::vector<int32_t> starts(static_cast<size_t>(partCount));
    // Filled with zeros, which is the part type reported for polylines and polygons.
    std::vector<int32_t> types(static_cast<size_t>(partCount));
    // Equal neighbours are accepted and give an empty part.
    for (int32_t& start : starts) {
        // Ascending, within the points.
        if (!record.LittleEndian32(start) || start < 0 || start > pointCount ||
            (&start != starts.data() && start < (&start)[-1]))
            return false;
    }
    // Only a multipatch stores this second array, after all the starts; for other shapes the loop
    // reads nothing.
    for (int32_t& partType : types) {
        if (multiPatch && !record.LittleEndian32(partType))
            return false;
    }
    handler_.BeginShape(type, partCount);
    // Points before the first part belong to none.
    if (partCount > 0 && !record.Skip(int64_t{starts[0]} * kPointBytes))
        return false;
    for (size_t i = 0; i < starts.size(); ++i) {
        // A part ends where the next begins and the last one at the point count: starts 0 and 5
        // with 12 points give parts of 5 and 7.
        const int32_t end = i + 1 < starts.size() ? starts[i + 1] : pointCount;
        handler_.BeginPart(types[i], end - starts[i]);
        if (!ReadPoints(record, end - starts[i]))
            return false;
        handler_.EndPart();
    }
    handler_.EndShape();
    return true;
}

} // namespace Shapefile
