/*
 * Checks which part of a path counts as its root, a network share or a drive with its colon, and
 * how Combine completes a path with only those parts of a base that it lacks.
 */
#include "util/PathNameString.h"

#include <gtest/gtest.h>

TEST(PathNameString, Roots) {
    struct Case {
        const char* text;
        const char* root;
    } cases[] = {
        {"\\\\host\\share\\dir\\f", "\\\\host\\share"},
        {"\\\\host\\share", "\\\\host\\share"},
        {"\\\\host", ""},
        {"C:\\A\\b", "C:"},
        {"C:", "C:"},
        {"x:rel", "x:"},
        {"\\dir\\f", ""},
        {"dir\\f", ""},
        {"C", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PathNameString(c.text).Root(), c.root) << c.text;
}

TEST(PathNameString, Combine) {
    // A path starting with one backslash takes just the base's root, so the base's folders are
    // dropped.
    struct Case {
        const char* path;
        const char* base;
        const char* result;
        // Root length after combining, without a trailing backslash: \\host\share gives 2 + 4 + 1
        // + 5 = 12.
        size_t root;
    } cases[] = {
        {"x\\y", "C:\\A", "C:\\A\\x\\y", 2},
        {"x\\y", "C:\\A\\", "C:\\A\\x\\y", 2},
        {"\\x", "\\\\host\\share\\dir", "\\\\host\\share\\x", 12},
        {"\\x", "C:\\A", "C:\\x", 2},
        {"D:\\x", "C:\\A", "D:\\x", 2},
        {"\\\\h\\s\\x", "C:\\A", "\\\\h\\s\\x", 5},
        {"x", "rel", "rel\\x", 0},
        {"\\x", "rel", "\\x", 0},
    };
    for (const Case& c : cases) {
        PathNameString p(c.path);
        p.Combine(PathNameString(c.base));
        EXPECT_EQ(p.Text(), c.result) << c.path << " on " << c.base;
        EXPECT_EQ(p.RootLength(), c.root) << c.path << " on " << c.base;
    }
}
