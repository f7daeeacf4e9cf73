/*
 * Pulls bytes from the source block by block and pushes events into the target as soon as they are
 * recognised. The main loop alternates between markup and character data, and the reading methods
 * hand over the byte that ended their part, so nothing has to be put back. Long stretches are
 * copied in runs from the current block, while single-byte reads cross block borders. Names of
 * open elements are kept on a stack to check end tags. The end of input is accepted only between
 * constructs or in text; inside markup or an entity it throws.
 */
#include "Xml_ToStreamParser.h"

#include "Xml_Exception.h"
#include "Xml_StreamTarget.h"

#include "platform/Text.h"

#include <cstring>
#include <string_view>

namespace {
using ByteSet = std::array<bool, 256>;

constexpr ByteSet MakeSet(std::string_view bytes) {
    ByteSet set{};
    for (const char c : bytes)
        set[static_cast<uint8_t>(c)] = true;
    return set;
}

constexpr std::string_view kBlanks(" \t\n\v\f\r");
constexpr ByteSet kBlank = MakeSet(kBlanks);
// A name ends at a blank, "/", "=" or ">"; every other byte belongs to it.
constexpr ByteSet kNameEnd = MakeSet(" \t\n\v\f\r/=>");
// Each set holds the bytes that a caller of AppendRun has to look at one by one; everything else
// is copied in bulk.
constexpr ByteSet kTextStop = MakeSet("<&");
constexpr ByteSet kLineStop = MakeSet("<&\n");
constexpr ByteSet kValueStop = MakeSet("\"&");
constexpr ByteSet kCDataStop = MakeSet("]>");

bool IsLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
} // namespace

XML_ToStreamParser::XML_ToStreamParser(std::unique_ptr<CharBufferReader::AbstractWithBuffer> source)
    : source_(std::move(source)) {}

XML_ToStreamParser::~XML_ToStreamParser() = default;

bool XML_ToStreamParser::Parse(XML_StreamTarget& target) {
    target_ = &target;
    openCount_ = 0;
    target.BeginDocument();
    source_->Fill(position_, left_);
    int c = Get();
    while (c != kEndOfInput) {
        if (c == '<') {
            ReadMarkup();
            c = Get();
        } else {
            // Its answer is the "<" that ended the text, already consumed, or the end of input, so
            // no further Get is made here.
            c = ReadCharData(c);
        }
    }
    const bool ok = openCount_ == 0;
    // The target is told of the end even when elements are still open; `ok` is then false, and so
    // is the result whatever the target answers.
    const bool answer = target.EndDocument(ok);
    target_ = nullptr;
    return ok && answer;
}

bool XML_ToStreamParser::Refill() {
    source_->Fill(position_, left_);
    return left_ > 0;
}

// Used wherever the input may not end. Its result is always 0 to 255, so callers can index the
// byte sets with it; the end marker -1 would turn into 255.
int XML_ToStreamParser::Need() {
    const int c = Get();
    if (c == kEndOfInput)
        throw XML_Exception(-1);
    return c;
}

int XML_ToStreamParser::SkipBlanks(int c) {
    while (kBlank[static_cast<uint8_t>(c)])
        c = Need();
    return c;
}

// Does not refill: it stops at the end of the block even when no stop byte was met, and may append
// nothing. Callers therefore loop, fetching the next byte with Get or Need, which loads the next
// block, and checking that byte themselves.
void XML_ToStreamParser::AppendRun(std::string& out, const ByteSet& stops) {
    const uint8_t* end = position_ + left_;
    const uint8_t* p = position_;
    while (p < end && !stops[*p])
        ++p;
    out.append(reinterpret_cast<const char*>(position_), static_cast<size_t>(p - position_));
    left_ -= static_cast<size_t>(p - position_);
    position_ = p;
}

void XML_ToStreamParser::AppendEntity(std::string& out) {
    int c = Need();
    if (c == '#' && foreign_) {
        AppendCharacterReference(out);
        return;
    }
    // Only names of up to four letters are known; longer ones are read to their ";" but not kept.
    char name[5];
    size_t length = 0;
    for (; c != ';'; c = Need()) {
        if (length < sizeof name)
            name[length] = static_cast<char>(c);
        ++length;
    }
    const std::string_view entity(name, length < sizeof name ? length : sizeof name);
    if (entity == "lt")
        out.push_back('<');
    else if (entity == "gt")
        out.push_back('>');
    else if (entity == "amp")
        out.push_back('&');
    else if (entity == "apos")
        out.push_back('\'');
    else if (entity == "quot")
        out.push_back('"');
    else
        throw XML_Exception('&');
}

