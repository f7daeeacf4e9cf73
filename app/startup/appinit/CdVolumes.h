#pragma once
// The volumes the data location scans as CD-ROM drives: the folder named by the environment
// variable TALVORA_DATA, which stands in for a mounted CD volume holding a data set kept
// elsewhere, then the iso9660 and udf file systems of the mount table. Replaceable, so that tests
// decide which volumes exist.

#include <filesystem>
#include <string>
#include <vector>

namespace AppInit {

class CdVolumeSource {
public:
    virtual ~CdVolumeSource() = default;
    // The volumes in the order they are tried.
    virtual std::vector<std::filesystem::path> Volumes() = 0;
};

// The system's volumes: the folder named by TALVORA_DATA (made absolute; none when the variable
// is unset or empty), then the CD mount points of a mount table in the form of /proc/mounts.
class SystemVolumes : public CdVolumeSource {
public:
    explicit SystemVolumes(std::filesystem::path table = "/proc/mounts");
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
