/*
 * Checks the writer that turns XML events into a file, byte for byte and by reading its output
 * back. Tests open a writer on a temporary file, send events, call EndDocument and compare the
 * file with kDeclaration plus the expected body. EndDocument closes the file and reports the
 * result; after it the writer refuses further calls. The last test generates random documents as a
 * list of events together with the record a reader should produce, then has both the parser and
 * xmllint read what was written.
 */
#include "BmpFiles.h"
#include "EventRecorder.h"

#include "formats/xml/Xml_Exception.h"
#include "formats/xml/Xml_StreamWriter.h"

#include "platform/TextFileStream.h"

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include <gtest/gtest.h>

namespace {
// Appears once at the top of each file, whether or not the test calls BeginDocument.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\r\n";

// Binary mode keeps CR and LF as they are on disk, since the line ends are part of what is
// compared. A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::unique_ptr<XML_StreamWriter> OpenWriter(const std::filesystem::path& path) {
    return std::make_unique<XML_StreamWriter>(
        Platform::TextFileStream::Open(path, Platform::TextFileStream::Mode::Write));
}

// Gives 0 when nothing is thrown, so a call that wrongly succeeds shows up as a mismatch with the
// expected letter. Exceptions of other types pass through and fail the test.
int CodeOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const XML_Exception& e) {
        return e.Code();
    }
    return 0;
}
} // namespace

TEST(XmlStreamWriter, WritesEventsAsXml) {
    struct Case {
        const char* what;
        std::function<void(XML_StreamTarget&)> events;
        std::string body;
    } cases[] = {
        {"empty element with an attribute",
         [](auto& t) {
             t.StartElement("a");
             t.AttributeInt("x", 5);
             t.EndElement();
         },
         "<a x=\"5\"/>"},
        {"element with text",
         [](auto& t) {
             t.StartElement("a");
             t.PCData("t");
             t.EndElement();
         },
         "<a>t</a>"},
        {"escaping",
         [](auto& t) {
             t.StartElement("a");
             t.AttributeString("q", "a\"b<&>'");
             // The byte \xE4 goes out unchanged, which fits the ISO-8859-1 named in the
             // declaration.
             t.PCData("<&>'\"\xE4");
             t.EndElement();
         },
         "<a q=\"a&quot;b&lt;&amp;&gt;&apos;\">&lt;&amp;&gt;&apos;&quot;\xE4</a>"},
        {"control characters but tab and line breaks as blanks",
         [](auto& t) {
             t.StartElement("a");
             t.AttributeString("n", "x\x1Ay\x01\t");
             // \x1F becomes a blank but \x7F stays. Each LF is written as CR LF and a CR is kept,
             // so the pair \r\n comes out as \r\r\n.
             t.PCData("\x1F\x7F\r\n");
             t.EndElement();
         },
         "<a n=\"x y \t\"> \x7F\r\r\n</a>"},
        {"nesting without blanks, text after a child, doubles with six decimals",
         [](auto& t) {
             t.StartElement("r");
             t.StartElement("p");
             t.AttributeDouble("X", -1.5);
             t.EndElement();
             t.PCData("a\nb");
             t.EndElement();
         },
         "<r><p X=\"-1.500000\"/>a\r\nb</r>"},
    };
    TestSupport::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows use the same path, so opening for writing has to replace the previous row's
        // content.
        const auto path = dir.Path() / "w.xml";
        auto writer = OpenWriter(path);
        writer->BeginDocument();
        c.events(*writer);
        // The file is read while the writer still exists, so EndDocument itself must have brought
        // everything to disk.
        EXPECT_TRUE(writer->EndDocument(true));
        EXPECT_EQ(ReadFile(path), kDeclaration + c.body);
    }
}

TEST(XmlStreamWriter, NumbersIgnoreAGermanLocale) {
    ASSERT_TRUE(std::setlocale(LC_ALL, "de_DE.UTF-8")) << "the de_DE.UTF-8 locale is not generated";
    TestSupport::TempDir dir;
    auto writer = OpenWriter(dir.Path() / "w.xml");
    writer->StartElement("Point");
    writer->AttributeDouble("X", 49.274167);
    writer->EndElement();
    EXPECT_TRUE(writer->EndDocument(true));
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(ReadFile(dir.Path() / "w.xml"), kDeclaration + "<Point X=\"49.274167\"/>");
}

