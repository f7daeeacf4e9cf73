#include "MosaicSource.h"

#include "CacheIds.h"
#include "Georeference.h"
#include "ManyLayerPlugin.h"
#include "MapSettings.h"

#include "platform/DataPathResolver.h"
#include "platform/Numbers.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <list>
#include <optional>
#include <unordered_set>

namespace fs = std::filesystem;

namespace Engine {

namespace {

// Only the first characters of a line count, as many as the format allows.
constexpr size_t kMaxLineLength = 511;

struct SheetLine {
    double x = 0; // easting of the lower-left corner
    double y = 0; // northing
    std::string name;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Two numbers at the start of the text, and how many characters they took.
std::optional<std::pair<double, double>> TwoNumbers(std::string_view text, size_t& used) {
    size_t first = 0, second = 0;
    const auto a = Platform::ParseDouble(text, &first);
    if (!a)
        return std::nullopt;
    const auto b = Platform::ParseDouble(text.substr(first), &second);
    if (!b)
        return std::nullopt;
    used = first + second;
    return std::pair{*a, *b};
}

// "x y name"; nothing when the two numbers cannot be read or are not finite.
std::optional<SheetLine> ParseSheetLine(std::string_view line) {
    size_t used = 0;
    const auto corner = TwoNumbers(line, used);
    if (!corner || !std::isfinite(corner->first) || !std::isfinite(corner->second))
        return std::nullopt;
    std::string_view name = line.substr(used);
    if (!name.empty() && IsBlank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back()))
        name.remove_suffix(1);
    return SheetLine{corner->first, corner->second, std::string(name)};
}

int Saturated(int64_t v) {
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

// The sheets other than the reference sheets, most recently used first. A sheet that did not
// open is remembered as well, so that it is not tried again at every drawing.
struct OpenSheetEntry {
    const MosaicSource* mosaic;
    int64_t cell;
    std::unique_ptr<MapHandle> handle;
};

std::list<OpenSheetEntry>& OpenSheets() {
    // Never destroyed: sheets must not outlive the tile cache during process exit.
    static auto* const list = new std::list<OpenSheetEntry>();
    return *list;
}

} // namespace

// The lines of a file, one at a time, each cut to the first characters the format allows: a
// sheet list is never held whole.
class LineReader {
public:
    explicit LineReader(const fs::path& path) : file_(std::fopen(path.c_str(), "rb")) {}
    ~LineReader() {
        if (file_)
            std::fclose(file_);
    }
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    bool IsOpen() const { return file_ != nullptr; }

    // The next line without its LF; false at the end of the file.
    bool Next(std::string& line) {
        line.clear();
        bool any = false;
        for (;;) {
            if (next_ == end_) {
                next_ = 0;
                end_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
                if (end_ == 0)
                    return any;
            }
            any = true;
            const char* start = buffer_.data() + next_;
            const auto* lf = static_cast<const char*>(std::memchr(start, '\n', end_ - next_));
            const size_t length = lf ? size_t(lf - start) : end_ - next_;
            if (line.size() < kMaxLineLength)
                line.append(start, std::min(length, kMaxLineLength - line.size()));
            next_ += length;
            if (lf) {
                ++next_;
                return true;
            }
        }
    }

