#pragma once
// A Windows path text and the length of its root: "C:" for a drive, "\\host\share" for a network
// name, nothing otherwise. Only text is handled here; the data path resolver maps it onto files.

#include <string>

class PathNameString {
public:
    explicit PathNameString(std::string text);

    const std::string& Text() const { return text_; }
    size_t RootLength() const { return rootLength_; }
    std::string Root() const { return text_.substr(0, rootLength_); }
    bool IsRooted() const { return rootLength_ > 0; }

    // Puts `base` in front of a path that has no root of its own.
    void Combine(const PathNameString& base);

private:
    std::string text_;
    size_t rootLength_;
};