TEST(XmlStreamWriter, MisuseAndResult) {
    TestSupport::TempDir dir;
    auto writer = OpenWriter(dir.Path() / "w.xml");
    // 'A' answers an attribute without an open start tag, 'E' an end without an open element. Text
    // closes the start tag, so after PCData("t") an attribute is again an 'A'. The refused calls
    // write nothing, as the file content below shows.
    EXPECT_EQ(CodeOf([&] { writer->AttributeInt("x", 1); }), 'A');
    EXPECT_EQ(CodeOf([&] { writer->EndElement(); }), 'E');
    writer->StartElement("r");
    writer->PCData("t");
    EXPECT_EQ(CodeOf([&] { writer->AttributeInt("x", 1); }), 'A');
    // An element still open: the file is closed, the answer is false.
    EXPECT_FALSE(writer->EndDocument(true));
    EXPECT_EQ(ReadFile(dir.Path() / "w.xml"), kDeclaration + "<r>t");
    // The writer counts as finished even though EndDocument answered false: each call, including a
    // second EndDocument, gives 'F'.
    for (const auto& late : std::vector<std::function<void()>>{
             [&] { writer->BeginDocument(); }, [&] { writer->StartElement("a"); },
             [&] { writer->AttributeInt("x", 1); }, [&] { writer->PCData("t"); },
             [&] { writer->EndElement(); }, [&] { writer->EndDocument(true); }})
        EXPECT_EQ(CodeOf(late), 'F');

    auto refused = OpenWriter(dir.Path() / "v.xml");
    EXPECT_FALSE(refused->EndDocument(false));
}

TEST(XmlStreamWriter, DestructorClosesTheFile) {
    TestSupport::TempDir dir;
    // The temporary writer is destroyed at the end of this statement, before the file is read. The
    // start tag has no > yet because attributes could still follow, and the destructor adds
    // nothing to complete it.
    OpenWriter(dir.Path() / "w.xml")->StartElement("r");
    EXPECT_EQ(ReadFile(dir.Path() / "w.xml"), kDeclaration + "<r");
}

// A full disk shows either in a write (a large document) or only when the file is closed (a
// small one, still in the C library's buffer); either way the save must not be reported done.
TEST(XmlStreamWriter, FailedWriteOrCloseMakesEndDocumentFalse) {
    // Writes to /dev/full fail with "no space left". None of the event calls may throw for it; the
    // failure has to be kept until EndDocument reports it.
    for (const size_t textSize : {10, 200000}) {
        SCOPED_TRACE(textSize);
        auto writer = OpenWriter("/dev/full");
        writer->StartElement("r");
        writer->PCData(std::string(textSize, 'x'));
        writer->EndElement();
        EXPECT_FALSE(writer->EndDocument(true));
    }
}

