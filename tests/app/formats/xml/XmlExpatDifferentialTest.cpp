// Our reader against expat on generated documents that both accept alike: double quotes, one
// root, no comments, CDATA or doctype, no CR, tab or line feed inside attribute values, no CR in
// text, distinct attribute names with a blank between them, names of letters, digits, "_", "-"
// and ".", no "]]>" in text. After joining adjacent text, everything inside the root must agree.

#include "EventRecorder.h"

#include <expat.h>

#include <cstring>
#include <optional>
#include <random>

#include <gtest/gtest.h>

namespace {
// Builds a document by appending to one string, with all choices drawn from one seeded engine.
// Document writes the declaration and the root, and Element calls itself for the children.
class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::string Document() {
        std::string d;
        // XML wants the declaration at the very start, so blanks come after it and not before. It
        // names ISO-8859-1 because Characters writes raw bytes from 0xA0 up, which expat would
        // otherwise read as UTF-8.
        if (Pick(2))
            d += "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
        else
            d += "<?xml version='1.0' encoding='ISO-8859-1'?>";
        d += Blanks(0);
        Element(d, 0);
        return d + Blanks(0);
    }

private:
    // Gives 0 to n - 1; n must be positive.
    int Pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    // Gives `least` spaces and up to two more blanks, so Blanks(1) surely separates while
    // Blanks(0) may give nothing.
    std::string Blanks(int least) {
        std::string s(static_cast<size_t>(least), ' ');
        for (int i = Pick(3); i > 0; --i)
            s += " \t\n"[Pick(3)];
        return s;
    }

    std::string Name() {
        // A digit, "-" or "." may not start an XML name, so the first character is drawn from
        // letters alone; up to seven others follow.
        std::string s(1, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"[Pick(52)]);
        for (int i = Pick(8); i > 0; --i)
            s += "abcXYZ0189_-."[Pick(13)];
        return s;
    }

    // Plain characters, entities and ISO-8859-1 letters; in text also tabs and line feeds.
    std::string Characters(bool inText) {
        static const char* const kEntities[] = {"&lt;", "&gt;", "&amp;", "&apos;", "&quot;"};
        std::string s;
        for (int i = Pick(16); i > 0; --i) {
            // Kinds 4 to 11 are plain characters. In an attribute value kind 1 becomes plain too,
            // since expat turns a tab or line feed there into a space. The double quote is left
            // out of values because it would end them.
            const int kind = Pick(12);
            if (kind == 0)
                s += kEntities[Pick(5)];
            else if (kind == 1 && inText)
                s += "\t\n"[Pick(2)];
            else if (kind == 2)
                s += static_cast<char>(0xA0 + Pick(0x60));
            else if (kind == 3)
                s += inText ? "\"'>"[Pick(3)] : "'>"[Pick(2)];
            else
                s += static_cast<char>(" abcxyzXYZ0123.,;:-_!?()[]{}=/#"[Pick(31)]);
            // XML forbids this sequence in text. A look after each addition keeps it out of the
            // string, as an addition is one character or an entity ending in ";".
            if (s.ends_with("]]>"))
                s.pop_back();
        }
        return s;
    }

    void Element(std::string& d, int depth) {
        const std::string tag = Name();
        d += "<" + tag;
        const int attributes = Pick(4);
        // The index as last digit keeps the names distinct even if Name repeats itself: "ab" twice
        // gives "ab0" and "ab1". Expat refuses a duplicate.
        for (int i = 0; i < attributes; ++i)
            d += Blanks(1) + Name() + std::to_string(i) + Blanks(0) + "=" + Blanks(0) + "\"" +
                 Characters(false) + "\"";
        d += Blanks(0);
        if (Pick(4) == 0) {
            d += "/>";
            return;
        }
        d += ">";
        // Elements at depth 5 get no content, which limits the nesting to six levels.
        for (int i = depth < 5 ? Pick(5) : 0; i > 0; --i) {
            const int kind = Pick(4);
            if (kind == 0)
                Element(d, depth + 1);
            else if (kind == 1)
                // Our reader ends an instruction at its first ">".
                d += "<?pi " + Name() + "?>";
            else
                d += Characters(true);
        }
        d += "</" + tag + Blanks(0) + ">";
    }

    std::mt19937 random_;
};

// Expat hands out UTF-8; the documents hold only ISO-8859-1 characters.
std::string ToLatin1(const char* utf8, size_t length) {
    // Characters from 0x80 to 0xFF are two bytes in UTF-8, the first C2 or C3: C3 A4 gives 0xC0 |
    // 0x24 = 0xE4. The second byte must lie within the length.
    std::string out;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            out += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
        }
    }
    return out;
}