// After "&#": decimal digits, or "x" and hexadecimal digits, up to ";".
void XML_ToStreamParser::AppendCharacterReference(std::string& out) {
    int c = Need();
    const uint32_t base = c == 'x' ? 16 : 10;
    if (base == 16)
        c = Need();
    // For "&#x201E;" the value grows through 0x2, 0x20 and 0x201 to 0x201E, which is 8222.
    uint32_t code = 0;
    bool digits = false;
    for (; c != ';'; c = Need()) {
        // 16 stands for "not a digit": it is below neither base, so the check after the chain
        // rejects it, along with a letter in a decimal number.
        uint32_t digit = 16;
        if (c >= '0' && c <= '9')
            digit = static_cast<uint32_t>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<uint32_t>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<uint32_t>(c - 'A' + 10);
        if (digit >= base)
            throw XML_Exception('&');
        code = code * base + digit;
        // Checked after each digit, which also keeps the 32-bit product from overflowing: the
        // largest value before the check is 0x10FFFF * 16 + 15.
        if (code > 0x10FFFF)
            throw XML_Exception('&');
        digits = true;
    }
    if (!digits || code == 0)
        throw XML_Exception('&');
    const int byte = Platform::AnsiByte(code);
    out.push_back(byte < 0 ? '?' : static_cast<char>(byte));
}

// Appends name bytes from `c` on; answers the byte that ended the name.
int XML_ToStreamParser::ReadName(std::string& name, int c) {
    while (!kNameEnd[static_cast<uint8_t>(c)]) {
        name.push_back(static_cast<char>(c));
        AppendRun(name, kNameEnd);
        c = Need();
    }
    return c;
}

// The "<" has been consumed. An element name must begin with an unaccented Latin letter, otherwise
// the byte has to select one of the other constructs.
void XML_ToStreamParser::ReadMarkup() {
    const int c = Need();
    if (IsLetter(c))
        ReadStartTag(c);
    else if (c == '/')
        ReadEndTag();
    else if (c == '?')
        SkipInstruction();
    else if (c == '!' && foreign_)
        ReadDeclaration();
    else
        throw XML_Exception('<');
}

// After "<!": a comment, a CDATA section or a document type.
void XML_ToStreamParser::ReadDeclaration() {
    const auto expect = [this](std::string_view rest) {
        for (const char wanted : rest)
            if (Need() != static_cast<uint8_t>(wanted))
                throw XML_Exception('<');
    };
    const int c = Need();
    if (c == '-') {
        expect("-");
        SkipComment();
    } else if (c == '[') {
        expect("CDATA[");
        ReadCData();
    } else if (c == 'D') {
        expect("OCTYPE");
        SkipDocumentType();
    } else {
        throw XML_Exception('<');
    }
}

void XML_ToStreamParser::SkipComment() {
    // Up to and including "-->".
    int dashes = 0;
    for (int c = Need();; c = Need()) {
        if (c == '>' && dashes >= 2)
            return;
        // Counts the dashes directly before the current byte, so "--->" ends a comment as well.
        // The two dashes of the opening are not counted, so "<!-->" does not end at once.
        dashes = c == '-' ? dashes + 1 : 0;
    }
}

void XML_ToStreamParser::SkipDocumentType() {
    // Up to the ">" outside quoted literals; an internal subset is not read.
    int quote = 0;
    // `quote` holds the character that opened the literal, and only the same one closes it; a ">"
    // or the other quote character in between is content.
    for (int c = Need();; c = Need()) {
        if (quote != 0) {
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            throw XML_Exception('<');
        } else if (c == '>') {
            return;
        }
    }
}

void XML_ToStreamParser::ReadCData() {
    // Everything up to "]]>" is text as it stands.
    text_.clear();
    for (;;) {
        AppendRun(text_, kCDataStop);
        const int c = Need();
        text_.push_back(static_cast<char>(c));
        // The end is recognised in the collected text and not in the input, so it may be split
        // between two blocks. "a]]]>" leaves "a]", and a ">" without "]]" before it stays as text.
        if (c == '>' && text_.size() >= 3 && text_.compare(text_.size() - 3, 3, "]]>") == 0) {
            text_.resize(text_.size() - 3);
            target_->PCData(text_);
            return;
        }
    }
}

