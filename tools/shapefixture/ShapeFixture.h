#pragma once
// Writes shapefiles and their dBASE tables for tests, fuzz seeds, the benchmark and the sample
// data set: every shape type with heights and measures where the type has them, multipatches,
// null shapes, and any value in any field, damaged ones included.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace ShapeFixture {

struct Part {
    // Multipatch part type; 0 for the other shapes.
    int32_t type = 0;
    std::vector<std::pair<double, double>> points{};
};

struct Shape {
    // 0 null, 1/11/21 point, 3/13/23 polyline, 5/15/25 polygon, 8/18/28 multipoint, 31 multipatch.
    int32_t type = 0;
    // A point or multipoint shape has one part.
    std::vector<Part> parts{};
};

// The ".shp" bytes: header of the type, then one record per shape numbered from 1; types of the
// tens 1 and 3 (and 31) carry heights and measures, of the tens 2 measures, all from the points'
// numbers.
std::string ShapefileBytes(int32_t headerType, const std::vector<Shape>& shapes);
// The ".shx" index of the same shapes.
std::string IndexBytes(int32_t headerType, const std::vector<Shape>& shapes);

struct Field {
    std::string name;
    char type = 'C';
    uint8_t length = 10;
    uint8_t decimals = 0;
};

// The ".dbf" bytes: the fields, then each row's values (Windows-1252 or UTF-8 bytes as given),
// padded with blanks or cut to the field's length; numbers right-aligned.
std::string TableBytes(const std::vector<Field>& fields,
                       const std::vector<std::vector<std::string>>& rows);

// Writes `base`.shp, .shx and .dbf; with `codePage` not empty also .cpg holding it.
void Write(const std::filesystem::path& base, int32_t headerType, const std::vector<Shape>& shapes,
           const std::vector<Field>& fields, const std::vector<std::vector<std::string>>& rows,
           const std::string& codePage = {});
void WriteBytes(const std::filesystem::path& path, const std::string& bytes);

} // namespace ShapeFixture
