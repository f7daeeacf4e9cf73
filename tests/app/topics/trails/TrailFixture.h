#pragma once
// A data set folder for the trail tests: the application object's base folder, with the trail
// tables written into its DATEN folder.

#include "BmpFiles.h"
#include "TrailTablesWriter.h"
#include "frame/Basis.h"
#include "platform/Numbers.h"
#include "tables/DatabaseCodeword.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace TrailTest {

using Points = std::vector<std::pair<double, double>>;

struct DataFolder {
    TestSupport::TempDir dir;
    Modul::Basis basis;
    DataFolder() {
        basis.SetBaseFolder(dir.Path());
        std::filesystem::create_directories(Data());
    }
    std::filesystem::path Data() const { return dir.Path() / "DATEN"; }
    void Write(const QdbWriter::TrailTablesWriter& tables, const std::string& dataName,
               bool sortWayPoints = true) const {
        ASSERT_TRUE(tables.Write(Data(), dataName, DatabaseCodeword(), sortWayPoints));
    }
};

inline std::string Int(long long value) {
    return Platform::FormatInt(value);
}

// Stores the geometry (and the picture) and adds the trail's index record, named "Weg <key>".
inline void AddTrail(QdbWriter::TrailTablesWriter& tables, const std::string& key,
                     const std::vector<uint8_t>& geometry, long long colour = 0x0000FF,
                     const std::vector<uint8_t>& picture = {}) {
    const long long first = geometry.empty() ? 0 : tables.Store(geometry);
    const long long pictureFirst = picture.empty() ? 0 : tables.Store(picture);
    tables.AddTrail({key, "Weg " + key, "", "", Int(first),
                     Int(static_cast<long long>(geometry.size())), Int(colour), Int(pictureFirst),
                     Int(static_cast<long long>(picture.size()))});
}

} // namespace TrailTest
