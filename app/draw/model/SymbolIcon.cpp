#include "SymbolIcon.h"

#include "frame/Paths.h"
#include "platform/DeviceContext.h"
#include "platform/Text.h"

#include <QBuffer>
#include <QCollator>
#include <QImageReader>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace SymbolIcon {

namespace {

struct Sets {
    Set::IndexedSet folder;
    Set::IndexedSet placeholders;
    bool folderLoaded = false;
};

// Both sets live, with their icons, until the program ends.
Sets& State() {
    static Sets sets;
    return sets;
}

// The names of the regular files of the folder (links followed), without those starting with
// ".", in name order; the file system lists them in no set order, and the first one is the
// default icon of every new element.
std::vector<std::string> SymbolFileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::error_code typeError;
        if (!it->is_regular_file(typeError))
            continue;
        const std::string name = Platform::ToAnsi(QString::fromStdString(it->path().filename()));
        if (!name.empty() && name[0] != '.')
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const int order = Set::CompareNames(a, b);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

// The whole file when it is a regular file of at most kMaxFileBytes. The file is opened without
// waiting and checked on the open descriptor, so nothing can swap it in between.
std::optional<QByteArray> ReadSmallRegularFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<QByteArray> result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxFileBytes) {
        // One byte more than allowed tells a file that grew since fstat.
        QByteArray bytes(static_cast<qsizetype>(kMaxFileBytes) + 1, Qt::Uninitialized);
        qsizetype filled = 0;
        while (filled < bytes.size()) {
            const ssize_t n =
                ::read(fd, bytes.data() + filled, static_cast<size_t>(bytes.size() - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            filled += n;
        }
        if (filled <= kMaxFileBytes) {
            bytes.truncate(filled);
            result = std::move(bytes);
        }
    }
    ::close(fd);
    return result;
}

bool IsAbsolutePath(const std::string& name) {
    return !name.empty() && name[0] == '/';
}

const char kPngSignature[] = "\x89PNG\r\n\x1a\n";

bool FitsSymbol(long long width, long long height) {
    return width >= 1 && height >= 1 && width <= kMaxPictureSide && height <= kMaxPictureSide;
}

uint32_t Le16(const QByteArray& bytes, qsizetype at) {
    return static_cast<uint8_t>(bytes[at]) |
           static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

uint32_t Le32(const QByteArray& bytes, qsizetype at) {
    return Le16(bytes, at) | Le16(bytes, at + 2) << 16;
}

// Walks run-length coded pixels from `at` to their end mark; false when the data ends first.
bool RunLengthComplete(const QByteArray& bytes, qsizetype at, bool fourBits) {
    while (at + 2 <= bytes.size()) {
        const int count = static_cast<uint8_t>(bytes[at]);
        const int code = static_cast<uint8_t>(bytes[at + 1]);
        at += 2;
        if (count > 0 || code == 0)
            continue; // a run, or the end of a line
        if (code == 1)
            return true; // the end of the picture
        if (code == 2) {
            at += 2; // a move
            continue;
        }
        // `code` pixels as they are, padded to a 16-bit boundary.
        const int stored = fourBits ? (code + 1) / 2 : code;
        at += (stored + 1) & ~1;
    }
    return false;
}

// The size of a bitmap whose header fits a symbol and whose file holds all its pixel data.
std::optional<QSize> CompleteBitmapSize(const QByteArray& bytes) {
    if (bytes.size() < 26)
        return std::nullopt;
    const qsizetype pixels = Le32(bytes, 10);
    const uint32_t headerSize = Le32(bytes, 14);
    long long width = 0;
    long long height = 0;
    uint32_t bitCount = 0;
    uint32_t compression = 0;
    if (headerSize == 12) {
        width = Le16(bytes, 18);
        height = Le16(bytes, 20);
        bitCount = Le16(bytes, 24);
    } else if (headerSize >= 40 && bytes.size() >= 14 + 40) {
        width = static_cast<int32_t>(Le32(bytes, 18));
        height = static_cast<int32_t>(Le32(bytes, 22));
        bitCount = Le16(bytes, 28);
        compression = Le32(bytes, 30);
    } else {
        return std::nullopt;
    }
    // A negative height stores the rows from the top.
    const long long rows = height < 0 ? -height : height;
    if (!FitsSymbol(width, rows) || pixels > bytes.size())
        return std::nullopt;
    const QSize size(static_cast<int>(width), static_cast<int>(rows));
    switch (compression) {
    case 0: // plain rows
    case 3: // plain rows with colour masks
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
            bitCount != 32)
            return std::nullopt;
        if (pixels + (width * bitCount + 31) / 32 * 4 * rows > bytes.size())
            return std::nullopt;
        return size;
    case 1: // run-length coded, 8 bits a pixel
    case 2: // run-length coded, 4 bits a pixel
        if (height < 0 || bitCount != (compression == 1 ? 8u : 4u) ||
            !RunLengthComplete(bytes, pixels, compression == 2))
            return std::nullopt;
        return size;
    default:
        return std::nullopt;
    }
}

// The size of a PNG image whose header fits a symbol and whose file runs to its end chunk.
std::optional<QSize> CompletePngSize(const QByteArray& bytes) {
    // Signature, then the header chunk: length, "IHDR", width, height.
    if (bytes.size() < 8 + 8 + 8 || bytes.mid(12, 4) != "IHDR" ||
        !bytes.endsWith(QByteArray::fromRawData("\0\0\0\0IEND\xAE\x42\x60\x82", 12)))
        return std::nullopt;
    const auto be32 = [&bytes](qsizetype at) {
        return static_cast<long long>(static_cast<uint8_t>(bytes[at])) << 24 |
               static_cast<uint8_t>(bytes[at + 1]) << 16 |
               static_cast<uint8_t>(bytes[at + 2]) << 8 | static_cast<uint8_t>(bytes[at + 3]);
    };
    const long long width = be32(16);
    const long long height = be32(20);
    if (!FitsSymbol(width, height))
        return std::nullopt;
    return QSize(static_cast<int>(width), static_cast<int>(height));
}

} // namespace

