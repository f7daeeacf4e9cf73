#pragma once
// Reads a plain NMEA log into one line element of all its positions.

namespace Platform {
class TStream;
}
class XML_StreamTarget;

namespace UserDraw {

// Sends every new position of the GGA and RMC sentences, in Gauss-Krüger of the first point's
// zone, as one "LineArea" of the overlay format. Lines end in LF or CR LF; a line of more than 255
// characters with its line break is skipped, and so is a last line without a line break. The
// stream is read to its end whatever bytes it holds. Without any position nothing is sent and the
// answer is false; else the target's EndDocument answer.
bool ReadNmeaLog(Platform::TStream& file, XML_StreamTarget& target);

} // namespace UserDraw
