#pragma once
// The mounted CD volumes the data location scans: iso9660 and udf file systems from the mount
// table. Replaceable, so that tests decide which volumes exist.

#include <filesystem>
#include <string>
#include <vector>

namespace AppInit {

class CdVolumeSource {
public:
    virtual ~CdVolumeSource() = default;
    // Mount points in the order of the mount table.
    virtual std::vector<std::filesystem::path> Volumes() = 0;
};

// Reads a mount table in the form of /proc/mounts.
class MountTableVolumes : public CdVolumeSource {
public:
    explicit MountTableVolumes(std::filesystem::path table = "/proc/mounts");
    std::vector<std::filesystem::path> Volumes() override;

    // The CD mount points of a mount table's text; octal escapes in paths are decoded.
    static std::vector<std::filesystem::path> Parse(const std::string& text);

private:
    std::filesystem::path table_;
};

// The source in use; the system's mount table unless a caller installed another.
CdVolumeSource& CdVolumes();
// Installs a source (not owned) and answers the one it replaces; null restores the default.
CdVolumeSource* SetCdVolumes(CdVolumeSource* source);

} // namespace AppInit
