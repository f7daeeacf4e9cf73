/*
 * Takes one line at a time off the front of the held text until nothing is left.
 */
#include "TextLineSplitter.h"

std::string TextLineSplitter::NextLine() {
    const size_t end = rest_.find("\r\n");
    std::string line;
    if (end == std::string::npos) {
        line.swap(rest_);
    } else {
        line = rest_.substr(0, end);
        rest_.erase(0, end + 2);
    }
    return line;
}
