// The shapefile reader on its own: the events of each shape kind, the errors it reports and goes
// on after, and records whose counts, part starts or content do not hold together.

#include "ShapeFixture.h"

#include "formats/shape/ShapefileParser.h"
#include "platform/Stream.h"

#include <gtest/gtest.h>

#include <charconv>

namespace {

using ShapeFixture::Shape;

// The shortest text that reads back as the same double.
std::string Exact(double value) {
    // The shortest form of a double takes at most 24 characters, so the buffer is large enough and
    // the conversion cannot fail. to_chars writes no terminator, so the string is built up to the
    // returned pointer.
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// Every event as a short text: "B" begin, "E" error, "R" record, "S" shape, "P" part, "x,y" a
// point, "." its end, "/" end of a part, ";" end of a shape.
class Recorder : public Shapefile::Handler {
public:
    void Begin(int32_t version, int32_t type) override {
        Add("B" + std::to_string(version) + "/" + std::to_string(type));
    }
    void Error(int32_t code) override { Add("E" + std::to_string(code)); }
    void BeginRecord(int64_t index) override { Add("R" + std::to_string(index)); }
    void BeginShape(int32_t type, int32_t parts) override {
        Add("S" + std::to_string(type) + "/" + std::to_string(parts));
    }
    void BeginPart(int32_t type, int32_t points) override {
        Add("P" + std::to_string(type) + "/" + std::to_string(points));
    }
    // Coordinates are compared as text, without a tolerance: 7.5 must come back as "7.5" and 1 as
    // "1".
    void Point(double x, double y) override { Add(Exact(x) + "," + Exact(y)); }
    void EndPoint() override { Add("."); }
    void EndPart() override { Add("/"); }
    void EndShape() override { Add(";"); }

    std::string events;

private:
    // A blank goes before each event but the first.
    void Add(const std::string& event) { events += (events.empty() ? "" : " ") + event; }
};

// Appends the parser's result to the events. The blank belongs to the suffix, so a file refused
// before its first event gives " =0", as the header cases expect.
std::string Parse(const std::string& bytes) {
    Recorder recorder;
    Platform::MemoryStream stream(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    const bool ok = Shapefile::Parser(recorder).Parse(stream);
    return recorder.events + (ok ? " =1" : " =0");
}

// Overwrites four bytes, lowest first; the string must already reach to at + 3. The cast to
// unsigned makes a negative value shift as plain bits: -2 becomes FE FF FF FF.
void PutLittle32(std::string& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

// Record headers and the file length have their highest byte first, unlike the content: 5 becomes
// 00 00 00 05.
void PutBig32(std::string& bytes, size_t at, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + 3 - i] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
}

const Shape kLine{3, {{0, {{1, 2}, {3, 4}}}}};
const Shape kPoint{1, {{0, {{7.5, 8.25}}}}};
// Where the fields of the first record's polyline content lie.
constexpr size_t kFirstContent = 108;
// The content begins with a 4-byte type and a box of four doubles, 4 + 32 = 36 bytes, before the
// two counts. The part starts follow at 44, four bytes each, and after them the points.
constexpr size_t kPartCount = kFirstContent + 36;
constexpr size_t kPointCount = kFirstContent + 40;
constexpr size_t kFirstStart = kFirstContent + 44;
// Where the second record starts after a two-point line.
constexpr size_t kSecondRecord = 100 + 8 + 80;

} // namespace

// E2 comes where a record's type differs from the file's and does not keep the shape back: a point
// in the file of type 21 gives "R1 E2 S1/1". A record of type 7 in a file of type 7 gives E3 alone
// and no shape.
TEST(ShapeReader, EveryShapeKind) {
    struct Case {
        const char* what;
        int32_t type;
        // A second shape in a row shows that the reader finds the next record after content it
        // does not send.
        std::vector<Shape> shapes;
        std::string events;
    } cases[] = {
        {"a point", 1, {kPoint}, "R0 S1/1 P0/1 7.5,8.25 . / ;"},
        {"a polygon with two rings",
         5,
         {{5, {{0, {{0, 0}, {0, 9}, {9, 9}, {0, 0}}}, {0, {{1, 1}, {2, 2}, {1, 1}}}}}},
         "R0 S5/2 P0/4 0,0 . 0,9 . 9,9 . 0,0 . / P0/3 1,1 . 2,2 . 1,1 . / ;"},
        {"a multipoint is one part of all its points",
         8,
         {{8, {{0, {{1, 2}, {3, 4}, {5, 6}}}}}},
         "R0 S8/1 P0/3 1,2 . 3,4 . 5,6 . / ;"},
        {"heights and measures are skipped, the next record follows",
         13,
         {{13, {{0, {{1, 2}, {3, 4}}}, {0, {{5, 6}}}}}, {13, {{0, {{7, 8}}}}}},
         "R0 S13/2 P0/2 1,2 . 3,4 . / P0/1 5,6 . / ; R1 S13/1 P0/1 7,8 . / ;"},
        {"measures of a point",
         21,
         {{21, {{0, {{1, 2}}}}}, kPoint},
         "R0 S21/1 P0/1 1,2 . / ; R1 E2 S1/1 P0/1 7.5,8.25 . / ;"},
        {"a multipatch with its part types",
         31,
         {{31, {{1, {{0, 0}, {1, 0}, {1, 1}}}, {3, {{2, 2}}}}}},
         "R0 S31/2 P1/3 0,0 . 1,0 . 1,1 . / P3/1 2,2 . / ;"},
        {"a null shape counts as a record",
         3,
         {{0, {}}, kLine},
         "R0 E2 R1 S3/1 P0/2 1,2 . 3,4 . / ;"},
        {"a type of the last digit 0 is passed over",
         3,
         {{10, {}}, kLine},
         "R0 E2 R1 S3/1 P0/2 1,2 . 3,4 . / ;"},
        {"an unknown type is reported and skipped",
         7,
         {{7, {{0, {{1, 2}}}}}, kLine},
         "R0 E3 R1 E2 S3/1 P0/2 1,2 . 3,4 . / ;"},
        {"types are read by their last digit",
         41,
         {{41, {{0, {{1, 2}}}}}},
         "R0 S41/1 P0/1 1,2 . / ;"},
    };
    // The begin event and the result follow one pattern for all these cases, so the table leaves
    // them out and they are added here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Parse(ShapeFixture::ShapefileBytes(c.type, c.shapes)),
                  "B1000/" + std::to_string(c.type) + " " + c.events + " =1");
    }
}

