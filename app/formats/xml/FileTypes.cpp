/*
 * Keeps one registry of loaders and one of savers, finds a file type by name, and runs a save from
 * opening the target to closing it. Constructors append an object to its registry and destructors
 * take it out, so filters and lookups follow the order of construction. NameWithFilterExtension
 * takes a joined filter text apart again to complete a chosen name. SaveDocument does not call
 * ConfirmFormat; asking the user is left to its caller.
 */
#include "FileTypes.h"

#include "Xml_Exception.h"
#include "Xml_StreamTarget.h"

#include "platform/PromptService.h"
#include "platform/Text.h"

#include <QFile>

#include <algorithm>
#include <vector>

namespace UserDraw {

namespace {

std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// The 1-based position of the dot is also the 0-based index of the character after it: in
// "map.QNT" the dot gives 4, and the text from there is "QNT". Without a dot the position is 0, so
// the whole name is compared and a file called "qnt" matches. The bounds check comes first because
// substr throws beyond the end.
bool DefaultMatch(const std::string& fileName, size_t position, const std::string& extension) {
    return position <= fileName.size() && Lower(fileName.substr(position)) == extension;
}

// The 1-based position of the last dot; 0 when there is none.
size_t LastDot(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos ? 0 : dot + 1;
}

// Each Type has its own list, created on first use, so a file-type object can register itself even
// during static initialisation. The pointers are not owned.
template <typename Type> std::vector<Type*>& Registry() {
    static std::vector<Type*> members;
    return members;
}

template <typename Type> void Unregister(Type* member) {
    auto& members = Registry<Type>();
    // remove keeps the order of the remaining members, on which filters and lookup depend.
    members.erase(std::remove(members.begin(), members.end(), member), members.end());
}

template <typename Type> std::string JoinedFilters() {
    std::string filter;
    for (const Type* member : Registry<Type>()) {
        if (!filter.empty())
            filter += '|';
        filter += member->GetFilterText();
    }
    return filter;
}

template <typename Type> Type* Find(const std::string& fileName) {
    const size_t position = LastDot(fileName);
    for (Type* member : Registry<Type>()) {
        // The call is virtual, so a type can replace the plain comparison of extensions.
        if (member->MatchesExtension(fileName, position))
            return member;
    }
    return nullptr;
}

} // namespace

std::filesystem::path LocalPath(const std::string& path) {
    // The Windows-1252 text becomes a QString first, and encodeName then gives the bytes Qt uses
    // for file names.
    return std::filesystem::path(QFile::encodeName(Platform::FromAnsi(path)).toStdString());
}

FileLoader::FileLoader(const std::string& extension) : extension_(Lower(extension)) {
    // The derived object is not built yet at this point; only the pointer is stored and no virtual
    // method is called.
    Registry<FileLoader>().push_back(this);
}

FileLoader::~FileLoader() {
    Unregister(this);
}

bool FileLoader::MatchesExtension(const std::string& fileName, size_t position) const {
    return DefaultMatch(fileName, position, extension_);
}

std::string FileLoader::GetFilter() {
    return JoinedFilters<FileLoader>();
}

FileLoader* FileLoader::FindByFileName(const std::string& fileName) {
    return Find<FileLoader>(fileName);
}

FileSaver::FileSaver(const std::string& extension) : extension_(Lower(extension)) {
    Registry<FileSaver>().push_back(this);
}

FileSaver::~FileSaver() {
    Unregister(this);
}

bool FileSaver::MatchesExtension(const std::string& fileName, size_t position) const {
    return DefaultMatch(fileName, position, extension_);
}

bool FileSaver::ConfirmFormat() {
    return true;
}

// The base needs neither the path nor the result; an override receives both while the target still
// exists.
void FileSaver::CloseTarget(const std::string& /*path*/, bool /*ok*/,
                            std::unique_ptr<XML_StreamTarget> target) {
    target.reset();
}

std::string FileSaver::GetFilter() {
    return JoinedFilters<FileSaver>();
}

FileSaver* FileSaver::FindByFileName(const std::string& fileName) {
    return Find<FileSaver>(fileName);
}

std::string NameWithFilterExtension(const std::string& name, const std::string& filter,
                                    int filterIndex) {
    // Descriptions and patterns alternate: the pattern of filter n is part 2n - 1.
    if (filterIndex < 1)
        return name;
    size_t start = 0;
    // For "A|*.a|B|*.b" and index 2 the loop passes three separators and stops at "*.b". An index
    // beyond the last entry runs out of separators and returns the name unchanged.
    for (int part = 0; part < 2 * filterIndex - 1; ++part) {
        start = filter.find('|', start);
        if (start == std::string::npos)
            return name;
        ++start;
    }
    // For the last pattern find gives npos; the difference is still larger than the rest, so
    // substr takes everything to the end.
    const std::string pattern = filter.substr(start, filter.find('|', start) - start);
    const size_t dot = pattern.find('.');
    // "*.qnt" gives ".qnt". A pattern without a dot gives an empty extension, which counts as
    // present, so nothing is appended.
    const std::string extension = dot == std::string::npos ? "" : pattern.substr(dot);
    // The size test must come first, since the subtraction would wrap around for a name shorter
    // than the extension.
    const bool present = name.size() >= extension.size() &&
                         Lower(name.substr(name.size() - extension.size())) == Lower(extension);
    return present ? name : name + extension;
}

bool SaveDocument(FileSaver& saver, const std::string& path,
                  const std::function<void(XML_StreamTarget&)>& write) {
    std::unique_ptr<XML_StreamTarget> target = saver.OpenTarget(path);
    if (!target)
        return false;
    bool ok = false;
    try {
        target->BeginDocument();
        write(*target);
        // When the content throws, this call is skipped and ok stays false. Only XML_Exception
        // becomes a false result; other exceptions reach the caller.
        ok = target->EndDocument(true);
    } catch (const XML_Exception&) {
        ok = false;
    }
    // The saver gets its target back after a failure as well, with ok telling the outcome.
    saver.CloseTarget(path, ok, std::move(target));
    return ok;
}

LossyFileSaver::LossyFileSaver(const std::string& extension, Format format)
    : FileSaver(extension), format_(format) {}

bool LossyFileSaver::ConfirmFormat() {
    const QString name = format_ == Format::KML   ? QStringLiteral("KML")
                         : format_ == Format::GPX ? QStringLiteral("GPX")
                                                  : QStringLiteral("OVL");
    // KML files cannot be read back at all; the other two keep only part of a drawing.
    const QString opening =
        format_ == Format::KML
            ? QStringLiteral("Das KML-Format kann von der Quarnet-\nSoftware nicht wieder "
                             "eingelesen werden\n")
            : QStringLiteral("Das %1-Format enthält nicht alle\nInformationen der "
                             "Zeichnungselemente\n")
                  .arg(name);
    // arg applies only to the literal directly before it, so the opening above has already filled
    // in its own placeholder.
    const QString text =
        opening + QStringLiteral("und sollte deshalb nur zum Datenaustausch\nmit anderen "
                                 "Anwendungen verwendet werden.\n\nFür die Verwendung in diesem "
                                 "Programm\nsollten Zeichnungselemente im QNT-Format\n"
                                 "gespeichert werden.\n\nWollen Sie trotzdem im %1-Format "
                                 "speichern?")
                      .arg(name);
    // Any answer other than Yes declines the format.
    return Platform::ShowMessage(QStringLiteral("Speichern im %1-Format").arg(name), text,
                                 Platform::MsgButtons::YesNo,
                                 Platform::MsgIcon::Error) == Platform::MsgResult::Yes;
}

} // namespace UserDraw
