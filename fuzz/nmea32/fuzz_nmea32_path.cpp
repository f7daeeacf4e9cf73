// Feeds the input through the GPS receiver stand-in's byte path as playback and the port feed it:
// in pieces of the sizes the first bytes choose, line assembly, parsing and the position record.

#include "NMEA32.h"
#include "SentencePath.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const size_t piece = data[0] % 64 + 1;
    Nmea32::SentencePath path;
    path.SetSentenceChoice(data[1] % 4);
    data += 2;
    size -= 2;
    uint8_t record[NMEA32_POSITION_RECORD_SIZE + 1];
    for (size_t at = 0; at < size; at += piece) {
        const size_t count = size - at < piece ? size - at : piece;
        path.Feed(reinterpret_cast<const char*>(data + at), count, [&](const Nmea32::Fix& fix) {
            record[NMEA32_POSITION_RECORD_SIZE] = 0x5A;
            Nmea32::FillPositionRecord(fix, record);
            if (record[NMEA32_POSITION_RECORD_SIZE] != 0x5A)
                std::abort();
            if (fix.position.Latitude() < -90 || fix.position.Latitude() > 90 ||
                fix.position.Longitude() < -180 || fix.position.Longitude() > 180)
                std::abort();
        });
    }
    return 0;
}
