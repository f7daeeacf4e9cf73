#pragma once
// Gives the test its own runtime folder, so that the program's single-instance claim does not
// meet a Talvora started by another test running at the same time, or by the user.

#include <QByteArray>
#include <QtGlobal>

#include <filesystem>

class PrivateRuntimeFolder {
public:
    explicit PrivateRuntimeFolder(const std::filesystem::path& folder)
        : previous_(qgetenv("XDG_RUNTIME_DIR")) {
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::replace);
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder.string()));
    }
    ~PrivateRuntimeFolder() { qputenv("XDG_RUNTIME_DIR", previous_); }

private:
    QByteArray previous_;
};
