/*
 * Supplies picture tests with files, bytes and an independent reader. WriteBmp builds a whole BMP
 * in memory and writes it in one go; ReadWithImageMagick decodes a file through two RunCommand
 * calls, first for the size and then for the raw pixels, so its result owes nothing to the
 * program's own decoders. TempDir gives a test a folder that lasts as long as the object.
 */
#include "BmpFiles.h"

#include <cstdio>
#include <fstream>
#include <random>

namespace TestSupport {

namespace {
// BMP fields are little-endian: 0x1234 goes out as 34 12. Bits above the low 16 are dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
} // namespace

bool WriteBmp(const std::filesystem::path& path, const Platform::DibView& dib) {
    const uint32_t stride =
        static_cast<uint32_t>(Platform::DibView::Stride(dib.width, dib.bitCount));
    const uint32_t imageSize = stride * static_cast<uint32_t>(dib.Rows());
    const uint32_t paletteSize = static_cast<uint32_t>(dib.palette.size()) * 4;
    // The pixels start after the 14-byte file header, the 40-byte info header and 4 bytes per
    // palette colour: with 256 colours at 14 + 40 + 1024 = 1078.
    const uint32_t offset = 14 + 40 + paletteSize;
    std::vector<uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(dib.width));
    // A negative height keeps its bits through the cast; in a BMP it marks rows stored from the
    // top down.
    Put32(out, static_cast<uint32_t>(dib.height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(dib.bitCount));
    Put32(out, 0);
    Put32(out, imageSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(dib.palette.size()));
    Put32(out, 0);
    for (const RGBQUAD& q : dib.palette) {
        out.push_back(q.rgbBlue);
        out.push_back(q.rgbGreen);
        out.push_back(q.rgbRed);
        out.push_back(0);
    }
    // dib.bits must hold imageSize bytes, the padding of each row included.
    out.insert(out.end(), dib.bits, dib.bits + imageSize);
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

std::vector<uint8_t> RandomBytes(size_t size, unsigned seed) {
    // The standard fixes this generator's sequence, so a seed gives the same bytes on every run.
    std::mt19937 random(seed);
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes)
        b = static_cast<uint8_t>(random());
    return bytes;
}

std::optional<std::string> RunCommand(const std::string& command) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    // Output of a command that ends with an error is dropped, even if it looks complete.
    if (pclose(pipe) != 0)
        return std::nullopt;
    return out;
}

std::optional<QImage> ReadWithImageMagick(const std::filesystem::path& path) {
    const auto size = RunCommand("identify -format '%w %h' '" + path.string() + "' 2>/dev/null");
    if (!size)
        return std::nullopt;
    int w = 0, h = 0;
    if (std::sscanf(size->c_str(), "%d %d", &w, &h) != 2 || w <= 0 || h <= 0)
        return std::nullopt;
    const auto rgb = RunCommand("convert '" + path.string() + "' -depth 8 rgb:- 2>/dev/null");
    // The loop below reads three bytes per pixel without further checks, so the size must fit
    // exactly: 17 x 9 pixels need 459 bytes.
    if (!rgb || rgb->size() != static_cast<size_t>(w) * static_cast<size_t>(h) * 3)
        return std::nullopt;
    QImage image(w, h, QImage::Format_RGB32);
    const auto* p = reinterpret_cast<const uint8_t*>(rgb->data());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x, p += 3)
            image.setPixel(x, y, qRgb(p[0], p[1], p[2]));
    return image;
}

TempDir::TempDir() {
    std::random_device rd;
    path_ = std::filesystem::temp_directory_path() /
            ("talvora-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // With an error code, a failed removal does not throw out of the destructor.
    std::filesystem::remove_all(path_, ec);
}

} // namespace TestSupport
