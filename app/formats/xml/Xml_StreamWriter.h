#pragma once
// Turns the events into an XML file: the declaration and a line feed, then the elements with no
// blanks or line breaks between them. Texts and attribute values are escaped, and control
// characters other than tab, line feed and carriage return in them are written as blanks; all
// other bytes are written as they are (ISO-8859-1). A failed write or close is remembered, and
// EndDocument then answers false, so that a save never reports success for a file that did not
// reach disk.

#include "Xml_StreamTarget.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class TextFileStream;
}

class XML_StreamWriter : public XML_StreamTarget {
public:
    // Takes ownership of the file (opened for writing in text mode) and writes the declaration.
    explicit XML_StreamWriter(std::unique_ptr<Platform::TextFileStream> file);
    // Destroys the file when it is still open, which closes it (or, for a file that replaces
    // another on close, drops it).
    ~XML_StreamWriter() override;

    // Every operation after EndDocument throws XML_Exception 'F'.
    void BeginDocument() override;
    void StartElement(const std::string& tag) override;
    // Only while the start tag is open, else XML_Exception 'A'.
    void Attribute(const std::string& name) override;
    void PCData(const std::string& text) override;
    // With no open element: XML_Exception 'E'.
    void EndElement() override;
    // Closes the file. True when `ok`, every element ended and every write and the close
    // succeeded.
    bool EndDocument(bool ok) override;

    // For the formats of other programs: the bytes 0x80 to 0x9F, which Windows-1252 and the
    // declared ISO-8859-1 read differently, go out as numeric character references ("&#8222;"
    // for „), the five bytes Windows-1252 leaves unassigned as blanks. Off by default: the
    // system's own format keeps its bytes.
    void SetCharacterReferences(bool on) { references_ = on; }

    // An element holding only the text: StartElement, PCData, EndElement on any target.
    static void WriteTextElement(XML_StreamTarget& target, const std::string& tag,
                                 const std::string& text);

private:
    void CheckOpen() const;
    void CloseStartTag();
    void Write(std::string_view text);
    void WriteEscaped(std::string_view text);
    void Flush();
    void Close();

    std::unique_ptr<Platform::TextFileStream> file_;
    std::vector<std::string> open_;
    bool startTagOpen_ = false;
    bool failed_ = false;
    bool references_ = false;
    // Output collects here and goes to the file in large blocks.
    std::string pending_;
};