namespace {
// A random document of printable ISO-8859-1 text sent as events: nested elements with
// attributes and text, and the events a reader should give back for it.
struct Generated {
    // Sends the document without EndDocument, because the caller needs that call's result.
    std::function<void(XML_StreamTarget&)> send;
    std::vector<std::string> expected;
};

Generated GenerateDocument(std::mt19937& random) {
    // Gives 0 to n - 1. The standard fixes the numbers of mt19937 but not those of its
    // distributions, so the plain remainder yields the same documents with any standard library.
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Makes 0 to 11 characters: markup characters, 0xA0 to 0xFF, printable ASCII 0x20 to 0x7E and,
    // if allowed, line feeds. When they are not allowed, kind 0 falls through to printable ASCII.
    auto text = [&](bool lineFeeds) {
        std::string s;
        for (int i = pick(12); i > 0; --i) {
            const int kind = pick(10);
            if (kind == 0 && lineFeeds)
                s += '\n';
            else if (kind == 1)
                s += "<>&\"'"[pick(5)];
            else if (kind == 2)
                s += static_cast<char>(0xA0 + pick(0x60));
            else
                s += static_cast<char>(0x20 + pick(0x5F));
        }
        return s;
    };
    auto name = [&] {
        std::string s(1, static_cast<char>('a' + pick(26)));
        for (int i = pick(6); i > 0; --i)
            s += "abcXYZ019_-."[pick(12)];
        return s;
    };
    // Events as a list of actions, the expected record built alongside (adjacent texts joined,
    // empty texts invisible).
    auto actions = std::make_shared<std::vector<std::function<void(XML_StreamTarget&)>>>();
    std::vector<std::string> expected;
    auto addText = [&](const std::string& t) {
        // Empty text is still sent, so the writer meets it, although nothing is expected back for
        // it.
        actions->push_back([t](XML_StreamTarget& target) { target.PCData(t); });
        if (t.empty())
            return;
        if (!expected.empty() && expected.back()[0] == '\'')
            expected.back() += t;
        else
            expected.push_back("'" + t);
    };
    // A std::function, so that the lambda can call itself. The actions copy their strings, since
    // they run only after these locals are gone.
    std::function<void(int)> element = [&](int depth) {
        const std::string tag = name();
        actions->push_back([tag](XML_StreamTarget& t) { t.StartElement(tag); });
        expected.push_back("<" + tag);
        for (int i = pick(4); i > 0; --i) {
            // Distinct names, as XML requires.
            const std::string attribute = name() + std::to_string(i);
            // No line feeds here: an XML parser turns a literal line break in an attribute value
            // into a blank, and the value would not read back equal.
            const std::string value = text(false);
            actions->push_back([=](XML_StreamTarget& t) { t.AttributeString(attribute, value); });
            expected.push_back("@" + attribute + "=" + value);
        }
        // Children stop at depth 4, which bounds a document to five levels and at most 1 + 3 + 9 +
        // 27 + 81 = 121 elements.
        for (int i = depth < 4 ? pick(4) : 0; i > 0; --i) {
            if (pick(2))
                addText(text(true));
            element(depth + 1);
        }
        if (pick(2))
            addText(text(true));
        actions->push_back([](XML_StreamTarget& t) { t.EndElement(); });
        expected.push_back(">");
    };
    element(0);
    // The shared pointer keeps the action list alive for as long as any copy of send exists.
    return {[actions](XML_StreamTarget& t) {
                t.BeginDocument();
                for (const auto& a : *actions)
                    a(t);
            },
            expected};
}
} // namespace

// What the writer writes is well-formed XML for an independent checker, and our reader gives
// back the events that were written.
TEST(XmlStreamWriter, OutputIsWellFormedAndReadsBack) {
    TestSupport::TempDir dir;
    // One generator with a fixed seed runs through all 60 documents, so they differ from each
    // other but repeat on every run.
    std::mt19937 random(13);
    std::string files;
    for (int n = 0; n < 60; ++n) {
        SCOPED_TRACE(n);
        const Generated doc = GenerateDocument(random);
        const auto path = dir.Path() / ("doc" + std::to_string(n) + ".xml");
        auto writer = OpenWriter(path);
        doc.send(*writer);
        ASSERT_TRUE(writer->EndDocument(true));
        // The quotes keep each path a single word for the shell; the names are gathered so that
        // xmllint starts only once.
        files += " '" + path.string() + "'";

        auto file = Platform::TextFileStream::Open(path, Platform::TextFileStream::Mode::Read);
        XML_ToStreamParser parser(
            std::make_unique<CharBufferReader::FromFILE>(file.release(), 32768, true));
        EventRecorder recorder(true);
        ASSERT_TRUE(parser.Parse(recorder));
        // The CR LF after the declaration reaches the target as the text "\n" before the root
        // element. Line feeds inside texts likewise return as LF although the file holds CR LF.
        std::vector<std::string> expected = {"(", "'\n"};
        expected.insert(expected.end(), doc.expected.begin(), doc.expected.end());
        expected.push_back(")1");
        EXPECT_EQ(recorder.events, expected);
    }
    EXPECT_TRUE(TestSupport::RunCommand("xmllint --noout" + files + " 2>&1"))
        << "xmllint refused a document";
}
