#pragma once
// Maps the Windows-style paths of the data set ("KARTEN\QZ_UEK_B.VSK", "\Karten\x.vsk",
// "D:\DATEN\orte.qdb") onto the file system below one base folder, matching each name without
// regard to case. A name that came from data never leads out of the base folder.

#include <filesystem>
#include <optional>
#include <string_view>

namespace Platform {

class DataPathResolver {
public:
    explicit DataPathResolver(std::filesystem::path base);

    const std::filesystem::path& Base() const { return base_; }

    // Rooted names (a leading backslash or a drive letter) start at the base folder, which
    // stands for the CD's root; other names start at `from`, a folder inside the base (the base
    // itself when empty). Names that do not exist keep their spelling, so that opening them
    // fails as usual. Answers nothing for network names ("\\host\share") and for names that
    // climb out of the base folder, also through a link.
    std::optional<std::filesystem::path> Resolve(std::string_view windowsPath,
                                                 const std::filesystem::path& from = {}) const;
    // Whether the path lies in the base folder (or is the base folder).
    bool Contains(const std::filesystem::path& path) const;

private:
    std::filesystem::path base_;
};

// The base folder of the data set the process shows; empty while none is set. Readers that are
// given file-system paths resolve the data set names they meet in files below it (a mosaic's
// sheet names). The program keeps it equal to its base folder.
void SetDataSetBase(const std::filesystem::path& folder);
std::filesystem::path DataSetBase();

} // namespace Platform
