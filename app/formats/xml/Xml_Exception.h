#pragma once
// The one error of the XML layer: malformed input met by the reader, or misuse of the writer or
// of a state machine. It carries a code: one character for a syntax error or a misuse ('<', '>',
// '=', '"', 'S', 'M', '&', '?', 'F', 'A', 'E'), or -1 for input that ends inside markup.

#include <stdexcept>

class XML_Exception : public std::runtime_error {
public:
    explicit XML_Exception(int code);
    int Code() const { return code_; }

private:
    int code_;
};
