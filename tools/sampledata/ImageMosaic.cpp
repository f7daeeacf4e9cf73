/*
 * Cuts a two by two kilometre square round a point into four aerial sheets and joins them with a
 * text list. WriteImageMosaic snaps the point to the kilometre grid, renders the sheets through
 * RenderMap, saves them with WriteBmp and collects the list lines as it goes. The list is written
 * after the pictures, so a sheet that fails throws before Mosaik.QMF is opened. The target folder
 * must already exist, since neither saving step creates it.
 */
#include "ImageMosaic.h"

#include "MapRenderer.h"

#include <QImage>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace SampleData {

namespace {

namespace fs = std::filesystem;

constexpr double kSheetMetres = 1000;
constexpr int kSheetPixels = 400;

// The picture as an 8-bit BMP file, which the engine reads as an image map.
void WriteBmp(const fs::path& file, const VskFixture::Image& image) {
    QImage picture(image.width, image.height, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const RGBQUAD& c : image.palette)
        colours.push_back(qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue));
    picture.setColorTable(colours);
    for (int y = 0; y < image.height; ++y) {
        // Rows are fetched through scanLine because QImage pads them to a multiple of four bytes;
        // a 133 pixel sheet has rows of 136 bytes.
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < image.width; ++x)
            row[x] = uchar(image.At(x, y));
    }
    if (!picture.save(QString::fromStdString(file.string()), "BMP"))
        throw std::runtime_error(file.string() + ": Bild nicht geschrieben");
}

} // namespace

std::vector<fs::path> WriteImageMosaic(const fs::path& base, const fs::path& folder,
                                       const Terrain& terrain, double easting, double northing,
                                       int shrink) {
    // Sheets on the kilometre grid, their shared corner nearest the point.
    const double east = std::round(easting / kSheetMetres) * kSheetMetres;
    // Rounds to the nearest kilometre: 5512600 becomes 5513000, so the point is at most 500 m from
    // the shared corner on either axis.
    const double north = std::round(northing / kSheetMetres) * kSheetMetres;
    // Whole-number division, so `shrink` must lie between 1 and 400 to leave at least one pixel.
    const int pixels = kSheetPixels / shrink;
    const MapLook look{Style::Aerial, 0, 1, 20, true};
    const struct {
        const char* name;
        double left, bottom;
    } sheets[] = {{"Mosaik_NW.BMP", east - kSheetMetres, north},
                  {"Mosaik_NO.BMP", east, north},
                  {"Mosaik_SW.BMP", east - kSheetMetres, north - kSheetMetres},
                  {"Mosaik_SO.BMP", east, north - kSheetMetres}};

    std::vector<fs::path> written;
    // The sheet size, then each sheet's lower-left corner and file name.
    std::string list =
        std::to_string(int(kSheetMetres)) + " " + std::to_string(int(kSheetMetres)) + "\r\n";
    for (const auto& sheet : sheets) {
        // The extent starts at the top edge while the list names the bottom one. Dividing by the
        // rounded pixel count keeps the sheet one kilometre wide: with `shrink` 3, 133 pixels of
        // about 7.52 m.
        const Extent extent{sheet.left, sheet.bottom + kSheetMetres, kSheetMetres / pixels, pixels,
                            pixels};
        WriteBmp(base / folder / sheet.name, RenderMap(terrain, extent, look));
        written.push_back(folder / sheet.name);
        list += std::to_string(std::lround(sheet.left)) + " " +
                std::to_string(std::lround(sheet.bottom)) + " " + sheet.name + "\r\n";
    }
    std::ofstream out(base / folder / "Mosaik.QMF", std::ios::binary);
    out << list;
    // Flushing first brings out errors still held in the buffer; a failed open is caught here too.
    if (!out.flush())
        throw std::runtime_error((folder / "Mosaik.QMF").string() + ": nicht geschrieben");
    written.push_back(folder / "Mosaik.QMF");
    return written;
}

} // namespace SampleData
