/*
 * Splits a stream into lines and files them into a map of sections. The reading loop takes
 * fixed-size chunks and hands every completed line to a filer, which remembers the section that
 * keys currently belong to. Lines must arrive in file order, since a key has no other link to its
 * section.
 */
#include "OvlSections.h"

#include "platform/Stream.h"

#include <string_view>
#include <vector>

namespace UserDraw {

namespace {

constexpr int64_t kChunk = 64 * 1024;

class SectionFiler {
public:
    explicit SectionFiler(OvlSections& sections) : sections_(sections) {}

    void File(std::string_view line) {
        const size_t end = line.find_last_not_of(" \t\r\n\v\f");
        line = end == std::string_view::npos ? std::string_view() : line.substr(0, end + 1);
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            // The pointer stays valid while further sections are added, because std::map does not
            // move its elements.
            current_ = &sections_[std::string(line.substr(1, line.size() - 2))];
            return;
        }
        const size_t equals = line.find('=');
        if (current_ && equals != std::string_view::npos)
            (*current_)[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }

private:
    OvlSections& sections_;
    OvlSection* current_ = nullptr;
};

} // namespace

OvlSections ReadOvlSections(Platform::TStream& file) {
    OvlSections sections;
    SectionFiler filer(sections);
    std::vector<char> chunk(static_cast<size_t>(kChunk));
    // The part of a line that a chunk ended in.
    std::string line;
    for (;;) {
        const int64_t count = file.Read(chunk.data(), kChunk);
        if (count <= 0)
            break;
        const std::string_view text(chunk.data(), static_cast<size_t>(count));
        size_t from = 0;
        for (size_t end = text.find('\n'); end != std::string_view::npos;
             end = text.find('\n', from)) {
            // A line lying wholly in this chunk is filed without a copy. Otherwise the rest is
            // joined first: "Typ=" and then "3" become "Typ=3".
            if (line.empty()) {
                filer.File(text.substr(from, end - from));
            } else {
                line.append(text.substr(from, end - from));
                filer.File(line);
                line.clear();
            }
            from = end + 1;
        }
        line.append(text.substr(from));
    }
    // The last line may have no line break; if nothing is left, filing the empty text changes
    // nothing.
    filer.File(line);
    return sections;
}

} // namespace UserDraw
