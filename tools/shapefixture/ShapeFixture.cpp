/*
 * Builds a shapefile's parts as byte strings in memory and writes each to disk in one go. Content
 * turns one shape into a record body; ShapefileBytes puts numbered record heads before these
 * bodies, while IndexBytes runs Content again just for the lengths, so both have to get the same
 * shapes in the same order. Big-endian and little-endian numbers mix within one file, hence the
 * separate append helpers. TableBytes works on its own from fields and rows.
 */
#include "ShapeFixture.h"

#include <algorithm>
#include <bit>
#include <fstream>
#include <stdexcept>

namespace ShapeFixture {

namespace {

// Highest byte first: 9994 becomes 00 00 27 0A.
void Big32(std::string& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// Lowest byte first, whatever the host's byte order: 1000 in four bytes becomes E8 03 00 00.
void Little(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

void Little32(std::string& out, int32_t value) {
    Little(out, static_cast<uint32_t>(value), 4);
}

void Double(std::string& out, double value) {
    Little(out, std::bit_cast<uint64_t>(value), 8);
}

bool HasZ(int32_t type) {
    return type == 11 || type == 13 || type == 15 || type == 18 || type == 31;
}

bool HasM(int32_t type) {
    return HasZ(type) || type == 21 || type == 23 || type == 25 || type == 28;
}

// Strings the parts together in order; the part starts that Content writes are positions in this
// list.
std::vector<std::pair<double, double>> AllPoints(const Shape& shape) {
    std::vector<std::pair<double, double>> points;
    for (const Part& part : shape.parts)
        points.insert(points.end(), part.points.begin(), part.points.end());
    return points;
}

void Box(std::string& out, const std::vector<std::pair<double, double>>& points) {
    // Stays all zero without points. Otherwise the first point sets all four values, so that these
    // zeros cannot widen the box.
    double box[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < points.size(); ++i) {
        const auto [x, y] = points[i];
        box[0] = i ? std::min(box[0], x) : x;
        box[1] = i ? std::min(box[1], y) : y;
        box[2] = i ? std::max(box[2], x) : x;
        box[3] = i ? std::max(box[3], y) : y;
    }
    for (const double v : box)
        Double(out, v);
}

// A height or measure per point made from its coordinates, with its range first.
void Extra(std::string& out, const std::vector<std::pair<double, double>>& points, double factor) {
    Double(out, 0);
    Double(out, factor);
    for (const auto& [x, y] : points)
        Double(out, (x + y) * factor);
}

std::string Content(const Shape& shape) {
    std::string out;
    Little32(out, shape.type);
    const std::vector<std::pair<double, double>> points = AllPoints(shape);
    const int32_t digit = shape.type % 10;
    if (shape.type == 0)
        return out;
    // 31 ends in 1 like the point types but has parts, so it is kept out. A point shape writes its
    // first point only, or 0, 0 if it has none.
    if (digit == 1 && shape.type != 31) {
        const auto [x, y] = points.empty() ? std::pair<double, double>{} : points.front();
        Double(out, x);
        Double(out, y);
        if (HasZ(shape.type))
            Double(out, x + y);
        if (HasM(shape.type))
            Double(out, x - y);
        return out;
    }
    Box(out, points);
    if (digit != 8)
        Little32(out, static_cast<int32_t>(shape.parts.size()));
    Little32(out, static_cast<int32_t>(points.size()));
    if (digit != 8) {
        // Each part is given by the position of its first point: parts of 4 and 5 points write 0
        // and 4.
        int32_t start = 0;
        for (const Part& part : shape.parts) {
            Little32(out, start);
            start += static_cast<int32_t>(part.points.size());
        }
        if (shape.type == 31)
            for (const Part& part : shape.parts)
                Little32(out, part.type);
    }
    for (const auto& [x, y] : points) {
        Double(out, x);
        Double(out, y);
    }
    if (HasZ(shape.type))
        Extra(out, points, 0.5);
    if (HasM(shape.type))
        Extra(out, points, 0.25);
    return out;
}

// Makes exactly 100 bytes. `bytes` is the whole file's size including them, stored in 16-bit
// words: 112 bytes are written as 56.
std::string Header(int32_t headerType, int64_t bytes) {
    std::string out;
    Big32(out, 9994);
    out.append(20, '\0');
    Big32(out, static_cast<int32_t>(bytes / 2));
    Little32(out, 1000);
    Little32(out, headerType);
    out.append(64, '\0');
    return out;
}

} // namespace

std::string ShapefileBytes(int32_t headerType, const std::vector<Shape>& shapes) {
    std::string records;
    for (size_t i = 0; i < shapes.size(); ++i) {
        const std::string content = Content(shapes[i]);
        Big32(records, static_cast<int32_t>(i + 1));
        Big32(records, static_cast<int32_t>(content.size() / 2));
        records += content;
    }
    return Header(headerType, 100 + static_cast<int64_t>(records.size())) + records;
}

std::string IndexBytes(int32_t headerType, const std::vector<Shape>& shapes) {
    std::string entries;
    // Moves on by eight bytes of record head plus the content. If a null shape of four bytes comes
    // first, its entry is 50, 2 and the next offset is 112 / 2 = 56.
    int64_t offset = 100;
    for (const Shape& shape : shapes) {
        const int64_t length = static_cast<int64_t>(Content(shape).size());
        Big32(entries, static_cast<int32_t>(offset / 2));
        Big32(entries, static_cast<int32_t>(length / 2));
        offset += 8 + length;
    }
    return Header(headerType, 100 + static_cast<int64_t>(entries.size())) + entries;
}

std::string TableBytes(const std::vector<Field>& fields,
                       const std::vector<std::vector<std::string>>& rows) {
    std::string out;
    out += '\x03';
    out += "\x7E\x0C\x11"; // 2026-12-17
    Little(out, rows.size(), 4);
    // Starts at 1 for the deletion mark before each row's values. Fields of lengths 10 and 5 give
    // records of 16 bytes and a header of 32 + 64 + 1 = 97.
    int recordLength = 1;
    for (const Field& field : fields)
        recordLength += field.length;
    Little(out, 32 + 32 * fields.size() + 1, 2);
    Little(out, static_cast<uint64_t>(recordLength), 2);
    out.append(20, '\0');
    for (const Field& field : fields) {
        // The cut to ten characters keeps the eleventh byte zero as the name's end. The descriptor
        // has to come to 32 bytes, as the header length counts on it.
        std::string descriptor = field.name.substr(0, 10);
        descriptor.resize(11, '\0');
        descriptor += field.type;
        descriptor.append(4, '\0');
        descriptor += static_cast<char>(field.length);
        descriptor += static_cast<char>(field.decimals);
        descriptor.append(14, '\0');
        out += descriptor;
    }
    out += '\x0D';
    for (const std::vector<std::string>& row : rows) {
        out += ' ';
        for (size_t i = 0; i < fields.size(); ++i) {
            std::string value = i < row.size() ? row[i] : std::string();
            // The cut has to come before the padding, whose length would wrap round for a longer
            // value. Missing values become blanks, and 12 in a numeric field of 5 gets three
            // blanks before it.
            value = value.substr(0, fields[i].length);
            const std::string pad(fields[i].length - value.size(), ' ');
            out += fields[i].type == 'N' || fields[i].type == 'F' ? pad + value : value + pad;
        }
    }
    out += '\x1A';
    return out;
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened leaves the stream failed, so this check covers opening as
    // well as writing.
    if (!out)
        throw std::runtime_error("Kann " + path.string() + " nicht schreiben");
}

void Write(const std::filesystem::path& base, int32_t headerType, const std::vector<Shape>& shapes,
           const std::vector<Field>& fields, const std::vector<std::vector<std::string>>& rows,
           const std::string& codePage) {
    const auto with = [&](const char* extension) {
        return std::filesystem::path(base.string() + extension);
    };
    WriteBytes(with(".shp"), ShapefileBytes(headerType, shapes));
    WriteBytes(with(".shx"), IndexBytes(headerType, shapes));
    WriteBytes(with(".dbf"), TableBytes(fields, rows));
    if (!codePage.empty())
        WriteBytes(with(".cpg"), codePage);
}

} // namespace ShapeFixture