const QImage& PseudoSI::GetPicture() const {
    return GetPseudoPicture();
}

namespace Set {

int CompareNames(const std::string& a, const std::string& b) {
    static const QCollator collator = [] {
        QCollator c{QLocale(QLocale::German, QLocale::Germany)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(Platform::FromAnsi(a), Platform::FromAnsi(b));
}

size_t IndexedSet::LowerBound(const std::string& name) const {
    size_t low = 0;
    size_t high = byName_.size();
    while (low < high) {
        const size_t mid = low + (high - low) / 2;
        if (CompareNames(items_[byName_[mid]]->GetName(), name) < 0)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

void IndexedSet::Insert(std::unique_ptr<AbstractSI> icon) {
    const size_t position = LowerBound(icon->GetName());
    items_.push_back(std::move(icon));
    byName_.insert(byName_.begin() + static_cast<std::ptrdiff_t>(position), items_.size() - 1);
}

AbstractSI* IndexedSet::Find(const std::string& name) const {
    const size_t position = LowerBound(name);
    if (position < byName_.size()) {
        AbstractSI* icon = items_[byName_[position]].get();
        if (CompareNames(icon->GetName(), name) == 0)
            return icon;
    }
    return nullptr;
}

AbstractSI* IndexedSet::GetItem(size_t index) const {
    return index < items_.size() ? items_[index].get() : nullptr;
}

bool IndexedSet::IndexOf(const AbstractSI* icon, size_t& index) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == icon) {
            index = i;
            return true;
        }
    return false;
}

} // namespace Set

Set::IndexedSet& GetFolderSet() {
    Sets& sets = State();
    if (!sets.folderLoaded) {
        sets.folderLoaded = true;
        const Singletons::Paths& paths = Singletons::Paths::Instance();
        if (const auto folder = paths.File(paths.GetSymbolDir()))
            for (const std::string& name : SymbolFileNames(*folder))
                if (auto icon = LoadFromFile(*folder, name))
                    sets.folder.Insert(std::move(icon));
    }
    return sets.folder;
}

size_t GetFolderSetCount() {
    return GetFolderSet().Count();
}

AbstractSI* GetByIndex(size_t index) {
    return GetFolderSet().GetItem(index);
}

AbstractSI* FindInFolderSet(const std::string& name) {
    return GetFolderSet().Find(name);
}

bool IndexInFolderSet(const AbstractSI* icon, size_t& index) {
    const Sets& sets = State();
    return sets.folderLoaded && sets.folder.IndexOf(icon, index);
}

std::optional<QImage> DecodePicture(const QByteArray& bytes) {
    // Only the two formats are tried: Qt's other readers never see outside files. Qt's readers
    // also decode truncated files, so the header's size and the completeness of the data are
    // checked here before a pixel is decoded.
    std::optional<QSize> size;
    QByteArray format;
    if (bytes.startsWith("BM")) {
        size = CompleteBitmapSize(bytes);
        format = "bmp";
    } else if (bytes.startsWith(kPngSignature)) {
        size = CompletePngSize(bytes);
        format = "png";
    }
    if (!size)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    QImage picture;
    if (!reader.read(&picture) || picture.size() != *size)
        return std::nullopt;
    return picture;
}

std::unique_ptr<DefaultSI> LoadFromFile(const std::filesystem::path& folder,
                                        const std::string& name) {
    const std::filesystem::path file(Platform::FromAnsi(name).toStdString());
    const auto bytes = ReadSmallRegularFile(folder.empty() ? file : folder / file);
    if (!bytes)
        return nullptr;
    auto picture = DecodePicture(*bytes);
    if (!picture)
        return nullptr;
    return std::make_unique<DefaultSI>(name, std::move(*picture));
}

AbstractSI* AddFromFile(const std::string& path) {
    if (!IsAbsolutePath(path))
        return nullptr;
    auto icon = LoadFromFile({}, path);
    if (!icon)
        return nullptr;
    AbstractSI* added = icon.get();
    GetFolderSet().Insert(std::move(icon));
    return added;
}

AbstractSI* GetByName(const std::string& name, bool create) {
    if (AbstractSI* icon = FindInFolderSet(name))
        return icon;
    if (AbstractSI* icon = AddFromFile(name))
        return icon;
    Set::IndexedSet& placeholders = State().placeholders;
    if (AbstractSI* icon = placeholders.Find(name))
        return icon;
    if (!create)
        return nullptr;
    auto icon = std::make_unique<PseudoSI>(name);
    AbstractSI* made = icon.get();
    placeholders.Insert(std::move(icon));
    return made;
}

const QImage& GetPseudoPicture() {
    static const QImage picture = [] {
        QImage image(32, 32, QImage::Format_RGB32);
        Platform::ImageDeviceContext canvas(image);
        canvas.FillRect(QRect(0, 0, 32, 32), 0x00FFFFFF);
        canvas.SetPen(Platform::Pen{Platform::PenStyle::Solid, 3, 0});
        canvas.SetBrush(Platform::Brush{Platform::BrushStyle::Null, 0});
        canvas.Rectangle(QRect(QPoint(1, 1), QPoint(30, 30)));
        const QString mark = QStringLiteral("?");
        const QSize extent = canvas.TextExtent(mark);
        canvas.SetBkMode(Platform::BkMode::Transparent);
        canvas.TextOut(16 - extent.width() / 2, 16 - extent.height() / 2, mark);
        return image;
    }();
    return picture;
}

std::string GetDisplayName(const AbstractSI* icon) {
    if (!icon)
        return std::string();
    const std::string& name = icon->GetName();
    if ((name.size() >= 2 && name[1] == ':') || IsAbsolutePath(name))
        return name;
    const size_t first = name.find_first_not_of("0123456789");
    const size_t dot = name.rfind('.');
    if (first == std::string::npos || dot == std::string::npos || dot < first)
        return std::string();
    return name.substr(first, dot - first);
}

} // namespace SymbolIcon
