#pragma once
// An OVL file as its sections: a line "[name]" starts the section of that name, the lines
// "key=value" after it are its keys. Names and keys are compared case-sensitively.

#include <map>
#include <string>

namespace Platform {
class TStream;
}

namespace UserDraw {

using OvlSection = std::map<std::string, std::string>;
using OvlSections = std::map<std::string, OvlSection>;

// Reads the text (line ends already turned into "\n") to its end, line by line, each line whole
// and without its trailing white space. A line that begins with "[" and ends with "]" starts a
// section, and a repeated section continues the first one; in a line with "=", the key is the
// text before the first "=" and the value the rest, and a repeated key replaces the value. Lines
// before the first section and lines without "=" are ignored.
OvlSections ReadOvlSections(Platform::TStream& file);

} // namespace UserDraw
