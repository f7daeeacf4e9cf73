#pragma once
// A small streaming reader for the subset of XML the drawing formats use. It sends the events of
// a document into an XML_StreamTarget in one pass over the source's buffer and keeps only the
// names of the open elements. Bytes are delivered as they are (ISO-8859-1); only the five named
// entities are decoded; nothing is trimmed or normalised. Malformed input throws XML_Exception.
// The files of other programs may use more of XML: SetForeignSyntax takes that part too.

#include "CharBufferReader.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class XML_StreamTarget;

class XML_ToStreamParser {
public:
    explicit XML_ToStreamParser(std::unique_ptr<CharBufferReader::AbstractWithBuffer> source);
    // Destroys the source, which closes or frees its file or stream when it owns it.
    virtual ~XML_ToStreamParser();

    // Sends the document's events into `target`. True when the input ended with no element open
    // and the target's EndDocument agreed. Malformed input: XML_Exception; events already sent
    // stay sent.
    bool Parse(XML_StreamTarget& target);

    // For the files of other programs: comments and a document type without internal subset are
    // skipped, a CDATA section is character data, and numeric character references ("&#8222;",
    // "&#x201E;") are decoded into Windows-1252, '?' for a character it lacks. Off by default:
    // the system's own format keeps the strict syntax.
    void SetForeignSyntax(bool on) { foreign_ = on; }

protected:
    static constexpr int kEndOfInput = -1;
    using ByteSet = std::array<bool, 256>;

    // Sends the character data that begins with `first`; answers the character that ended it
    // ('<' or kEndOfInput).
    virtual int ReadCharData(int first);

    XML_StreamTarget& Target() { return *target_; }
    // The next byte (0 to 255) or kEndOfInput.
    int Get() {
        if (left_ == 0 && !Refill())
            return kEndOfInput;
        --left_;
        return *position_++;
    }
    // Appends the bytes of the current block up to (not including) the first one in `stops`.
    void AppendRun(std::string& out, const ByteSet& stops);
    // Decodes the entity after a "&" and appends its character.
    void AppendEntity(std::string& out);

private:
    bool Refill();
    int Need();
    int SkipBlanks(int c);
    int ReadName(std::string& name, int c);
    void ReadMarkup();
    void ReadStartTag(int first);
    void ReadEndTag();
    void ReadAttributeValue();
    void SkipInstruction();
    void ReadDeclaration();
    void SkipComment();
    void SkipDocumentType();
    void ReadCData();
    void AppendCharacterReference(std::string& out);

    std::unique_ptr<CharBufferReader::AbstractWithBuffer> source_;
    const uint8_t* position_ = nullptr;
    size_t left_ = 0;
    XML_StreamTarget* target_ = nullptr;
    // The names of the open elements, innermost at openCount_ - 1; the strings beyond it are kept
    // for their capacity.
    std::vector<std::string> open_;
    size_t openCount_ = 0;
    bool foreign_ = false;
    std::string text_, attributeName_, value_, endName_;
};

// Sends character data as one event per line, each ending with its line feed, and then the rest
// before the next "<" (an empty text when nothing is left).
class XML_ToStreamParser_PCDataPerLine : public XML_ToStreamParser {
public:
    using XML_ToStreamParser::XML_ToStreamParser;

protected:
    int ReadCharData(int first) override;

private:
    std::string line_;
};
