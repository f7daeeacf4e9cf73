#pragma once
// The calls into the receiver library NMEA32 that are looked up by name: the port functions
// (the library loaded for the call) and the recording and playback functions (bound once).

#include "NMEA32.h"

#include <QString>

#include <string>

namespace Modul::GPS {

// Opens the port with the settings. Empty on success; "Interner Fehler!" when the library or the
// function is missing; the port message when the port does not open.
QString SetNmeaComPort(const NmeaPortSettings& settings);
// The settings in use; false when anything is missing or fails.
bool GetNmeaComPort(NmeaPortSettings& settings);

// The recording and playback functions, bound on first use and kept; each answers 0 when its
// function is not available, else the function's answer (non-zero = success).
namespace NmeaDynamic {
// Binds the four functions, stopping at the first missing one; true when all are bound.
bool Bind();
int32_t SetRecordFile(const std::string& path);
int32_t SetPlayFile(const std::string& path);
int32_t SetPlaySpeed(int32_t speed);
int32_t GetState(NmeaPlayState* state);
} // namespace NmeaDynamic

} // namespace Modul::GPS
