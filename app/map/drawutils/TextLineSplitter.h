#pragma once
// Splits a text into its lines at CR LF, one line at a time.

#include <string>

class TextLineSplitter {
public:
    explicit TextLineSplitter(std::string text) : rest_(std::move(text)) {}

    bool HasMore() const { return !rest_.empty(); }
    // The text up to the next CR LF, which is removed with it; without one, all the rest.
    std::string NextLine();

private:
    std::string rest_;
};