// For names and attribute values, which end in a zero byte; character data does not and comes with
// a length.
std::string ToLatin1(const char* utf8) {
    return ToLatin1(utf8, std::strlen(utf8));
}

struct ExpatRecord {
    std::vector<std::string> events;
};

void XMLCALL OnStart(void* data, const XML_Char* tag, const XML_Char** attributes) {
    auto& events = static_cast<ExpatRecord*>(data)->events;
    events.push_back("<" + ToLatin1(tag));
    // Names and values alternate, and a null pointer ends the array.
    for (const XML_Char** a = attributes; *a; a += 2)
        events.push_back("@" + ToLatin1(a[0]) + "=" + ToLatin1(a[1]));
}

void XMLCALL OnEnd(void* data, const XML_Char*) {
    static_cast<ExpatRecord*>(data)->events.push_back(">");
}

// Expat may deliver one run of text in several calls, so adjacent pieces are joined, as
// EventRecorder does with joinText. Instructions have no handler, so the texts on both sides of
// one become a single event as well.
void XMLCALL OnText(void* data, const XML_Char* text, int length) {
    auto& events = static_cast<ExpatRecord*>(data)->events;
    const std::string t = ToLatin1(text, static_cast<size_t>(length));
    if (!events.empty() && events.back()[0] == '\'')
        events.back() += t;
    else
        events.push_back("'" + t);
}

std::optional<std::vector<std::string>> ParseWithExpat(const std::string& document) {
    ExpatRecord record;
    // Without an encoding given here, expat follows the document's declaration.
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &record);
    XML_SetElementHandler(parser, OnStart, OnEnd);
    XML_SetCharacterDataHandler(parser, OnText);
    // The final 1 says that this is the whole document, so an element left open is an error.
    const bool ok =
        XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
    // Freed before the result is looked at, so both returns leave nothing behind.
    XML_ParserFree(parser);
    if (!ok)
        return std::nullopt;
    return record.events;
}

// The events from the root's start to its end.
std::vector<std::string> InsideRoot(const std::vector<std::string>& events) {
    // Our events also hold blanks outside the root, the document's marks and the outcome, which
    // the expat handlers do not record: "(|'\n|<r|>|)1|=1" is cut to "<r|>". Without an element
    // the range is empty.
    size_t first = 0;
    while (first < events.size() && events[first][0] != '<')
        ++first;
    size_t last = events.size();
    while (last > first && events[last - 1] != ">")
        --last;
    return {events.begin() + static_cast<std::ptrdiff_t>(first),
            events.begin() + static_cast<std::ptrdiff_t>(last)};
}
} // namespace

TEST(XmlExpatDifferential, GeneratedDocumentsGiveTheSameEvents) {
    // The fixed seed gives the same draws on each run, so a failure can be repeated.
    Generator generator(48271);
    for (int n = 0; n < 400; ++n) {
        const std::string document = generator.Document();
        SCOPED_TRACE(document);
        const auto expat = ParseWithExpat(document);
        ASSERT_TRUE(expat) << "expat refused a generated document";
        const auto ours = ParseEvents(document, 32768, true);
        // A parse that threw ends in "!" and its code, so it stops here before events are
        // compared.
        ASSERT_EQ(ours.back(), "=1");
        EXPECT_EQ(InsideRoot(ours), *expat);
    }
}
