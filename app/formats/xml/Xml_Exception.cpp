/*
 * Builds the message from the code: '<' is quoted as a character, while -1 stands for no character
 * and gets its own sentence.
 */
#include "Xml_Exception.h"

#include <string>

namespace {
std::string Describe(int code) {
    if (code == -1)
        return "XML: input ends inside markup";
    std::string text = "XML: malformed input or misuse, code '";
    text.push_back(static_cast<char>(code));
    return text + "'";
}
} // namespace

XML_Exception::XML_Exception(int code) : std::runtime_error(Describe(code)), code_(code) {}
