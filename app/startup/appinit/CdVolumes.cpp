/*
 * Lists the folders to scan for a data set, an environment folder ahead of the CD mount points,
 * and holds the replaceable source that callers reach through CdVolumes. The list is read afresh
 * on each call to Volumes, and a mount table that can't be opened simply adds nothing.
 */
#include "CdVolumes.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace AppInit {

namespace {
CdVolumeSource* installed = nullptr;

// The mount table writes blanks, tabs, newlines and backslashes in paths as \ooo.
std::string Unescape(const std::string& field) {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // A first digit of at most 3 keeps the value within one byte (\377 is 255). For \040 the
        // sum is 0 + 4 * 8 + 0 = 32, a blank.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            out +=
                char((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}
} // namespace

SystemVolumes::SystemVolumes(std::filesystem::path table) : table_(std::move(table)) {}

std::vector<std::filesystem::path> SystemVolumes::Volumes() {
    std::vector<std::filesystem::path> volumes;
    if (const char* folder = std::getenv("TALVORA_DATA"); folder && *folder) {
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
        volumes.push_back(ec ? std::filesystem::path(folder) : absolute);
    }
    std::ifstream in(table_);
    std::stringstream text;
    text << in.rdbuf();
    for (std::filesystem::path& volume : Parse(text.str()))
        volumes.push_back(std::move(volume));
    return volumes;
}

std::vector<std::filesystem::path> SystemVolumes::Parse(const std::string& text) {
    std::vector<std::filesystem::path> volumes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string device, mountPoint, type;
        // Unescaping waits until the line is split, or a blank in a mount point would cut the path
        // in two. Lines with fewer than three fields are skipped.
        if (fields >> device >> mountPoint >> type && (type == "iso9660" || type == "udf"))
            volumes.emplace_back(Unescape(mountPoint));
    }
    return volumes;
}

CdVolumeSource& CdVolumes() {
    static SystemVolumes system;
    return installed ? *installed : system;
}

CdVolumeSource* SetCdVolumes(CdVolumeSource* source) {
    // Null when the default was in use, so handing the result back later restores either state.
    CdVolumeSource* previous = installed;
    installed = source;
    return previous;
}

} // namespace AppInit
