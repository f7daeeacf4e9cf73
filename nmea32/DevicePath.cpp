/*
 * Maps a port number to a Linux serial device path, or to an empty string outside the known
 * ranges; an environment variable overrides each number from 1 to 999.
 */
#include "DevicePath.h"

#include <cstdlib>

namespace Nmea32 {

std::string DevicePath(int32_t comPort) {
    if (comPort <= 0 || comPort > 999)
        return {};
    if (const char* device = std::getenv("TALVORA_NMEA32_DEVICE"))
        return device;
    // Port 3 gives /dev/ttyS2, as ttyS counts from 0.
    if (comPort < 100)
        return "/dev/ttyS" + std::to_string(comPort - 1);
    if (comPort < 200)
        return "/dev/ttyUSB" + std::to_string(comPort - 100);
    if (comPort < 300)
        return "/dev/ttyACM" + std::to_string(comPort - 200);
    return {};
}

} // namespace Nmea32
