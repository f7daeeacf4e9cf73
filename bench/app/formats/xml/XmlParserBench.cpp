// Parses a 10 MB drawing document of the overlay kind into a target whose events do nothing, and
// for comparison with expat and empty handlers, both fed in blocks of 32 KiB.

#include "formats/xml/CharBufferReader.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "formats/xml/Xml_ToStreamParser.h"

#include "platform/Numbers.h"
#include "platform/Stream.h"

#include <benchmark/benchmark.h>
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {
// Both benchmarks parse the same in-memory document, which is built once and kept for the whole
// run, and each iteration sets up a fresh parser, so setup counts in both times. The shared block
// size gives both parsers equal portions of input.
constexpr size_t kBlock = 32 * 1024;

// Folders of line, area, symbol and text elements with their style data and point lists, as the
// tree writer produces them: one line, no blanks between elements, ISO-8859-1 names.
const std::string& Document() {
    // Built on the first call, which both benchmarks make before their timed loop, so generating
    // the text is not measured.
    static const std::string doc = [] {
        std::string d = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n"
                        "<Quarnet Type=\"Overlay\" Version=\"2.0\">";
        unsigned seed = 1;
        // A linear congruential generator that wraps modulo 2^32; with the fixed seed every run
        // parses identical bytes.
        auto next = [&] { return seed = seed * 1103515245u + 12345u; };
        // The size is checked only between folders, so the document ends up to one folder beyond
        // 10,000,000 bytes, and every folder is complete.
        for (int folder = 0; d.size() < 10 * 1000 * 1000; ++folder) {
            d += "<Folder Name=\"Wanderung " + Platform::FormatInt(folder) + " Gr\xFCnhorn\">";
            for (int e = 0; e < 20; ++e) {
                // The literal is split after \xFC because a hex escape takes in every hex digit
                // that follows, and the b and e of "ber" are such digits.
                d += "<LineArea Name=\"Weg \xFC"
                     "ber &quot;Alm&quot; " +
                     Platform::FormatInt(e) + "\">";
                d += "<LineData Width=\"3\" Style=\"0\" Color=\"#FF8000\"/>"
                     "<FillData Style=\"1\" Color=\"#00FF00\"/>"
                     "<TextLines TextPos=\"lt\"><TextLine>H\xFCtte &amp; Stall</TextLine>"
                     "<TextLine>Zweite Zeile</TextLine></TextLines><Points>";
                for (int p = 0; p < 12; ++p) {
                    // The remainder is taken before the division: the first value, 1103527590,
                    // leaves 27590, and 27590 / 7.0 gives an x of about 5303941.43.
                    const double x = 5300000.0 + next() % 100000 / 7.0;
                    const double y = 4500000.0 + next() % 100000 / 3.0;
                    d += "<Point Type=\"1\" SubType=\"4\" X=\"" + Platform::FormatFixed(x) +
                         "\" Y=\"" + Platform::FormatFixed(y) + "\"/>";
                }
                d += "</Points></LineArea>";
            }
            d += "<Symbol Name=\"Gipfel\"><SymData Sides=\"0\" Length=\"25\" Unit=\"m\"/>"
                 "<Icon Name=\"Kreuz\"/></Symbol></Folder>";
        }
        return d + "</Quarnet>";
    }();
    return doc;
}

// Reads the document without copying it.
class ViewStream : public Platform::TStream {
public:
    explicit ViewStream(const std::string& text) : text_(text) {}
    int64_t Read(void* buffer, int64_t count) override {
        // The last read is cut to what is left: with 70,000 bytes and blocks of 32,768 the reads
        // return 32,768, 32,768, 4,464 and then 0, which marks the end.
        const auto n = std::min<int64_t>(count, static_cast<int64_t>(text_.size()) - pos_);
        std::memcpy(buffer, text_.data() + pos_, static_cast<size_t>(n));
        pos_ += n;
        return n;
    }
    int64_t Seek(int64_t, Platform::SeekOrigin) override { return -1; }
    int64_t Size() override { return static_cast<int64_t>(text_.size()); }

private:
    // Only a reference, so the text must outlive the stream; the static document does.
    const std::string& text_;
    int64_t pos_ = 0;
};

void OursIntoEmptyTarget(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        // A new stream for each pass, since a ViewStream cannot be rewound.
        XML_ToStreamParser parser(
            std::make_unique<CharBufferReader::FromTStream>(new ViewStream(doc), kBlock, true));
        XML_StreamTarget target;
        benchmark::DoNotOptimize(parser.Parse(target));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(OursIntoEmptyTarget)->Unit(benchmark::kMillisecond);

void XMLCALL OnStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL OnEnd(void*, const XML_Char*) {}
void XMLCALL OnText(void*, const XML_Char*, int) {}

void ExpatWithEmptyHandlers(benchmark::State& state) {
    const std::string& doc = Document();
    for (auto _ : state) {
        // With no encoding given, expat follows the ISO-8859-1 declaration in the document.
        XML_Parser parser = XML_ParserCreate(nullptr);
        XML_SetElementHandler(parser, OnStart, OnEnd);
        XML_SetCharacterDataHandler(parser, OnText);
        bool ok = true;
        for (size_t at = 0; ok && at < doc.size(); at += kBlock) {
            const size_t n = std::min(kBlock, doc.size() - at);
            // The last argument tells expat that the input ends here; it is true only for the
            // block that reaches the end of the document, even when that block is a full one.
            ok = XML_Parse(parser, doc.data() + at, static_cast<int>(n), at + n == doc.size()) ==
                 XML_STATUS_OK;
        }
        if (!ok)
            state.SkipWithError("expat refused the document");
        // Reached after a refusal too, because a failed parse only ends the block loop.
        XML_ParserFree(parser);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}
BENCHMARK(ExpatWithEmptyHandlers)->Unit(benchmark::kMillisecond);
} // namespace
