#pragma once
// The reader of shapefiles (".shp"): the 100-byte header, then one record after the other, each
// reported shape by shape, part by part and point by point to a handler. Shape types count by
// their last decimal digit (1 point, 3 polyline, 5 polygon, 8 multipoint), 31 is a multipatch,
// 0 a null shape; heights and measures after the points are skipped.

#include <cstdint>
#include <filesystem>

namespace Platform {
class TStream;
}

namespace Shapefile {

// The events of one file. Every operation does nothing unless overridden.
class Handler {
public:
    virtual ~Handler() = default;

    // After the header.
    virtual void Begin(int32_t version, int32_t shapeType);
    // 0 the header's file length differs from the file's size, 1 a record number is not the one
    // before plus 1 (the first is 1), 2 a record's shape type differs from the header's, 3 a
    // shape type the reader does not know. The reading goes on.
    virtual void Error(int32_t code);
    // Before a record's content: its place in the file, 0 for the first record, whatever its
    // number says and whether or not it holds a shape.
    virtual void BeginRecord(int64_t index);
    virtual void BeginShape(int32_t shapeType, int32_t partCount);
    // Part type 0 but for a multipatch's parts.
    virtual void BeginPart(int32_t partType, int32_t pointCount);
    virtual void Point(double x, double y);
    // After every point.
    virtual void EndPoint();
    virtual void EndPart();
    virtual void EndShape();
};

class Parser {
public:
    explicit Parser(Handler& handler) : handler_(handler) {}

    // Opens the file for reading, parses it and closes it; false when it does not open.
    bool Open(const std::filesystem::path& path);
    // False when the header cannot be read or its file code is not 9994, or when a record's
    // shape type cannot be read; true at the end of the file otherwise. A record whose content
    // ends before what it declares (its counts, its part starts or its points) is left at the
    // first read that would pass its end, without the events outstanding; the next record
    // follows.
    bool Parse(Platform::TStream& stream);

private:
    class Record;
    // Each answers false when a read passed the record's content.
    bool ReadPoint(Record& record, int32_t type);
    bool ReadParts(Record& record, int32_t type);
    bool ReadMultiPoint(Record& record, int32_t type);
    bool ReadPoints(Record& record, int64_t count);

    Handler& handler_;
};

} // namespace Shapefile
