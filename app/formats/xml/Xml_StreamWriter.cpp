/*
 * Builds the document text in a memory buffer and passes it to the file in blocks. A start tag is
 * left without its ">" until the next event shows what follows, which lets attributes be added and
 * an element without content be written as "/>". The stack of open names supplies the end tags.
 * Write errors do not interrupt the caller; they set a flag that is read when the document ends.
 */
#include "Xml_StreamWriter.h"

#include "Xml_Exception.h"

#include "platform/Numbers.h"
#include "platform/Text.h"
#include "platform/TextFileStream.h"

namespace {
constexpr size_t kBlock = 32 * 1024;
}

XML_StreamWriter::XML_StreamWriter(std::unique_ptr<Platform::TextFileStream> file)
    : file_(std::move(file)) {
    Write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n");
}

XML_StreamWriter::~XML_StreamWriter() {
    // The file's own destructor closes it; one that replaces another file on close is dropped
    // instead, since the document was never ended.
    Flush();
}

// The file pointer doubles as the open state: Close resets it, so later events end here, and so
// does a writer that was given no file.
void XML_StreamWriter::CheckOpen() const {
    if (!file_)
        throw XML_Exception('F');
}

void XML_StreamWriter::BeginDocument() {
    CheckOpen();
}

void XML_StreamWriter::StartElement(const std::string& tag) {
    CheckOpen();
    // Finishes the parent's start tag, if it is still waiting, before the child begins.
    CloseStartTag();
    Write("<");
    Write(tag);
    open_.push_back(tag);
    startTagOpen_ = true;
}

void XML_StreamWriter::Attribute(const std::string& name) {
    CheckOpen();
    if (!startTagOpen_)
        throw XML_Exception('A');
    Write(" ");
    Write(name);
    Write("=\"");
    WriteEscaped(GetValueText());
    Write("\"");
}

// Even an empty text completes the start tag, so the element is then written as "<a></a>" and not
// as "<a/>".
void XML_StreamWriter::PCData(const std::string& text) {
    CheckOpen();
    CloseStartTag();
    WriteEscaped(text);
}

void XML_StreamWriter::EndElement() {
    CheckOpen();
    if (open_.empty())
        throw XML_Exception('E');
    if (startTagOpen_) {
        Write("/>");
        startTagOpen_ = false;
    } else {
        Write("</");
        Write(open_.back());
        Write(">");
    }
    open_.pop_back();
}

bool XML_StreamWriter::EndDocument(bool ok) {
    CheckOpen();
    // Closing comes before the answer is formed, because the last flush and the close itself can
    // still set the failure flag.
    Close();
    return ok && open_.empty() && !failed_;
}

void XML_StreamWriter::WriteTextElement(XML_StreamTarget& target, const std::string& tag,
                                        const std::string& text) {
    target.StartElement(tag);
    target.PCData(text);
    target.EndElement();
}

void XML_StreamWriter::CloseStartTag() {
    if (startTagOpen_) {
        Write(">");
        startTagOpen_ = false;
    }
}

void XML_StreamWriter::Write(std::string_view text) {
    pending_.append(text);
    if (pending_.size() >= kBlock)
        Flush();
}

// Bytes that need no change stay in a run beginning at `from`, which is copied in one piece when a
// replacement comes up. For "a<b" the loop appends "a" and "&lt;", sets `from` to 2, and the last
// Write adds "b".
void XML_StreamWriter::WriteEscaped(std::string_view text) {
    size_t from = 0;
    // Declared outside the loop because `entity` points into it until it has been appended below.
    std::string reference;
    for (size_t i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        // Compared as unsigned: where char is signed, bytes from 0x80 up would be negative and be
        // taken for control characters.
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (text[i]) {
        case '&':
            entity = "&amp;";
            break;
        case '<':
            entity = "&lt;";
            break;
        case '>':
            entity = "&gt;";
            break;
        case '"':
            entity = "&quot;";
            break;
        case '\'':
            entity = "&apos;";
            break;
        case '\t':
        case '\n':
        case '\r':
            // This continues the for loop, not the switch, so the byte stays in the current run.
            continue;
        default:
            if (references_ && byte >= 0x80 && byte < 0xA0) {
                const char32_t code = Platform::AnsiCodePoint(byte);
                reference = code < 0xA0 ? " " : "&#" + Platform::FormatInt(code) + ";";
                entity = reference.c_str();
                break;
            }
            // Other control characters are not allowed in XML, and a Ctrl-Z would end the file
            // for a text-mode reader: they go out as blanks.
            if (byte >= 0x20)
                continue;
            entity = " ";
            break;
        }
        pending_.append(text.substr(from, i - from));
        pending_.append(entity);
        from = i + 1;
    }
    // Called even when nothing is left: the appends above bypass the block size check, and this
    // call makes up for it.
    Write(text.substr(from));
}

void XML_StreamWriter::Flush() {
    // After a failure the file is lost anyway; nothing more is written to it.
    if (file_ && !failed_ && !pending_.empty()) {
        const auto size = static_cast<int64_t>(pending_.size());
        if (file_->Write(pending_.data(), size) != size)
            failed_ = true;
    }
    // Cleared after a failure too, so the buffer does not keep growing while the caller sends the
    // rest of the document.
    pending_.clear();
}

void XML_StreamWriter::Close() {
    if (!file_)
        return;
    Flush();
    if (!file_->Close())
        failed_ = true;
    file_.reset();
}
