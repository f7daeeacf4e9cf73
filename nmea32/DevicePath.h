#pragma once
// The serial device of a COM port number.

#include <cstdint>
#include <string>

namespace Nmea32 {

// The device of a COM port number by the rule in NMEA32.h (the environment variable
// TALVORA_NMEA32_DEVICE first); empty for none.
std::string DevicePath(int32_t comPort);

} // namespace Nmea32
