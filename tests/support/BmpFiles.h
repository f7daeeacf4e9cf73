#pragma once
// Writing bitmaps as BMP files and reading pixels back through ImageMagick, an independent
// reader, so that our own decoding is never checked against itself.

#include "platform/DeviceContext.h"

#include <QImage>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

// Writes the bitmap as a BMP file, rows as they are stored (bottom-up or top-down).
bool WriteBmp(const std::filesystem::path& path, const Platform::DibView& dib);

// The picture's pixels as ImageMagick decodes them, as an RGB32 image; nothing when ImageMagick
// fails or is missing.
std::optional<QImage> ReadWithImageMagick(const std::filesystem::path& path);

// Deterministic pseudo-random bytes for test files.
std::vector<uint8_t> RandomBytes(size_t size, unsigned seed);

// Runs a shell command and answers its standard output; nothing when it fails.
std::optional<std::string> RunCommand(const std::string& command);

// A fresh folder below the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace TestSupport
