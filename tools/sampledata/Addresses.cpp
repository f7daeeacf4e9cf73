/*
 * Lays out made-up streets and houses round each town and writes them all into one table. Three
 * nested loops add a record per town, street and house, and the key's first letter (G, O or S)
 * keeps the three kinds apart. Street and house keys carry the ids of the levels above, so one key
 * prefix selects the streets of a town or the houses of a street.
 */
#include "Addresses.h"

#include "QdbTableWriter.h"
#include "platform/Text.h"
#include "tables/DatabaseCodeword.h"

#include <QString>

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace SampleData {

namespace {

// Streets of every town (Windows-1252, upper case as the page searches them).
constexpr const char* kStreets[] = {
    "HAUPTSTRASSE", "M\xDCHLWEG", "KIRCHGASSE", "G\xC4RTNERSTRASSE", "AM B\xDCHL", "SCHULWEG",
};
constexpr const char* kHouses[] = {"1", "2", "2A", "3", "4", "5", "6", "7", "8", "9"};

// Ids of one level share one width, so that the prefix of town 1 never starts that of town 12.
std::string Id(int number) {
    // 7 becomes "007". Longer numbers stay whole; the size test keeps the unsigned subtraction
    // from wrapping round.
    const std::string digits = std::to_string(number);
    return std::string(digits.size() < 3 ? 3 - digits.size() : 0, '0') + digits;
}

// Rounds to the nearest centimetre: 3412345.678 becomes "341234568".
std::string Centimetres(double metres) {
    return std::to_string(std::llround(metres * 100));
}

} // namespace

void WriteAddresses(const std::filesystem::path& dataFolder, const std::vector<Place>& towns) {
    QdbWriter::QdbTableWriter table({{"KEY", QdbWriter::Text, 40},
                                     {"NAME", QdbWriter::Text, 30},
                                     {"ADD_ID", QdbWriter::Text, 3},
                                     {"PLZ", QdbWriter::Text, 5},
                                     {"REWERT", QdbWriter::Number, 10},
                                     {"HOWERT", QdbWriter::Number, 10}});
    // Has to come before the first AddRecord, as it affects only records added later.
    table.PadTextsWithBlanks();
    const double pi = std::acos(-1.0);
    for (size_t t = 0; t < towns.size(); ++t) {
        const Place& town = towns[t];
        const std::string townId = Id(int(t) + 1);
        const std::string plz = std::to_string(79100 + 10 * int(t));
        // The result is upper-case ANSI text like that in kStreets, so names and keys share one
        // encoding.
        const std::string townName =
            Platform::UpperAnsi(Platform::ToAnsi(QString::fromStdString(town.name)));
        table.AddRecord({"G " + townName, townName, townId, plz, Centimetres(town.easting),
                         Centimetres(town.northing)});
        for (size_t s = 0; s < std::size(kStreets); ++s) {
            // Each street runs straight out of the town centre in its own direction.
            const double angle = 2 * pi * double(s) / double(std::size(kStreets)) + 0.2 * double(t);
            // A unit vector, so that the factors below are metres; (-dy, dx) points to its left.
            const double dx = std::cos(angle), dy = std::sin(angle);
            const std::string streetId = Id(int(s) + 1);
            const std::string street = kStreets[s];
            table.AddRecord({"O" + townId + street, street, streetId, plz,
                             Centimetres(town.easting + 120 * dx),
                             Centimetres(town.northing + 120 * dy)});
            for (size_t h = 0; h < std::size(kHouses); ++h) {
                // Odd numbers on the left of the street, the others on the right.
                const char* number = kHouses[h];
                // Houses stand 15 m apart, from 40 m to 175 m out.
                const double along = 40 + 15 * double(h);
                // atoi stops at the letter, so "2A" counts as 2 and lies on the right.
                const double side = std::atoi(number) % 2 ? 12 : -12;
                // House 2A of the second street in town 1 gets the key "S0010022A" and, as third
                // in the list, the id "003".
                table.AddRecord({"S" + townId + streetId + number, number, Id(int(h) + 1), plz,
                                 Centimetres(town.easting + along * dx - side * dy),
                                 Centimetres(town.northing + along * dy + side * dx)});
            }
        }
    }
    if (!table.Write(dataFolder / "ADRESSEN.QDB", {DatabaseCodeword()}))
        throw std::runtime_error("ADRESSEN.QDB kann nicht geschrieben werden");
}

} // namespace SampleData
