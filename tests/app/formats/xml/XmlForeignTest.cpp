// What the readers and writers of other programs' formats add to the XML layer: comments, a
// document type, CDATA and character references on reading, decoding by the declaration into
// Windows-1252, and character references for the bytes 0x80 to 0x9F on writing. The system's own
// format reads and writes as before.

#include "BmpFiles.h"
#include "EventRecorder.h"

#include "formats/xml/Xml_StreamWriter.h"

#include "platform/Text.h"
#include "platform/TextFileStream.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

namespace {
struct Case {
    const char* document;
    const char* events;
};

// The same outcome at every buffer size, so that markup, references and UTF-8 sequences cut at
// a buffer's end are covered too.
void ExpectForeign(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        for (const size_t buffer : {32768, 1, 2, 3, 5})
            EXPECT_EQ(Joined(ParseForeignEvents(c.document, buffer)), c.events)
                << "buffer " << buffer;
    }
}
} // namespace

TEST(XmlForeignSyntax, CommentsDocumentTypeCDataAndReferences) {
    ExpectForeign({
        {"<!-- a -- b - -><r/>--><r/>", "(|<r|>|)1|=1"},
        {"<!DOCTYPE gpx SYSTEM \"a>b.dtd\"><r/>", "(|<r|>|)1|=1"},
        {"<!DOCTYPE gpx PUBLIC '-//x//' 'y'>\n<r/>", "(|'\n|<r|>|)1|=1"},
        {"<r>a<![CDATA[<b> & ]] ]>&amp;]]]>c</r>", "(|<r|'a|'<b> & ]] ]>&amp;]|'c|>|)1|=1"},
        {"<r><![CDATA[]]></r>", "(|<r|'|>|)1|=1"},
        {"<r a=\"&#8222;&#x201C;\">&#8364;&#228;&#xE4;&#65;&#0065;</r>",
         "(|<r|@a=\x84\x93|'\x80\xE4\xE4"
         "AA|>|)1|=1"},
        // Characters Windows-1252 lacks.
        {"<r>&#937;&#x1F600;&#x10FFFF;</r>", "(|<r|'???|>|)1|=1"},
        // An internal subset, other declarations and broken references are refused.
        {"<!DOCTYPE r [<!ENTITY e \"x\">]><r/>", "(|!60"},
        {"<!ELEMENT r ANY><r/>", "(|!60"},
        {"<!- x --><r/>", "(|!60"},
        {"<r><![CDATA(x]]></r>", "(|<r|!60"},
        {"<r>&#;</r>", "(|<r|!38"},
        {"<r>&#x;</r>", "(|<r|!38"},
        {"<r>&#X41;</r>", "(|<r|!38"},
        {"<r>&#0;</r>", "(|<r|!38"},
        {"<r>&#12a;</r>", "(|<r|!38"},
        {"<r>&#x110000;</r>", "(|<r|!38"},
        {"<r>&#99999999999;</r>", "(|<r|!38"},
        {"<!-- x", "(|!-1"},
        {"<r><![CDATA[x]]</r>", "(|<r|!-1"},
    });
    // The system's own format stays strict.
    EXPECT_EQ(Joined(ParseEvents("<!-- a --><r/>")), "(|!60");
    EXPECT_EQ(Joined(ParseEvents("<r>&#65;</r>")), "(|<r|!38");
}

TEST(XmlForeignSyntax, DecodesByTheDeclaration) {
    ExpectForeign({
        // UTF-8 without a declaration, without an encoding in it, or named.
        {"<r>M\xC3\xBCller \xE2\x80\x9E\xE2\x82\xAC\xE2\x80\x9C</r>",
         "(|<r|'M\xFCller \x84\x80\x93|>|)1|=1"},
        {"<?xml version=\"1.0\"?><r a=\"\xC3\x9F\"/>", "(|<r|@a=\xDF|>|)1|=1"},
        {"<?xml version='1.0' encoding='UTF-8'?><r>\xC3\xA4</r>", "(|<r|'\xE4|>|)1|=1"},
        // A byte-order mark is dropped and means UTF-8.
        {"\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xC3\xA4</r>",
         "(|<r|'\xE4|>|)1|=1"},
        // ISO-8859-1 and windows-1252 keep their bytes, whatever the case of the name.
        {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?><r>\xC3\xA4\x84</r>",
         "(|<r|'\xC3\xA4\x84|>|)1|=1"},
        {"<?xml version=\"1.0\" encoding=\"Windows-1252\"?><r>\xE4\x80</r>",
         "(|<r|'\xE4\x80|>|)1|=1"},
        // Characters Windows-1252 lacks become "?"; bytes that are not UTF-8 are Windows-1252.
        {"<r>\xCE\xA9\xF0\x9F\x98\x80\xC2\x81</r>", "(|<r|'??\x81|>|)1|=1"},
        {"<r>\xE4\xF6 \xC3 \xE2\x82 \xC0\xAF \xED\xA0\x80 \xF8\xE2\x82\xAC</r>",
         "(|<r|'\xE4\xF6 \xC3 \xE2\x82 \xC0\xAF \xED\xA0\x80 \xF8\x80|>|)1|=1"},
        {"<r/>\xC3", "(|<r|>|'\xC3|)1|=1"},
    });
}

TEST(XmlStreamWriter, CharacterReferencesForForeignFormats) {
    TestSupport::TempDir dir;
    // Every byte but the line ends, which a text-mode file translates.
    std::string all;
    for (int c = 1; c < 256; ++c)
        if (c != '\n' && c != '\r')
            all.push_back(static_cast<char>(c));
    // Written with references, every byte but the control characters and the five unassigned
    // ones reads back as it was.
    for (const bool references : {false, true}) {
        SCOPED_TRACE(references);
        const auto path = dir.Path() / "a.xml";
        XML_StreamWriter writer(
            Platform::TextFileStream::Open(path, Platform::TextFileStream::Mode::Write));
        writer.SetCharacterReferences(references);
        writer.StartElement("r");
        writer.AttributeString("a", "\x84x\x93");
        writer.PCData(all);
        writer.EndElement();
        ASSERT_TRUE(writer.EndDocument(true));
        std::ifstream in(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string file = bytes.str();
        EXPECT_EQ(file.find("\x84") == std::string::npos, references);
        if (!references)
            continue;
        EXPECT_NE(file.find("<r a=\"&#8222;x&#8220;\">"), std::string::npos) << file;
        EXPECT_NE(file.find("~\x7F&#8364; &#8218;"), std::string::npos) << file;
        std::string expected;
        for (const char c : all) {
            const auto byte = static_cast<unsigned char>(c);
            const bool blank = (byte < 0x20 && c != '\t') ||
                               (byte >= 0x80 && Platform::AnsiCodePoint(byte) < 0xA0);
            expected.push_back(blank ? ' ' : c);
        }
        std::string text;
        bool inRoot = false;
        for (const std::string& e : ParseForeignEvents(file)) {
            inRoot = inRoot || e == "<r";
            if (inRoot && e[0] == '\'')
                text += e.substr(1);
        }
        EXPECT_EQ(text, expected);
    }
}
