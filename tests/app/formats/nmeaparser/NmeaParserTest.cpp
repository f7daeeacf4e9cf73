// The sentence parser: which sentences give a position and what it is, the order of time stamps,
// checksums, and the recordings of real receivers against gpsd's decoding.

#include "Recordings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>

using NmeaTest::Gga;
using NmeaTest::Sentence;

namespace {

// The parser's answer for one line and the position it then holds.
struct Parsed {
    // In these tests 2 stands for a position taken from the sentence and 0 for a sentence that
    // gave none.
    int result;
    NMEA::StampedPosition last;
};

// The line is taken by value, so the parser works on a writable buffer of its own and the text of
// the case stays as it is.
Parsed Parse(NMEA::PositionParser& parser, std::string line) {
    // Has to run before Last() is read, because the position returned beside the result is the one
    // held after this sentence.
    const int result = parser.ParseSentence(line.data());
    return {result, parser.Last()};
}

// Expects a line that ends in its two checksum digits. The checksum of gga49 is 5F, so the case
// really contains a letter to change and ends in "*5f".
std::string LowerChecksum(std::string line) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    for (size_t i = line.size() - 2; i < line.size(); ++i)
        line[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(line[i])));
    return line;
}

} // namespace

TEST(NmeaParser, SentencesAndTheirPositions) {
    const std::string gga49 = Gga("123519", "4916.45,N", "12311.12,W");
    struct Case {
        const char* what;
        std::string line;
        int result;
        // Left at 0 in the refused cases, where they are not compared.
        double latitude = 0, longitude = 0;
    } cases[] = {
        {"GGA with fix quality 1: 4916.45 N and 12311.12 W", gga49, 2, 49.2741667, -123.1853333},
        {"fix quality 2 (differential)", Gga("123519", "4916.45,N", "01000.5,E", "2"), 2,
         49.2741667, 10.008333},
        {"fix qualities 4 and 5 (RTK)", Gga("123519", "0000.6,S", "00000.6,E", "5"), 2, -0.01,
         0.01},
        {"fix quality 0 gives nothing", Gga("123519", "4916.45,N", "12311.12,W", "0"), 0},
        {"fix quality 6 (estimated) gives nothing", Gga("123519", "4916.45,N", "12311.12,W", "6"),
         0},
        {"RMC with status A",
         Sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), 2, 48.1173,
         11.516667},
        {"RMC with status V gives nothing",
         Sentence("GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"), 0},
        {"any talker: GN (several systems)",
         Sentence("GNGGA,001000.00,4404.13771,N,12118.85976,W,1,12,0.98,1130.7,M,-21.4,M,,"), 2,
         44.0689618, -121.3143293},
        {"a maker's own sentence (P) gives nothing",
         Sentence("PXGGA,123519,4916.45,N,12311.12,W,1,08,0.9,545.4,M,46.9,M,,"), 0},
        {"a lower-case talker gives nothing",
         Sentence("gpGGA,123519,4916.45,N,12311.12,W,1,08,0.9,545.4,M,46.9,M,,"), 0},
        {"other sentences give nothing", Sentence("GPGLL,4916.45,N,12311.12,W,225444,A,,,,,,,,"),
         0},
        {"no dollar", gga49.substr(1), 0},
        {"a lower-case hemisphere is refused", Gga("123519", "4916.45,n", "12311.12,W"), 0},
        {"a hemisphere of two letters is refused", Gga("123519", "4916.45,NN", "12311.12,W"), 0},
        {"an east-west letter on the latitude is refused", Gga("123519", "4916.45,E", "1.0,W"), 0},
        {"an empty coordinate is refused", Gga("123519", ",N", "12311.12,W"), 0},
        {"a blank in a coordinate is refused", Gga("123519", "4916.45 ,N", "12311.12,W"), 0},
        {"minutes of 60 are refused", Gga("123519", "4960.00,N", "12311.12,W"), 0},
        {"latitude beyond 90 degrees is refused", Gga("123519", "9000.01,N", "12311.12,W"), 0},
        {"90 degrees itself is taken", Gga("123519", "9000.00,S", "18000.0,E"), 2, -90, 180},
        {"longitude beyond 180 degrees is refused", Gga("123519", "4916.45,N", "18000.5,W"), 0},
        {"six digits before the point are refused", Gga("123519", "004916.45,N", "12311.12,W"), 0},
        {"a long run of digits is refused",
         Gga("123519", "4916.45,N", "99999999999999999999999.1,W"), 0},
        {"only nine fraction digits count",
         Gga("123519", "4916.4500000009999999999,N", "12311.12,W"), 2, 49.2741667, -123.1853333},
        {"a wrong checksum is refused", gga49.substr(0, gga49.size() - 1) + "0", 0},
        {"a checksum in lower-case digits is taken", LowerChecksum(gga49), 2, 49.2741667,
         -123.1853333},
        {"a sentence without a checksum is taken",
         "$GPGGA,123519,4916.45,N,12311.12,W,1,08,0.9,545.4,M,46.9,M,,", 2, 49.2741667,
         -123.1853333},
        {"a star without digits is refused",
         "$GPGGA,123519,4916.45,N,12311.12,W,1,08,0.9,545.4,M,46.9,M,,*", 0},
        {"seven commas are too few", Sentence("GPGGA,123519,4916.45,N,12311.12,W,1,08"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new parser for each case, so that no stamp stored by an earlier sentence can influence
        // whether this one is taken.
        NMEA::PositionParser parser;
        const Parsed parsed = Parse(parser, c.line);
        EXPECT_EQ(parsed.result, c.result);
        if (c.result != 0) {
            // The tolerance has to exceed the rounding of the expected values, some of which have
            // only six decimals.
            EXPECT_NEAR(parsed.last.position.Latitude(), c.latitude, 1e-6);
            EXPECT_NEAR(parsed.last.position.Longitude(), c.longitude, 1e-6);
        } else {
            // Most refused sentences carry a readable time, 123519. It must not be stored, or a
            // refused sentence could make the parser skip good ones after it.
            EXPECT_FALSE(parsed.last.stamp.IsSet());
        }
    }
}

// The flag tells latitude (true) from longitude (false) and thereby which hemisphere letters are
// valid.
TEST(NmeaParser, CoordinateParts) {
    // Start values that no call below should produce, so that an output left unwritten is noticed.
    int32_t degrees = 7;
    double minutes = 7;
    ASSERT_TRUE(NMEA::ParseNmeaLatLon("4916.45", "N", true, degrees, minutes));
    EXPECT_EQ(degrees, 49);
    EXPECT_DOUBLE_EQ(minutes, 16.45);
    ASSERT_TRUE(NMEA::ParseNmeaLatLon("12311.12", "W", false, degrees, minutes));
    EXPECT_EQ(degrees, -123);
    // The minutes carry the sign as well as the degrees, so that degrees + minutes / 60 is right
    // in the west too: -123 - 11.12 / 60 = -123.1853333.
    EXPECT_DOUBLE_EQ(minutes, -11.12);
    // N is a valid letter, but not for a longitude.
    EXPECT_FALSE(NMEA::ParseNmeaLatLon("12311.12", "N", false, degrees, minutes));
    EXPECT_FALSE(NMEA::ParseNmeaLatLon("x", "W", false, degrees, minutes));
    // Refused calls leave both outputs untouched: these are still the values of the accepted
    // western longitude.
    EXPECT_EQ(degrees, -123);
    EXPECT_DOUBLE_EQ(minutes, -11.12);
}

TEST(NmeaParser, TimeStamps) {
    struct Case {
        const char* field;
        bool set;
        // The number of fraction digits read, at most nine. Further digits are cut off without
        // rounding, and reading stops at the first character that is no digit, so ".00x7" counts
        // two.
        int hours, minutes, seconds, digits;
        // In nanoseconds whatever the number of digits: ".5" gives 500000000 with one digit.
        uint32_t fraction;
    } cases[] = {
        {"123519", true, 12, 35, 19, 0, 0},
        {"123519.5", true, 12, 35, 19, 1, 500000000},
        {"235959.123456789999", true, 23, 59, 59, 9, 123456789},
        {"001000.00x7", true, 0, 10, 0, 2, 0},
        {"12351", false, 0, 0, 0, 0, 0},
        {"1235x9", false, 0, 0, 0, 0, 0},
        {"", false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        NMEA::TimeStamp stamp;
        NMEA::ParseNmeaTime(c.field, stamp);
        // An assertion, because the fields checked below mean nothing if this differs; a failure
        // ends the whole test, not just this case.
        ASSERT_EQ(stamp.IsSet(), c.set);
        if (!c.set)
            continue;
        EXPECT_EQ(stamp.hours, c.hours);
        EXPECT_EQ(stamp.minutes, c.minutes);
        EXPECT_EQ(stamp.seconds, c.seconds);
        EXPECT_EQ(stamp.fractionDigits, c.digits);
        EXPECT_EQ(stamp.Fraction(), c.fraction);
    }
    // The fractions differ in length on purpose. Compared as bare digits, 1 would be less than 9;
    // scaled to nanoseconds, 100000000 is greater than 90000000.
    NMEA::TimeStamp a, b;
    NMEA::ParseNmeaTime("120000.1", a);
    NMEA::ParseNmeaTime("120000.09", b);
    EXPECT_GT(a.Compare(b), 0);
    EXPECT_EQ(a.Compare(a), 0);
}

// Positions in the order of their stamps: equal stamps are taken, a step back is skipped one
// sentence at a time, a step back of more than half a day is the next day.
TEST(NmeaParser, OrderOfStamps) {
    // The expected result depends on the steps before it in the same case, so their order must not
    // be changed.
    struct Step {
        std::string line;
        int result;
    };
    struct Case {
        const char* what;
        // From 235959.5 to 000000.5 the clock goes back by almost 24 hours, which counts as the
        // next day; from 000001.5 to 000001.4 it goes back by a tenth of a second and the sentence
        // is skipped. Exactly twelve hours, 120000 to 000000, is still skipped.
        std::vector<Step> steps;
    } cases[] = {
        {"a GGA and an RMC of one moment both give positions",
         {{Gga("120000", "4900.0,N", "01000.0,E"), 2},
          {Sentence("GPRMC,120000,A,4900.0,N,01000.0,E,0.0,0.0,170526,,"), 2}}},
        {"a step back is skipped, later stamps are taken again",
         {{Gga("120005", "4900.0,N", "01000.0,E"), 2},
          {Gga("120004.99", "4900.0,N", "01000.0,E"), 0},
          {Gga("120006", "4900.0,N", "01000.0,E"), 2}}},
        {"a step back of twelve hours is still a step back",
         {{Gga("120000", "4900.0,N", "01000.0,E"), 2},
          {Gga("000000", "4900.0,N", "01000.0,E"), 0}}},
        {"past midnight the recording goes on",
         {{Gga("235959.5", "4900.0,N", "01000.0,E"), 2},
          {Gga("000000.5", "4900.0,N", "01000.0,E"), 2},
          {Gga("000001.5", "4900.0,N", "01000.0,E"), 2},
          {Gga("000001.4", "4900.0,N", "01000.0,E"), 0}}},
        {"without a stamp: taken at first, refused once a stamp is stored",
         {{Gga("", "4900.0,N", "01000.0,E"), 2},
          {Gga("120000", "4900.0,N", "01000.0,E"), 2},
          {Gga("", "4900.0,N", "01000.0,E"), 0}}},
        {"a garbled time with a wrong checksum ends nothing",
         {{Gga("120000", "4900.0,N", "01000.0,E"), 2},
          {"$GPGGA,920000,4900.0,N,01000.0,E,1,08,0.9,545.4,M,46.9,M,,*00", 0},
          {Gga("120001", "4900.0,N", "01000.0,E"), 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Shared by all steps of a case, since the stamp it keeps is what is being tested, but not
        // between cases.
        NMEA::PositionParser parser;
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(Parse(parser, c.steps[i].line).result, c.steps[i].result) << "step " << i;
    }
}

// Every position of the recordings agrees with gpsd's decoding of the same moment. hemi.log
// starts with empty fixes; ublox-8.log is a multi-system receiver ("$GN") with binary messages
// between its sentences and a cut last sentence.
TEST(NmeaParser, RecordingsAgreeWithGpsd) {
    struct Case {
        const char* log;
        // How many lines of the recording give a new position, including GGA and RMC sentences of
        // the same moment.
        int positions;
        // How many of these have a gpsd fix at the same time of day. In hemi.log only 6 of 21 do.
        int compared;
    } cases[] = {
        {"haicom-305N.log", 136, 134},
        {"hemi.log", 21, 6},
        {"skytraq-dgps.log", 192, 192},
        {"ublox-8.log", 143, 143},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        const auto fixes = NmeaTest::GpsdFixes(c.log);
        // One parser for the whole recording, so the order of the stamps applies from its first
        // line to its last.
        NMEA::PositionParser parser;
        int positions = 0, compared = 0;
        // A copy of each line, because the parser is given a writable buffer.
        for (std::string line : NmeaTest::Lines(NmeaTest::ReadBytes(NmeaTest::Recording(c.log)))) {
            // The result is tested as a bit mask, so other bits in it would not matter here.
            if (!(parser.ParseSentence(line.data()) & NMEA::BaseParser::NewPosition))
                continue;
            ++positions;
            // Both sides use "hh:mm:ss.mmm" as the key; TimeKey cuts the nanoseconds to
            // milliseconds without rounding.
            const auto fix = fixes.find(NmeaTest::TimeKey(parser.Last().stamp));
            // A position without a counterpart is counted but cannot be compared.
            if (fix == fixes.end())
                continue;
            ++compared;
            // A tolerance of 1e-7 degrees is about one centimetre in latitude.
            EXPECT_NEAR(parser.Last().position.Latitude(), fix->second.first, 1e-7);
            EXPECT_NEAR(parser.Last().position.Longitude(), fix->second.second, 1e-7);
        }
        // The exact counts keep the test from passing on nothing: if the keys stopped matching, no
        // position would be compared and no difference would be seen.
        EXPECT_EQ(positions, c.positions);
        EXPECT_EQ(compared, c.compared);
    }
}