TEST(ShapeReader, HeadersAndRecordSequence) {
    // 276 bytes: the header of 100 and two records of 88. E0 tells of a length field that
    // disagrees with the real size, after which the parse goes on.
    const std::string good = ShapeFixture::ShapefileBytes(3, {kLine, kLine});
    const std::string line = "S3/1 P0/2 1,2 . 3,4 . / ;";
    struct Case {
        const char* what;
        std::string bytes;
        std::string events;
    } cases[] = {
        {"shorter than a header", good.substr(0, 99), " =0"},
        {"not the file code", "\x00\x00\x27\x0B" + good.substr(4), " =0"},
        {"a header whose length disagrees with the file still loads", good + "xyz",
         "B1000/3 E0 R0 " + line + " R1 " + line + " =1"},
        {"record numbers out of order",
         [&] {
             // The index in the event is counted by the reader, not taken from the file: with 5
             // written as its number the second record still comes as R1, after E1.
             std::string b = good;
             PutBig32(b, kSecondRecord, 5);
             return b;
         }(),
         "B1000/3 R0 " + line + " E1 R1 " + line + " =1"},
        {"a content length below two words moves on at once",
         [&] {
             // A header without records, then a bare record header with number 1 and length 0. The
             // explicit size of 8 keeps the zero bytes of the literal, and the second record of
             // the good file follows so that the numbers stay in sequence.
             std::string b = ShapeFixture::ShapefileBytes(3, {});
             b += std::string("\0\0\0\1\0\0\0\0", 8) + good.substr(kSecondRecord);
             // The header gives the length in 16-bit words: 100 + 8 + 88 = 196 bytes are 98 words.
             // Without this step E0 would come first.
             PutBig32(b, 24, static_cast<int32_t>(b.size() / 2));
             return b;
         }(),
         "B1000/3 R0 R1 " + line + " =1"},
        {"a shape type that cannot be read", good.substr(0, kSecondRecord + 8 + 2),
         "B1000/3 E0 R0 " + line + " R1 =0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Parse(c.bytes), c.events);
    }
}

// Counts and part starts that do not fit the record's content leave the record before anything
// is sent for it; the next record follows. Only a record cut off by the file's end leaves its
// shape open.
TEST(ShapeReader, RecordsThatDoNotHoldTogether) {
    // Two parts and three points make a content of 44 + 8 + 48 = 100 bytes, with the part starts 0
    // and 2. The rows below change one or two of these numbers.
    const Shape two{3, {{0, {{1, 2}, {3, 4}}}, {0, {{5, 6}}}}};
    const std::string good = ShapeFixture::ShapefileBytes(3, {two, kPoint});
    // The point's type is not the file's 3, hence E2. Its arrival after a damaged record shows
    // that the damaged counts do not decide where the reader goes on.
    const std::string next = "R1 E2 S1/1 P0/1 7.5,8.25 . / ;";
    // Patches a fresh copy for each row, so no change carries over to another. The offsets count
    // from the start of the file.
    const auto changed = [&](std::vector<std::pair<size_t, int32_t>> fields) {
        std::string b = good;
        for (const auto& [at, value] : fields)
            PutLittle32(b, at, value);
        return b;
    };
    // Four points would need 44 + 8 + 64 = 116 bytes where the content has 100. A part runs to the
    // next start or to the point count: starts 0 and 0 give lengths 0 and 3, starts 1 and 2 give 1
    // and 1. The cut file keeps 24 bytes of points, one and a half of them, so the second point is
    // never sent, and its size no longer matches the header, hence E0.
    struct Case {
        const char* what;
        std::string bytes;
        std::string events;
    } cases[] = {
        {"as written", good, "R0 S3/2 P0/2 1,2 . 3,4 . / P0/1 5,6 . / ; " + next},
        {"more parts than the content holds", changed({{kPartCount, 1 << 28}}), "R0 " + next},
        {"a negative part count", changed({{kPartCount, -1}}), "R0 " + next},
        {"more points than the content holds", changed({{kPointCount, 4}}), "R0 " + next},
        {"a negative point count", changed({{kPointCount, -2}}), "R0 " + next},
        {"part starts descending", changed({{kFirstStart, 2}, {kFirstStart + 4, 1}}), "R0 " + next},
        {"a part start beyond the points", changed({{kFirstStart + 4, 4}}), "R0 " + next},
        {"a negative part start", changed({{kFirstStart, -1}}), "R0 " + next},
        {"equal part starts give an empty part", changed({{kFirstStart + 4, 0}}),
         "R0 S3/2 P0/0 / P0/3 1,2 . 3,4 . 5,6 . / ; " + next},
        {"points before the first part belong to none", changed({{kFirstStart, 1}}),
         "R0 S3/2 P0/1 3,4 . / P0/1 5,6 . / ; " + next},
        {"the file ends within the points", good.substr(0, kFirstStart + 8 + 24),
         "E0 R0 S3/2 P0/2 1,2 ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The damaged rows expect =1 as well: a bad record does not make the parse fail.
        EXPECT_EQ(Parse(c.bytes), "B1000/3 " + c.events + " =1");
    }
}
