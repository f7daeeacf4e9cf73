/*
 * Checks the strict XML reader by the events it sends, written down by EventRecorder and compared
 * as one line of text. Tables of small documents run through ExpectCases, which repeats each of
 * them with tiny buffers. Other tests cover text split by lines, line ends translated by a text
 * file, the buffer sizes that sources choose, and who deletes a stream. When a parse throws, the
 * events sent before it stay in the line, so the tables also fix how far the reader gets before an
 * error.
 */
#include "BmpFiles.h"
#include "EventRecorder.h"

#include "formats/xml/CharBufferReader.h"
#include "formats/xml/Xml_ToStreamParser.h"

#include "platform/TextFileStream.h"

#include <cstring>
#include <fstream>

#include <gtest/gtest.h>

namespace {
// The expected text is the recorder's events joined by "|", with the outcome of the parse last.
struct Case {
    const char* document;
    const char* events;
};

// Every document gives the same outcome whatever the buffer size, so the tables also cover
// names, values, texts and entities cut at a buffer's end.
void ExpectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(Joined(ParseEvents(c.document)), c.events);
        // A buffer of 1 puts a buffer's end after every byte; the other sizes shift the cuts to
        // different places in the same markup.
        for (const size_t buffer : {1, 2, 3, 5})
            EXPECT_EQ(Joined(ParseEvents(c.document, buffer)), c.events) << "buffer " << buffer;
    }
}

// Binary mode keeps "\r\n" as given. The temporary stream closes the file at the end of the
// statement, so it is complete when a test opens it.
void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}
} // namespace

