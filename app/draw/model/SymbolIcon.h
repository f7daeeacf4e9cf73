#pragma once
// Symbol icons: the small pictures that symbol elements draw at their points. Every picture file
// of the data set's symbol folder is loaded once into one process-wide set, where icons are found
// by position (chooser grid, default icon) and by name without regard to case (drawing files
// store an icon by its name). Names that no file answers become placeholder icons showing "?",
// so a drawing never loses the name of its icon. Icons are never removed: an icon object stays
// valid until the program ends.
//
// Names are Windows-1252 texts. An icon of the folder is named by its file name; one added from
// elsewhere by its full path.

#include <QImage>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QByteArray;

namespace SymbolIcon {

class AbstractSI {
public:
    virtual ~AbstractSI() = default;
    // The picture; null pictures do not occur.
    virtual const QImage& GetPicture() const = 0;
    virtual const std::string& GetName() const = 0;
};

class AbstractSI_WithName : public AbstractSI {
public:
    explicit AbstractSI_WithName(std::string name) : name_(std::move(name)) {}
    const std::string& GetName() const override { return name_; }

private:
    std::string name_;
};

// An icon loaded from a picture file; it owns its picture.
class DefaultSI : public AbstractSI_WithName {
public:
    DefaultSI(std::string name, QImage picture)
        : AbstractSI_WithName(std::move(name)), picture_(std::move(picture)) {}
    const QImage& GetPicture() const override { return picture_; }

private:
    QImage picture_;
};

// Stands in for an icon whose file was not found; shows the placeholder picture.
class PseudoSI : public AbstractSI_WithName {
public:
    using AbstractSI_WithName::AbstractSI_WithName;
    const QImage& GetPicture() const override;
};

namespace Set {

// Icons in insertion order (an icon's position is its index) with an index by name.
class IndexedSet {
public:
    // Appends the icon; an equal name goes into the name index before the existing ones.
    void Insert(std::unique_ptr<AbstractSI> icon);
    // The icon of that name, compared without regard to case; null when there is none.
    AbstractSI* Find(const std::string& name) const;
    // Null for an index at or beyond the count.
    AbstractSI* GetItem(size_t index) const;
    // Finds the icon object itself.
    bool IndexOf(const AbstractSI* icon, size_t& index) const;
    size_t Count() const { return items_.size(); }

private:
    // The first position of the name index whose name is not less than `name`.
    size_t LowerBound(const std::string& name) const;

    std::vector<std::unique_ptr<AbstractSI>> items_;
    std::vector<size_t> byName_;
};

// The order of icon names: case-insensitive and locale-aware (German); 0 for equal names.
int CompareNames(const std::string& a, const std::string& b);

} // namespace Set

// The largest width and height of a symbol picture.
constexpr int kMaxPictureSide = 64;
// The largest icon file read at all; a 64 x 64 picture of 32 bits takes 16 KiB.
constexpr qint64 kMaxFileBytes = 1 << 20;

// The folder set, loaded from the symbol folder on the first call. Only regular files whose names
// do not start with "." are tried, in the order of their names; a missing folder gives an empty
// set. It is never loaded again.
Set::IndexedSet& GetFolderSet();
size_t GetFolderSetCount();
AbstractSI* GetByIndex(size_t index);
AbstractSI* FindInFolderSet(const std::string& name);
// False while the folder set has not been loaded.
bool IndexInFolderSet(const AbstractSI* icon, size_t& index);

// Decodes a symbol picture: a bitmap or a PNG image whose header gives at most 64 x 64 pixels and
// whose file holds all its pixel data (both checked before anything is decoded). Nothing for
// anything else.
std::optional<QImage> DecodePicture(const QByteArray& bytes);
// Reads folder / name (the name alone when the folder is empty) as an icon named `name`. Only a
// regular file of at most 1 MiB is read; it is opened without waiting, so a FIFO or a device
// named like a picture never blocks. Null when the file is no symbol picture.
std::unique_ptr<DefaultSI> LoadFromFile(const std::filesystem::path& folder,
                                        const std::string& name);
// Loads a picture from an absolute path and inserts it into the folder set, named by the path.
// Null for a relative path (it would depend on the current folder) or a file LoadFromFile refuses.
AbstractSI* AddFromFile(const std::string& path);
// The icon of a name read from a drawing file: from the folder set, else from the name taken as a
// path, else the placeholder of that name. With `create` a missing placeholder is made; without it
// the answer is null then. The same name yields the same object within a run.
AbstractSI* GetByName(const std::string& name, bool create);
// The placeholder picture: 32 x 32, white, a black frame and a "?" in the middle.
const QImage& GetPseudoPicture();
// The name for hints: a path (with a drive, or starting with "/") as it is; else the name
// without its leading digits and its extension ("012Kirche.bmp" -> "Kirche").
std::string GetDisplayName(const AbstractSI* icon);

} // namespace SymbolIcon
