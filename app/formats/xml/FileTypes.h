#pragma once
// The registries of drawing file types: one loader object per readable type and one saver object
// per writable type, in registration order, which is also the order of the file dialogs' filters
// and of the lookup by file name. Constructing a file-type object registers it; start-up makes
// each one once and keeps it to the end of the program.
//
// Names and paths are Windows-1252 texts; a file type is picked by the text after the last dot of
// the whole name.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

class XML_StreamTarget;

namespace UserDraw {

// The file-system path of a path text.
std::filesystem::path LocalPath(const std::string& path);

class FileLoader {
public:
    // Registers the loader; the extension is stored in lower case.
    explicit FileLoader(const std::string& extension);
    // Leaves the registry.
    virtual ~FileLoader();
    FileLoader(const FileLoader&) = delete;
    FileLoader& operator=(const FileLoader&) = delete;

    // The file dialog's filter entry: a description, "|" and the file pattern.
    virtual std::string GetFilterText() const = 0;
    // Whether the text of the lower-cased name from `position` (1-based position of the last dot,
    // 0 without one) is the extension.
    virtual bool MatchesExtension(const std::string& fileName, size_t position) const;
    // Sends the file as the overlay format's events into `target`: BeginDocument, the root with
    // its content, EndDocument. False when the file does not open or cannot be read; malformed
    // input leaves as XML_Exception.
    virtual bool Load(const std::string& path, XML_StreamTarget& target) = 0;

    const std::string& Extension() const { return extension_; }

    // The filters of every registered loader joined with "|".
    static std::string GetFilter();
    // The first loader, in registration order, whose MatchesExtension takes the name; null when
    // none does.
    static FileLoader* FindByFileName(const std::string& fileName);

private:
    std::string extension_;
};

class FileSaver {
public:
    // Registers the saver; the extension is stored in lower case.
    explicit FileSaver(const std::string& extension);
    // Leaves the registry.
    virtual ~FileSaver();
    FileSaver(const FileSaver&) = delete;
    FileSaver& operator=(const FileSaver&) = delete;

    virtual std::string GetFilterText() const = 0;
    virtual bool MatchesExtension(const std::string& fileName, size_t position) const;
    // Asked before every save from the save dialog; false declines the format. True here.
    virtual bool ConfirmFormat();
    // A target that writes the overlay format's events into the file; null when the file cannot
    // be made. The old file stays as it was until the target's EndDocument succeeds.
    virtual std::unique_ptr<XML_StreamTarget> OpenTarget(const std::string& path) = 0;
    // Ends a save: destroys the target (after EndDocument, whose answer is `ok`).
    virtual void CloseTarget(const std::string& path, bool ok,
                             std::unique_ptr<XML_StreamTarget> target);

    const std::string& Extension() const { return extension_; }

    static std::string GetFilter();
    static FileSaver* FindByFileName(const std::string& fileName);

private:
    std::string extension_;
};

// The name chosen in a save dialog with the chosen filter's extension (its pattern's text from
// the dot) appended, unless the name ends in it already (case ignored). A filter index without a
// pattern leaves the name as it is.
std::string NameWithFilterExtension(const std::string& name, const std::string& filter,
                                    int filterIndex);

// Writes one document through the saver: opens its target on the path, begins the document, lets
// `write` send the content, ends the document and closes the target with the answer. False when
// the target does not open, the content is refused (XML_Exception) or the end fails; the savers
// then keep the old file.
bool SaveDocument(FileSaver& saver, const std::string& path,
                  const std::function<void(XML_StreamTarget&)>& write);

// A saver whose format drops part of a drawing: before every save it asks whether to go on
// (Yes/No with the error icon) and confirms only on Yes.
class LossyFileSaver : public FileSaver {
public:
    enum class Format { OVL, GPX, KML };

    LossyFileSaver(const std::string& extension, Format format);
    bool ConfirmFormat() override;

private:
    Format format_;
};

} // namespace UserDraw
