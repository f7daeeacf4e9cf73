/*
 * Finds the length of a path's root on construction and completes a rootless path from a base,
 * whose root length it then takes over.
 */
#include "PathNameString.h"

namespace {
size_t RootLengthOf(const std::string& t) {
    if (t.size() < 2)
        return 0;
    if (t[1] == ':')
        return 2;
    if (t[0] == '\\' && t[1] == '\\') {
        // In "\\host\share\a" the searches stop at 6 and 12, so the root is 12 characters long;
        // "\\host" alone has none.
        const size_t afterServer = t.find('\\', 2);
        if (afterServer == std::string::npos)
            return 0;
        const size_t afterShare = t.find('\\', afterServer + 1);
        return afterShare == std::string::npos ? t.size() : afterShare;
    }
    return 0;
}
} // namespace

PathNameString::PathNameString(std::string text)
    : text_(std::move(text)), rootLength_(RootLengthOf(text_)) {}

void PathNameString::Combine(const PathNameString& base) {
    if (IsRooted())
        return;
    // With base "C:\data", "\x" becomes "C:\x" and "x" becomes "C:\data\x".
    if (!text_.empty() && text_[0] == '\\')
        text_ = base.Root() + text_;
    else if (!base.text_.empty() && base.text_.back() == '\\')
        text_ = base.text_ + text_;
    else
        text_ = base.text_ + "\\" + text_;
    rootLength_ = base.rootLength_;
}