    void Rewind() {
        std::rewind(file_);
        next_ = end_ = 0;
    }

private:
    std::FILE* file_;
    std::array<char, 65536> buffer_;
    size_t next_ = 0;
    size_t end_ = 0;
};

std::unique_ptr<MosaicSource> MosaicSource::Open(const fs::path& path) {
    LineReader lines(path);
    if (!lines.IsOpen())
        return nullptr;
    std::unique_ptr<MosaicSource> mosaic(new MosaicSource());
    mosaic->path_ = fs::absolute(path);
    if (!mosaic->Read(lines))
        return nullptr;
    return mosaic;
}

MosaicSource::~MosaicSource() {
    OpenSheets().remove_if([this](const OpenSheetEntry& e) { return e.mosaic == this; });
}

bool MosaicSource::Read(LineReader& lines) {
    std::string line;
    size_t used = 0;
    const auto size = lines.Next(line) ? TwoNumbers(line, used) : std::nullopt;
    // A sheet size of 0, below 0 or not finite gives no grid.
    if (!size || !(size->first > 0 && size->second > 0) || !std::isfinite(size->first) ||
        !std::isfinite(size->second))
        return false;
    sheetWidth_ = size->first;
    sheetHeight_ = size->second;

    // First the bounds of all corners and the reference sheet: the first that opens. A name
    // that did not open is not tried again.
    bool any = false;
    double maxX = 0, maxY = 0, referenceX = 0, referenceY = 0;
    std::unordered_set<std::string> tried;
    while (lines.Next(line)) {
        const auto sheet = ParseSheetLine(line);
        if (!sheet)
            continue;
        if (!any) {
            minX_ = maxX = sheet->x;
            minY_ = maxY = sheet->y;
            any = true;
        }
        minX_ = std::min(minX_, sheet->x);
        maxX = std::max(maxX, sheet->x);
        minY_ = std::min(minY_, sheet->y);
        maxY = std::max(maxY, sheet->y);
        if (!reference_ && tried.insert(sheet->name).second) {
            reference_ = OpenSheet(sheet->name);
            referenceX = sheet->x;
            referenceY = sheet->y;
        }
    }
    tried = {};
    if (!reference_)
        return false;

    // Corners far apart make a grid too large to hold.
    const double columns = std::trunc((maxX - minX_) / sheetWidth_) + 1;
    const double rows = std::trunc((maxY - minY_) / sheetHeight_) + 1;
    if (!(columns <= double(kMaxCells) && rows <= double(kMaxCells) &&
          columns * rows <= double(kMaxCells)))
        return false;
    columns_ = static_cast<int>(columns);
    rows_ = static_cast<int>(rows);
    // The mosaic's size is answered as int, as a map's.
    if (int64_t(columns_) * reference_->zoomedWidth > INT_MAX ||
        int64_t(rows_) * reference_->zoomedHeight > INT_MAX)
        return false;

    const auto cellOf = [&](double x, double y) {
        const auto column = static_cast<int64_t>((x - minX_) / sheetWidth_);
        const auto row = rows_ - static_cast<int64_t>((y - minY_) / sheetHeight_) - 1;
        return std::clamp<int64_t>(column, 0, columns_ - 1) +
               std::clamp<int64_t>(row, 0, rows_ - 1) * columns_;
    };
    referenceCell_ = cellOf(referenceX, referenceY);
    names_.assign(size_t(columns_) * size_t(rows_), std::string());
    // Then the names into their cells, reading the list again; a later line for the same cell
    // replaces the name of an earlier one.
    lines.Rewind();
    lines.Next(line);
    while (lines.Next(line))
        if (auto sheet = ParseSheetLine(line))
            if (const int64_t cell = cellOf(sheet->x, sheet->y); cell != referenceCell_)
                names_[size_t(cell)] = std::move(sheet->name);
    return true;
}

std::optional<fs::path> MosaicSource::SheetFile(const std::string& name) const {
    if (name.empty())
        return std::nullopt;
    // Sheet names are names of the data set when the mosaic lies in it, else names below the
    // mosaic's folder; they never lead out of either.
    const fs::path folder = path_.parent_path();
    const fs::path base = Platform::DataSetBase();
    const bool inDataSet = !base.empty() && Platform::DataPathResolver(base).Contains(folder);
    return Platform::DataPathResolver(inDataSet ? base : folder).Resolve(name, folder);
}

std::unique_ptr<MapHandle> MosaicSource::OpenSheet(const std::string& name) const {
    const auto file = SheetFile(name);
    if (!file)
        return nullptr;
    // A sheet never is a mosaic: a mosaic naming itself or another would open without end.
    const uint64_t fileId = CacheIds::OfFile(*file);
    auto sheet = MapHandle::Create(file->c_str(), false);
    // The sheet's tiles and pictures outlive its place in the open-sheet list, kept under the
    // file's id; a file that changed while it opened keeps them to this opening alone.
    if (sheet && fileId && CacheIds::OfFile(*file) == fileId)
        sheet->source->CacheAsFile(fileId);
    return sheet;
}

std::unique_ptr<MosaicSource> MosaicSource::Copy() const {
    std::unique_ptr<MosaicSource> copy(new MosaicSource());
    copy->path_ = path_;
    copy->minX_ = minX_;
    copy->minY_ = minY_;
    copy->sheetWidth_ = sheetWidth_;
    copy->sheetHeight_ = sheetHeight_;
    copy->columns_ = columns_;
    copy->rows_ = rows_;
    copy->names_ = names_;
    copy->referenceCell_ = referenceCell_;
    copy->reference_ = MapHandle::Copy(*reference_);
    return copy->reference_ ? std::move(copy) : nullptr;
}

// Has a closed sheet's tile layout and colours; a tile it must read comes from the sheet, opened
// into the open-sheet list, while the file is the one remembered.
class MosaicSource::StandIn : public RasterSource {
public:
    StandIn(const RasterSource& sheet, MosaicSource& mosaic, int64_t cell)
        : mosaic_(mosaic), cell_(cell) {
        header_ = sheet.TileHeader();
        palette_.assign(sheet.Palette().begin(), sheet.Palette().end());
        imageWidth_ = sheet.ImageWidth();
        imageHeight_ = sheet.ImageHeight();
        tileBytes_ = sheet.TileBytes();
        tilesPerRow_ = sheet.TilesPerRow();
        tileRows_ = sheet.TileRows();
        layerCount_ = sheet.LayerCount();
        CacheAsFile(sheet.CacheId());
    }
    void ReadTile(int column, int row, uint8_t* tile) override {
        const MapHandle* sheet = mosaic_.SheetAt(cell_);
        if (sheet && sheet->source->CacheId() == CacheId())
            sheet->source->ReadTile(column, row, tile);
    }

private:
    MosaicSource& mosaic_;
    const int64_t cell_;
};

std::optional<MapHandle*> MosaicSource::OpenedSheet(int64_t cell) {
    auto& list = OpenSheets();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->mosaic == this && it->cell == cell) {
            list.splice(list.begin(), list, it);
            return list.front().handle.get();
        }
    return std::nullopt;
}

MapHandle* MosaicSource::ClosedSheetAt(int64_t cell) {
    const auto found = closedIndex_.find(cell);
    if (found == closedIndex_.end())
        return nullptr;
    const auto it = found->second;
    const MapHandle& r = *reference_;
    if (it->dimmer == r.dimmer && it->layerMask == r.layerMask && it->zoom == r.zoom &&
        CacheIds::IsStill(it->file, it->fileId)) {
        closed_.splice(closed_.begin(), closed_, it);
        return it->handle.get();
    }
    closedIndex_.erase(found);
    closed_.erase(it);
    return nullptr;
}

void MosaicSource::RememberSheet(int64_t cell, const MapHandle& sheet) {
    const MapHandle& r = *reference_;
    if (const auto it = closedIndex_.find(cell); it != closedIndex_.end()) {
        const ClosedSheet& c = *it->second;
        if (c.fileId == sheet.source->CacheId() && c.dimmer == r.dimmer &&
            c.layerMask == r.layerMask && c.zoom == r.zoom)
            return;
        closed_.erase(it->second);
        closedIndex_.erase(it);
    }
    const auto file = SheetFile(names_[size_t(cell)]);
    // Only a sheet kept under its file's id finds its pictures again.
    if (!file || CacheIds::OfFile(*file) != sheet.source->CacheId() ||
        ManyLayerTile(*sheet.source).Composes())
        return;
    auto handle = std::make_unique<MapHandle>(sheet);
    handle->source = std::make_shared<StandIn>(*sheet.source, *this, cell);
    handle->paletteGroup.reset();
    closed_.push_front(ClosedSheet{cell, *file, sheet.source->CacheId(), r.dimmer, r.layerMask,
                                   r.zoom, std::move(handle)});
    closedIndex_.emplace(cell, closed_.begin());
    if (closed_.size() > kMaxClosedSheets) {
        closedIndex_.erase(closed_.back().cell);
        closed_.pop_back();
    }
}

MapHandle* MosaicSource::SheetAt(int64_t cell) {
    if (cell == referenceCell_)
        return reference_.get();
    if (const auto opened = OpenedSheet(cell))
        return *opened;
    auto& list = OpenSheets();
    const std::string& name = names_[size_t(cell)];
    if (name.empty())
        return nullptr;
    list.push_front(OpenSheetEntry{this, cell, OpenSheet(name)});
    while (list.size() > kMaxOpenSheets)
        list.pop_back();
    return list.front().handle.get();
}

void MosaicSource::TakeOverSettings(MapHandle& sheet, bool zoom) const {
    const MapHandle& r = *reference_;
    SetDimmer(sheet, r.dimmer);
    SetLayerMask(sheet, r.layerMask);
    if (zoom && sheet.zoom != r.zoom)
        SetZoom(sheet, r.zoom);
}

void MosaicSource::TakeOverZoom(MapHandle& m) const {
    const MapHandle& r = *reference_;
    m.zoom = r.zoom;
    m.zoomedTileWidth = r.zoomedTileWidth;
    m.zoomedTileHeight = r.zoomedTileHeight;
    m.zoomedWidth = Saturated(int64_t(columns_) * r.zoomedWidth);
    m.zoomedHeight = Saturated(int64_t(rows_) * r.zoomedHeight);
}

Coord MosaicSource::WorldKind() const {
    const double zone = std::floor(minX_ * 1e-6);
    return {VSK_KIND_GK, zone >= 0 && zone <= 65535 ? DWORD(zone) : 0, 0, 0};
}

HRESULT MosaicSource::Transform(const Coord& in, Coord& out) const {
    const double sw = reference_->zoomedWidth;
    const double sh = reference_->zoomedHeight;
    // Flags of the pixel kind (fractions, no clamping) take the same formulas: the mosaic's
    // pixels are never rounded, and only the way back clamps.
    if (IsPixelKind(out.kind)) {
        // A Gauss-Krueger position holds the northing in x and the easting in y.
        const double column = (in.y - minX_) / sheetWidth_ * sw - 0.5;
        const double row = (rows_ - (in.x - minY_) / sheetHeight_) * sh - 0.5;
        out.x = column;
        out.y = row;
        // Pixels sit at their centres: the mosaic's ground reaches half a pixel beyond the
        // first pixel's position and stops half a pixel before the end.
        const bool inside =
            column >= -0.5 && column < columns_ * sw - 0.5 && row >= -0.5 && row < rows_ * sh - 0.5;
        return inside ? TALVORA_S_OK : VSK_S_OUTSIDE;
    }
    if (!IsPixelKind(in.kind))
        return VSK_E_UNEXPECTED;
    double column = in.x;
    double row = in.y;
    if (!(in.kind & VSK_KIND_FLAG_NOCLAMP)) {
        column = std::clamp(column, 0.0, columns_ * sw);
        row = std::clamp(row, 0.0, rows_ * sh);
    }
    out.y = (column + 0.5) / sw * sheetWidth_ + minX_;
    out.x = (rows_ - (row + 0.5) / sh) * sheetHeight_ + minY_;
    return TALVORA_S_OK;
}

bool MosaicSource::ReadPixel(double x, double y, uint8_t* out, bool withColor) {
    const MapHandle& r = *reference_;
    const int64_t sw = r.zoomedWidth;
    const int64_t sh = r.zoomedHeight;
    if (!(x >= 0 && x < double(columns_ * sw) && y >= 0 && y < double(rows_ * sh)))
        return false;
    const int64_t column = int64_t(x) / sw;
    const int64_t row = int64_t(y) / sh;
    MapHandle* sheet = SheetAt(column + row * columns_);
    // The caller's buffer holds the bytes of the reference sheet's kind of pixel.
    if (!sheet || sheet->DataByteCount(withColor) != r.DataByteCount(withColor))
        return false;
    if (sheet != &r)
        TakeOverSettings(*sheet, false);
    // The image pixel of the sheet that the zoomed position shows, read as it is: the sheet's
    // own zoom must not apply a second time.
    const double sheetX = std::floor((x - double(column * sw)) / r.zoom);
    const double sheetY = std::floor((y - double(row * sh)) / r.zoom);
    return sheet->ReadImagePixel(int64_t(sheetX), int64_t(sheetY), out, withColor);
}

void MosaicSource::Draw(Platform::DeviceContext& dc, const RECT& dest, const RECT* clip, int64_t x,
                        int64_t y, AbortQuery* abort) {
    MapHandle& r = *reference_;
    const int64_t sw = r.zoomedWidth;
    const int64_t sh = r.zoomedHeight;
    if (sw <= 0 || sh <= 0)
        return;
    int64_t left = dest.left, top = dest.top, right = dest.right, bottom = dest.bottom;
    if (clip) {
        left = std::max<int64_t>(left, clip->left);
        top = std::max<int64_t>(top, clip->top);
        right = std::min<int64_t>(right, clip->right);
        bottom = std::min<int64_t>(bottom, clip->bottom);
    }
    // Nothing outside the device context's clip can show; leaving it out keeps every position
    // within the device's size.
    const QRect box = dc.ClipBox();
    left = std::max<int64_t>(left, box.left());
    top = std::max<int64_t>(top, box.top());
    right = std::min<int64_t>(right, int64_t(box.right()) + 1);
    bottom = std::min<int64_t>(bottom, int64_t(box.bottom()) + 1);
    if (right <= left || bottom <= top)
        return;
    x += left - dest.left;
    y += top - dest.top;
    // Positions left of or above the mosaic leave their part of dest untouched.
    if (x < 0) {
        left -= x;
        x = 0;
    }
    if (y < 0) {
        top -= y;
        y = 0;
    }
    if (right <= left || bottom <= top)
        return;

    // The sheets are drawn one by one, each smaller than the caches: the whole view decides
    // whether their pictures pass the caches, as one map's drawing of the same pixels does.
    const Platform::StreamingScope streaming(dc, (right - left) * (bottom - top));
    // Sheets drawn from kept pictures are checked against their files below.
    CacheIds::TakeChanges();
    const int64_t firstColumn = x / sw;
    int64_t ox = x % sw;
    int64_t oy = y % sh;
    int64_t rowTop = top;
    for (int64_t row = y / sh; row < rows_ && rowTop < bottom; ++row) {
        int64_t columnLeft = left;
        int64_t columnX = ox;
        for (int64_t column = firstColumn; column < columns_ && columnLeft < right; ++column) {
            // The sheet stops at its own edges and at its cell's, should it be larger.
            const RECT part{LONG(columnLeft), LONG(rowTop),
                            LONG(std::min(right, columnLeft + sw - columnX)),
                            LONG(std::min(bottom, rowTop + sh - oy))};
            const int64_t cell = column + row * columns_;
            // A sheet that is not open but was drawn before is drawn from its kept pictures.
            MapHandle* closed =
                cell == referenceCell_ || OpenedSheet(cell) ? nullptr : ClosedSheetAt(cell);
            if (closed) {
                DrawRegion(*closed, dc, part, nullptr, columnX, oy, abort);
            } else if (MapHandle* sheet = SheetAt(cell)) {
                if (sheet != &r)
                    TakeOverSettings(*sheet, true);
                DrawRegion(*sheet, dc, part, nullptr, columnX, oy, abort);
                if (sheet != &r)
                    RememberSheet(cell, *sheet);
            }
            columnLeft += sw - columnX;
            columnX = 0;
        }
        rowTop += sh - oy;
        oy = 0;
    }
}

void DrawMosaic(MapHandle& map, Platform::DeviceContext& dc, const RECT& dest, const RECT* clip,
                int64_t x, int64_t y, AbortQuery* abort) {
    if (map.mosaic)
        map.mosaic->Draw(dc, dest, clip, x, y, abort);
}

} // namespace Engine
