#include "ProfileExport.h"

#include "ProfileChart.h"

#include "platform/DeviceContext.h"
#include "platform/Numbers.h"
#include "platform/PromptService.h"
#include "platform/Stream.h"
#include "platform/Text.h"

#include <QPrinter>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
// The screen resolution the charts' texts are made for.
constexpr int kScreenDpi = 96;

std::string sourceNote;

// The chart of the path in a client area of the given size with the source note centred below,
// on white: the chart shifted to the middle when the note is wider, the note in the colour of the
// chart's texts. The file takes dark pixels as black and light ones as white.
QImage Picture(const DHM_Path& path, QSize client) {
    const QString note = Platform::FromAnsi(sourceNote);
    QImage probe(1, 1, QImage::Format_RGB32);
    const QSize noteSize = Platform::ImageDeviceContext(probe).TextExtent(note);
    QImage image(std::max(client.width(), noteSize.width()),
                 client.height() + 3 * noteSize.height() / 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    Platform::ImageDeviceContext dc(image);
    const int left = (image.width() - client.width()) / 2;
    DHM_DrawnProfileData drawn;
    DrawHeightProfile(path, dc, RECT{left, 0, left + client.width(), client.height()}, drawn);
    dc.SetBkMode(Platform::BkMode::Transparent);
    dc.SetTextColor(path.GetMaskDrawing() ? kWhite : kBlack);
    dc.TextOut((image.width() - noteSize.width()) / 2, client.height() + noteSize.height() / 2,
               note);
    return image;
}

bool IsBlack(const QImage& image, int x, int y) {
    return qGray(image.pixel(x, y)) < 128;
}

void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A bottom-up BMP file: file header, BITMAPINFOHEADER, 2^bits palette entries, the rows padded
// to 4 bytes; `index` gives each pixel's palette index.
template <class Index>
std::vector<uint8_t> Bitmap(int width, int height, int bits, const std::vector<RGBQUAD>& palette,
                            uint32_t coloursUsed, Index index) {
    const int stride = Platform::DibView::Stride(width, bits);
    BITMAPINFOHEADER info{};
    info.biSize = 40;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = WORD(bits);
    info.biCompression = TALVORA_BI_RGB;
    info.biSizeImage = DWORD(stride) * DWORD(height);
    info.biClrUsed = coloursUsed;
    const uint32_t offset = 14 + 40 + 4 * (1u << bits);
    std::vector<uint8_t> out;
    out.reserve(offset + info.biSizeImage);
    out.push_back('B');
    out.push_back('M');
    Put32(out, offset + info.biSizeImage);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, info.biSize);
    Put32(out, uint32_t(info.biWidth));
    Put32(out, uint32_t(info.biHeight));
    Put16(out, info.biPlanes);
    Put16(out, info.biBitCount);
    Put32(out, info.biCompression);
    Put32(out, info.biSizeImage);
    Put32(out, uint32_t(info.biXPelsPerMeter));
    Put32(out, uint32_t(info.biYPelsPerMeter));
    Put32(out, info.biClrUsed);
    Put32(out, info.biClrImportant);
    for (uint32_t i = 0; i < (1u << bits); ++i) {
        const RGBQUAD entry = i < palette.size() ? palette[i] : RGBQUAD{};
        out.insert(out.end(), {entry.rgbBlue, entry.rgbGreen, entry.rgbRed, entry.rgbReserved});
    }
    const int perByte = 8 / bits;
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(size_t(stride), 0);
        for (int x = 0; x < width; ++x) {
            const int shift = 8 - bits * (x % perByte + 1);
            row[size_t(x / perByte)] |= uint8_t(index(x, y) << shift);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// The chart as a BMP file: one pass for a black or white line (palette white, black), else a
// pass without the line and a pass of the line alone, combined into white, black and the line's
// colour.
std::vector<uint8_t> ProfileBitmap(DHM_Path& path, QSize client) {
    const COLORREF colour = path.GetPenColor();
    if (colour == kBlack || colour == kWhite) {
        const QImage image = Picture(path, client);
        return Bitmap(image.width(), image.height(), 1, {{255, 255, 255, 0}, {0, 0, 0, 0}}, 0,
                      [&](int x, int y) { return IsBlack(image, x, y) ? 1 : 0; });
    }
    path.SetPenColor(kWhite);
    const QImage chart = Picture(path, client);
    path.SetPenColor(kBlack);
    path.SetMaskDrawing(true);
    const QImage line = Picture(path, client);
    path.SetMaskDrawing(false);
    path.SetPenColor(colour);
    const RGBQUAD pen{TALVORA_GetBValue(colour), TALVORA_GetGValue(colour),
                      TALVORA_GetRValue(colour), 0};
    // Where the line crosses black text or guide lines it shows in its own colour, so that the
    // file uses exactly its three colours.
    return Bitmap(chart.width(), chart.height(), 4, {{255, 255, 255, 0}, {0, 0, 0, 0}, pen}, 3,
                  [&](int x, int y) {
                      return IsBlack(line, x, y) ? 2 : IsBlack(chart, x, y) ? 1 : 0;
                  });
}

} // namespace

void SetDHMSourceNote(const std::string& note) {
    sourceNote = note;
}

void PrintDHMProfile(const QWidget& window, DHM_Path& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Höhenprofil");
    if (!Platform::Prompts().Print(printer))
        return;
    Platform::PrinterDeviceContext dc(printer);
    const Platform::DeviceCaps caps = dc.Caps();
    // The texts keep the size they have on the screen.
    Platform::FontSpec font;
    font.pixelHeight = Platform::MulDiv(font.pixelHeight, caps.dpiY, kScreenDpi);
    dc.SetFont(font);
    const QString note = Platform::FromAnsi(sourceNote);
    const QSize noteSize = dc.TextExtent(note);
    const int pageWidth = caps.width;
    const int pageHeight = caps.height - 3 * noteSize.height() / 2;
    // The window's proportions in physical size.
    const int w = std::max(1, window.width());
    const int h = std::max(1, window.height());
    const double ratio = (caps.dpiY * double(h) / w) / caps.dpiX;
    int width = pageWidth;
    int height = int(std::lround(width * ratio));
    if (height > pageHeight) {
        height = pageHeight;
        width = int(std::lround(height / ratio));
    }
    const int oldWidth = path.SetPenWidth(dc.TextExtent("X").height() * path.GetPen().width / 16);
    DHM_DrawnProfileData drawn;
    DrawHeightProfile(path, dc, RECT{0, 0, width, height}, drawn);
    path.SetPenWidth(oldWidth);
    dc.SetBkMode(Platform::BkMode::Transparent);
    dc.SetTextColor(kBlack);
    dc.TextOut(std::max(0, (width - noteSize.width()) / 2), height + noteSize.height() / 2, note);
}

void SaveDHMProfileBitmap(const QWidget& window, DHM_Path& path) {
    Platform::FileRequest request;
    request.kind = Platform::FileRequest::Kind::Save;
    request.title = "Höhenprofil speichern";
    request.filter = "Bitmap (*.bmp)|*.bmp";
    request.defaultExt = "bmp";
    const std::optional<Platform::FileAnswer> answer = Platform::Prompts().File(request);
    if (!answer || answer->path.isEmpty())
        return;
    const std::vector<uint8_t> bytes = ProfileBitmap(path, window.size());
    // Written beside the old file, which it replaces only once complete.
    auto file =
        Platform::FileStream::OpenReplacing(std::filesystem::path(answer->path.toStdString()));
    const bool written =
        file && file->Write(bytes.data(), int64_t(bytes.size())) == int64_t(bytes.size()) &&
        file->Close();
    if (!written)
        Platform::ShowMessage("Höhenprofil speichern", "Konnte Datei nicht anlegen.",
                              Platform::MsgButtons::Ok, Platform::MsgIcon::Error);
}