// A self-closed element gives the same events as a start and end tag. The reader does not insist
// on a single root: empty input, bare text and two roots all succeed, and text outside a root is
// sent as well. An instruction sends nothing but still splits the text around it. The byte 0xFF
// must pass as data, although as a signed char it equals -1, the usual end mark.
TEST(XmlParser, EventSequences) {
    ExpectCases({
        {"", "(|)1|=1"},
        {"<a x=\"1\"/>", "(|<a|@x=1|>|)1|=1"},
        {"<a x = \"1\" ></a>", "(|<a|@x=1|>|)1|=1"},
        {"<a\v\fx\r\n=\t\"1\"\ny=\"\"\n/>", "(|<a|@x=1|@y=|>|)1|=1"},
        {"<a x=\"1\"y=\"2\"></a >", "(|<a|@x=1|@y=2|>|)1|=1"},
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<r>t</r>\n", "(|'\n|<r|'t|>|'\n|)1|=1"},
        // Nothing is trimmed; ">" and quotes are plain text.
        {"<r>  a >'\" \n</r>", "(|<r|'  a >'\" \n|>|)1|=1"},
        {"<r a=\"&lt;&gt;&amp;&apos;&quot;\">&lt;&gt;&amp;&apos;&quot;</r>",
         "(|<r|@a=<>&'\"|'<>&'\"|>|)1|=1"},
        // Entities are decoded once.
        {"<r>&amp;lt;</r>", "(|<r|'&lt;|>|)1|=1"},
        {"<r a=\"<'>\n\"/>", "(|<r|@a=<'>\n|>|)1|=1"},
        {"<r>\xFF<s a=\"\xFF\xE4\"/>\xFF</r>", "(|<r|'\xFF|<s|@a=\xFF\xE4|>|'\xFF|>|)1|=1"},
        // A name runs to a blank, "/", "=" or ">": "<" and quotes belong to it.
        {"<a<b\"c x\"=\"1\"></a<b\"c>", "(|<a<b\"c|@x\"=1|>|)1|=1"},
        {"<r>a<?pi x?>b</r>", "(|<r|'a|'b|>|)1|=1"},
        {"text only", "(|'text only|)1|=1"},
        {"<a/><b/>", "(|<a|>|<b|>|)1|=1"},
        // An element still open at the end: no error, but a false result.
        {"<r><s>x", "(|<r|<s|'x|)0|=0"},
    });
}

// An attribute name without "=" gives 61, and an end tag that does not match the open element 77,
// with case counting; with nothing open it is 83. A "/" ends the element at once, so "<a/ >" sends
// ">" before it fails. A tag cut within its name sends no start, and an entity cut before its ";"
// counts as ended input even if its name is unknown.
TEST(XmlParser, ErrorCodes) {
    ExpectCases({
        {"<a x='1'/>", "(|<a|!34"},
        {"<a x=1/>", "(|<a|!34"},
        {"<!-- c --><a/>", "(|!60"},
        {"<!DOCTYPE r><r/>", "(|!60"},
        {"<r><![CDATA[x]]></r>", "(|<r|!60"},
        {"< a/>", "(|!60"},
        {"<1/>", "(|!60"},
        {"<a x/>", "(|<a|!61"},
        {"<a x>", "(|<a|!61"},
        {"<a/ >", "(|<a|>|!62"},
        {"<a></a b>", "(|<a|!62"},
        {"<a></a/>", "(|<a|!62"},
        {"<a><b>x</a>", "(|<a|<b|'x|!77"},
        {"<a></A>", "(|<a|!77"},
        {"</a>", "(|!83"},
        {"<a/></a>", "(|<a|>|!83"},
        {"<r>&#65;</r>", "(|<r|!38"},
        {"<r>&AMP;</r>", "(|<r|!38"},
        {"<r>&;</r>", "(|<r|!38"},
        {"<r a=\"&quote;\"/>", "(|<r|!38"},
        // Input that ends inside markup, an attribute value or an entity.
        {"<", "(|!-1"},
        {"<a", "(|!-1"},
        {"<a x", "(|<a|!-1"},
        {"<a x=\"1", "(|<a|!-1"},
        {"<a/", "(|<a|>|!-1"},
        {"</", "(|!-1"},
        {"<r></r", "(|<r|!-1"},
        {"<?xml", "(|!-1"},
        {"<r>&amp", "(|<r|!-1"},
        {"<r>&unknownentity", "(|<r|!-1"},
    });
}

// The line feed stays with the line it ends, and what follows it is sent even if empty: "a\n"
// gives "a\n" and then an empty text. An empty line gives a lone "\n".
TEST(XmlParser, PerLineSendsOneEventPerLine) {
    const Case cases[] = {
        {"<r>a\nb\n\nc</r>", "(|<r|'a\n|'b\n|'\n|'c|>|)1|=1"},
        {"<r>a\n</r>", "(|<r|'a\n|'|>|)1|=1"},
        {"<r>&lt;\n&gt;</r>", "(|<r|'<\n|'>|>|)1|=1"},
        {"x\ny", "(|'x\n|'y|)1|=1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(Joined(ParseEvents<XML_ToStreamParser_PCDataPerLine>(c.document)), c.events);
        // With two bytes to a buffer, a buffer's end inside a line must not send an event of its
        // own.
        EXPECT_EQ(Joined(ParseEvents<XML_ToStreamParser_PCDataPerLine>(c.document, 2)), c.events);
    }
}

TEST(XmlParser, TextFileSourceTranslatesLineEnds) {
    TestSupport::TempDir dir;
    const auto path = dir.Path() / "a.qnt";
    WriteFile(path, "<?xml version=\"1.0\" ?>\r\n<r>a\r\nb</r>\r\n");
    // Calls the parser directly, so the line lacks the "=1" that ParseEvents would add; the result
    // is checked here instead.
    auto parse = [&](auto parser) {
        EventRecorder recorder;
        EXPECT_TRUE(parser.Parse(recorder));
        return Joined(recorder.events);
    };
    // Opens the file anew for each parser, since a parse uses its source up. release() gives the
    // file away, and the last argument hands it to the source.
    auto source = [&] {
        auto file = Platform::TextFileStream::Open(path, Platform::TextFileStream::Mode::Read);
        return std::make_unique<CharBufferReader::FromFILE>(file.release(), 32768, true);
    };
    EXPECT_EQ(parse(XML_ToStreamParser(source())), "(|'\n|<r|'a\nb|>|'\n|)1");
    // The line feed after the declaration and the one after the root each bring an empty text
    // behind them.
    EXPECT_EQ(parse(XML_ToStreamParser_PCDataPerLine(source())), "(|'\n|'|<r|'a\n|'b|>|'\n|'|)1");
}

TEST(XmlParser, BufferSizes) {
    TestSupport::TempDir dir;
    // The buffer is no larger than the file, so 100 bytes take 100 of the 32768 asked for, but an
    // empty file keeps the requested size.
    struct FileCase {
        size_t fileSize, requested, buffer;
    } fileCases[] = {{100, 32768, 100}, {0, 32768, 32768}, {50000, 32768, 32768}, {64, 64, 64}};
    for (const FileCase& c : fileCases) {
        const auto path = dir.Path() / "f.xml";
        WriteFile(path, std::string(c.fileSize, 'x'));
        auto file = Platform::TextFileStream::Open(path, Platform::TextFileStream::Mode::Read);
        // With false the source leaves the file to the unique_ptr, which was declared first and so
        // outlives it.
        CharBufferReader::FromFILE source(file.get(), c.requested, false);
        EXPECT_EQ(source.BufferSize(), c.buffer) << c.fileSize;
    }
    // Unlike a file, an empty stream gives a buffer of 0; parsing such a source is not part of
    // this test.
    struct StreamCase {
        size_t streamSize, requested, buffer;
    } streamCases[] = {{10, 4, 4}, {10, 32, 10}, {0, 32, 0}};
    for (const StreamCase& c : streamCases) {
        Platform::MemoryStream stream(std::vector<uint8_t>(c.streamSize, 'x'));
        CharBufferReader::FromTStream source(&stream, c.requested, false);
        EXPECT_EQ(source.BufferSize(), c.buffer) << c.streamSize;
    }
}

namespace {
// Counts its destruction; reads fail when asked to.
class ProbeStream : public Platform::TStream {
public:
    // The counter must outlive the stream, since the destructor writes to it.
    ProbeStream(int* destroyed, bool failing) : destroyed_(destroyed), failing_(failing) {}
    ~ProbeStream() override { ++*destroyed_; }
    int64_t Read(void* buffer, int64_t count) override {
        if (failing_)
            return -1;
        // Hands out what is left, at most `count` bytes; once the eight bytes are used up it
        // returns 0, which ends the input.
        const auto n = std::min<int64_t>(count, static_cast<int64_t>(text_.size()) - pos_);
        std::memcpy(buffer, text_.data() + pos_, static_cast<size_t>(n));
        pos_ += n;
        return n;
    }
    // Seeking fails in every case, so a parse that succeeds on this stream has read straight
    // through.
    int64_t Seek(int64_t, Platform::SeekOrigin) override { return -1; }
    int64_t Size() override { return static_cast<int64_t>(text_.size()); }

private:
    int* destroyed_;
    bool failing_;
    std::string text_ = "<r>x</r>";
    int64_t pos_ = 0;
};
} // namespace

TEST(XmlParser, StreamSourceOwnershipAndFailingReads) {
    for (const bool owns : {true, false}) {
        int destroyed = 0;
        auto* stream = new ProbeStream(&destroyed, false);
        {
            // The parser lives in an inner block so that it and its source are gone before the
            // counter is checked.
            XML_ToStreamParser parser(
                std::make_unique<CharBufferReader::FromTStream>(stream, 32768, owns));
            EventRecorder recorder;
            EXPECT_TRUE(parser.Parse(recorder));
            EXPECT_EQ(Joined(recorder.events), "(|<r|'x|>|)1");
        }
        EXPECT_EQ(destroyed, owns ? 1 : 0);
        // The source has left the stream alone, so the test deletes it, after the check because
        // this raises the counter too.
        if (!owns)
            delete stream;
    }
    // A source that cannot read simply ends the input.
    int destroyed = 0;
    // The stream still reports eight bytes, but its first read returns -1. The outcome is that of
    // an empty document: no exception and a true result.
    XML_ToStreamParser parser(std::make_unique<CharBufferReader::FromTStream>(
        new ProbeStream(&destroyed, true), 32768, true));
    EventRecorder recorder;
    EXPECT_TRUE(parser.Parse(recorder));
    EXPECT_EQ(Joined(recorder.events), "(|)1");
}
