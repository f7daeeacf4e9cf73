/*
 * Turns a log into one drawn line: a block-buffered reader yields lines, a position parser
 * examines each, and newly stored positions go out through a point sender. The document begins
 * only when the first position turns up, so a log without one leaves the target untouched. Parser
 * and sender both carry state from line to line, so one of each serves the whole log.
 */
#include "NmeaLog.h"

#include "QntTransidPointSender.h"

#include "formats/nmeaparser/NmeaParser.h"
#include "formats/xml/Xml_StreamTarget.h"
#include "map/transid/Transid.h"
#include "platform/Stream.h"

#include <cstring>
#include <vector>

namespace UserDraw {

namespace {

// The longest line taken, its line break included.
constexpr size_t kMaxLine = 255;
constexpr size_t kBlock = 65536;

// Hands out the lines of a stream that end with a line break, without the break (and a CR
// before it); longer lines are passed over whole.
class LineReader {
public:
    explicit LineReader(Platform::TStream& file) : file_(file), block_(kBlock) {}

    // The next line in `line` (NUL-terminated); false at the end of the stream.
    bool Next(char* line) {
        size_t length = 0;
        bool overlong = false;
        for (;;) {
            // The end of the stream returns here even when characters were already gathered, which
            // is how an unfinished last line is dropped.
            if (next_ == end_ && !Refill())
                return false;
            const char* start = block_.data() + next_;
            const size_t available = end_ - next_;
            const void* found = std::memchr(start, '\n', available);
            // The run includes the line break, so the limit counts it too: 254 characters and LF
            // make 255 and are kept, 255 and LF make 256 and are skipped.
            const size_t run = found ? static_cast<const char*>(found) - start + 1 : available;
            if (!overlong && length + run <= kMaxLine) {
                std::memcpy(line + length, start, run);
                length += run;
            } else {
                // Later runs of this line are not copied either, even if they would fit, until its
                // line break resets the state.
                overlong = true;
            }
            next_ += run;
            if (!found)
                continue;
            if (overlong) {
                length = 0;
                overlong = false;
                continue;
            }
            // The line break was copied as the last character, so length is at least 1 here and
            // cannot wrap below zero.
            --length;
            if (length > 0 && line[length - 1] == '\r')
                --length;
            line[length] = '\0';
            return true;
        }
    }

private:
    bool Refill() {
        const int64_t got = file_.Read(block_.data(), static_cast<int64_t>(block_.size()));
        next_ = 0;
        // A negative count from the stream is treated like zero, as the end.
        end_ = got > 0 ? static_cast<size_t>(got) : 0;
        return end_ > 0;
    }

    Platform::TStream& file_;
    std::vector<char> block_;
    size_t next_ = 0;
    size_t end_ = 0;
};

} // namespace

bool ReadNmeaLog(Platform::TStream& file, XML_StreamTarget& target) {
    NMEA::PositionParser parser;
    QntTransidPointSender sender;
    sender.Init(Transid::GeographicETRS89, 0);
    LineReader reader(file);
    char line[kMaxLine + 1];
    bool started = false;
    while (reader.Next(line)) {
        if (!(parser.ParseSentence(line) & NMEA::BaseParser::NewPosition))
            continue;
        if (!started) {
            target.BeginDocument();
            target.StartElement("Quarnet");
            target.AttributeString("Type", "Overlay");
            target.StartElement("LineArea");
            target.StartElement("Points");
            started = true;
        }
        const NMEA::Position& position = parser.Last().position;
        sender.Send(target, position.Longitude(), position.Latitude());
    }
    if (!started)
        return false;
    target.EndElement();
    target.EndElement();
    target.EndElement();
    return target.EndDocument(true);
}

} // namespace UserDraw