void XML_ToStreamParser::ReadStartTag(int first) {
    // The name is read straight into its place on the stack; it counts as open only at ">".
    if (open_.size() <= openCount_)
        open_.resize(openCount_ + 1);
    // The reference stays valid because open_ is not resized again before this method returns.
    std::string& tag = open_[openCount_];
    tag.assign(1, static_cast<char>(first));
    // The byte after the first letter may already end the name: for "<p>" ReadName adds nothing
    // and answers ">".
    int c = ReadName(tag, Need());
    target_->StartElement(tag);
    for (;;) {
        c = SkipBlanks(c);
        if (c == '/') {
            // The count was never raised for this element, so its slot on the stack is reused by
            // the next start tag.
            target_->EndElement();
            if (Need() != '>')
                throw XML_Exception('>');
            return;
        }
        if (c == '>') {
            ++openCount_;
            return;
        }
        attributeName_.clear();
        c = SkipBlanks(ReadName(attributeName_, c));
        if (c != '=')
            throw XML_Exception('=');
        // Only double quotes are accepted around a value.
        if (SkipBlanks(Need()) != '"')
            throw XML_Exception('"');
        ReadAttributeValue();
        target_->AttributeString(attributeName_, value_);
        c = Need();
    }
}

void XML_ToStreamParser::ReadAttributeValue() {
    value_.clear();
    for (;;) {
        AppendRun(value_, kValueStop);
        const int c = Need();
        if (c == '"')
            return;
        // A byte that is neither a quote nor "&" turns up here when the run stopped at the end of
        // a block; it is the first byte of the next one.
        if (c == '&')
            AppendEntity(value_);
        else
            value_.push_back(static_cast<char>(c));
    }
}

void XML_ToStreamParser::ReadEndTag() {
    // The first byte belongs to the name whatever it is.
    endName_.assign(1, static_cast<char>(Need()));
    if (SkipBlanks(ReadName(endName_, Need())) != '>')
        throw XML_Exception('>');
    // Must come before the comparison, which would otherwise index below the start of the stack.
    if (openCount_ == 0)
        throw XML_Exception('S');
    if (endName_ != open_[openCount_ - 1])
        throw XML_Exception('M');
    target_->EndElement();
    --openCount_;
}

// Ends at the first ">", whether or not a "?" stands before it. The content is dropped, so the
// encoding named in an XML declaration has no effect.
void XML_ToStreamParser::SkipInstruction() {
    for (;;) {
        if (left_ == 0 && !Refill())
            throw XML_Exception(-1);
        const void* gt = std::memchr(position_, '>', left_);
        if (gt) {
            const size_t used =
                static_cast<size_t>(static_cast<const uint8_t*>(gt) - position_) + 1;
            position_ += used;
            left_ -= used;
            return;
        }
        position_ += left_;
        left_ = 0;
    }
}

// The text is collected across blocks and entities and sent as a single event. A "<" decoded from
// "&lt;" goes straight into the text and does not end it, since only bytes from Get are tested.
int XML_ToStreamParser::ReadCharData(int first) {
    text_.clear();
    int c = first;
    while (c != '<' && c != kEndOfInput) {
        if (c == '&') {
            AppendEntity(text_);
        } else {
            text_.push_back(static_cast<char>(c));
            AppendRun(text_, kTextStop);
        }
        c = Get();
    }
    target_->PCData(text_);
    return c;
}

// "a\nb" before a tag gives the events "a\n" and "b". Only a line feed read directly from the
// input splits the text; one decoded from a character reference is appended like any other
// character.
int XML_ToStreamParser_PCDataPerLine::ReadCharData(int first) {
    line_.clear();
    int c = first;
    while (c != '<' && c != kEndOfInput) {
        if (c == '&') {
            AppendEntity(line_);
        } else {
            line_.push_back(static_cast<char>(c));
            // No run is copied after a line feed, since the bytes behind it belong to the next
            // line. kLineStop makes the run below halt before a line feed, so that it arrives here
            // through Get.
            if (c == '\n') {
                Target().PCData(line_);
                line_.clear();
            } else {
                AppendRun(line_, kLineStop);
            }
        }
        c = Get();
    }
    Target().PCData(line_);
    return c;
}
