/*
 * Turns Windows-style names into file paths by walking their parts from a start folder and keeping
 * a stack of folder names below the base. The finished stack is matched to the disk one level at a
 * time, and the result is checked once more with links followed. A mutex-guarded folder kept for
 * the whole process sits beside the resolver, which does not read it.
 */
#include "DataPathResolver.h"

#include "Text.h"

#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace Platform {

namespace {
bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Compares whole path components, not characters, so "/data2" does not count as inside "/data".
// Both paths must already be normalised in the same way.
bool Inside(const fs::path& path, const fs::path& base) {
    auto p = path.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++p) {
        if (b->empty())
            continue; // a trailing separator of the base
        if (p == path.end() || *p != *b)
            return false;
    }
    return true;
}

// The entry of `dir` named `name` without regard to case; the exact spelling wins.
std::string MatchEntry(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    if (fs::exists(dir / name, ec))
        return name;
    // A folder that cannot be read ends the loop through `ec`, and the name comes back as it was
    // given.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (EqualsNoCase(entry, name))
            return entry;
    }
    return name;
}
} // namespace

bool DataPathResolver::Contains(const fs::path& path) const {
    // Normalising comes first because base_ is stored that way: with base "/data", "/data/../x"
    // becomes "/x" and is refused.
    return Inside(fs::absolute(path).lexically_normal(), base_);
}

namespace {
std::mutex baseMutex;
fs::path& DataSetBaseFolder() {
    // Never deleted, so the folder can still be read while other statics are destroyed at exit.
    static fs::path* const folder = new fs::path();
    return *folder;
}
} // namespace

void SetDataSetBase(const fs::path& folder) {
    std::lock_guard lock(baseMutex);
    DataSetBaseFolder() = folder;
}

fs::path DataSetBase() {
    std::lock_guard lock(baseMutex);
    return DataSetBaseFolder();
}

DataPathResolver::DataPathResolver(fs::path base)
    : base_(fs::absolute(std::move(base)).lexically_normal()) {}

std::optional<fs::path> DataPathResolver::Resolve(std::string_view text,
                                                  const fs::path& from) const {
    // Tested before the split, which skips empty parts and would otherwise read "\\host\share" as
    // the rooted name "host\share".
    if (text.size() >= 2 && IsSeparator(text[0]) && IsSeparator(text[1]))
        return std::nullopt; // network name

    std::vector<std::string> parts;
    bool rooted = false;
    if (text.size() >= 2 && text[1] == ':') {
        rooted = true;
        text.remove_prefix(2);
    }
    if (!text.empty() && IsSeparator(text[0]))
        rooted = true;

    fs::path start = base_;
    if (!rooted && !from.empty()) {
        start = fs::absolute(from).lexically_normal();
        if (!Inside(start, base_))
            return std::nullopt;
    }
    // The walk keeps the parts below the base, so ".." can be checked against it.
    for (auto rel = start.lexically_relative(base_); const auto& p : rel)
        if (!p.empty() && p != ".")
            parts.push_back(p.string());

    size_t i = 0;
    while (i <= text.size()) {
        size_t j = i;
        while (j < text.size() && !IsSeparator(text[j]))
            ++j;
        const std::string part(text.substr(i, j - i));
        // From "Karten" below the base, "..\x.vsk" pops "Karten" and leaves "x.vsk"; with nothing
        // left to pop, the name would climb out.
        if (part == "..") {
            if (parts.empty())
                return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }

    fs::path result = base_;
    for (const std::string& part : parts)
        result /= MatchEntry(result, part);

    // A link inside the data set must not lead out of it either.
    std::error_code ec;
    // The base is canonicalised too, since it may itself be reached through a link.
    const fs::path real = fs::weakly_canonical(result, ec);
    const fs::path realBase = fs::weakly_canonical(base_, ec);
    if (!ec && !Inside(real, realBase))
        return std::nullopt;
    return result;
}

} // namespace Platform
