/*
 * Reaches the NMEA32 library through functions looked up by name at run time, so that a missing
 * library or function becomes an ordinary failure result. The port functions look theirs up on
 * each call, while the NmeaDynamic functions share a table that Bind fills.
 */
#include "NmeaLink.h"

#include "platform/LibraryLoader.h"

namespace Modul::GPS {

namespace {

const char* const kPortMessage = "Die gewählte Schnittstelle konnte nicht geöffnet "
                                 "werden.\r\n\r\nMöglicherweise ist sie von einem anderen "
                                 "Programm belegt.";

Platform::LibraryLoader& Library() {
    // Created on the first call and shared afterwards. The function's own address serves as an
    // address inside this module.
    static Platform::LibraryLoader library =
        Platform::LibraryLoader::BesideModule("NMEA32", reinterpret_cast<const void*>(&Library));
    return library;
}

struct Functions {
    // Taking the types from the library's declarations keeps the pointers in step with its header.
    decltype(&nmeaSetRecordFile) setRecordFile = nullptr;
    decltype(&nmeaSetPlayFile) setPlayFile = nullptr;
    decltype(&nmeaSetPlaySpeed) setPlaySpeed = nullptr;
    decltype(&nmeaGetState) getState = nullptr;
};

Functions& Bound() {
    static Functions functions;
    return functions;
}

} // namespace

QString SetNmeaComPort(const NmeaPortSettings& settings) {
    const auto set = Library().Function<decltype(&nmeaSetComPort)>("nmeaSetComPort");
    if (!set)
        return QStringLiteral("Interner Fehler!");
    // The library answers nonzero for success, which becomes an empty text for the caller.
    return set(&settings) ? QString() : QString::fromUtf8(kPortMessage);
}

bool GetNmeaComPort(NmeaPortSettings& settings) {
    const auto get = Library().Function<decltype(&nmeaGetComPort)>("nmeaGetComPort");
    return get && get(&settings) != 0;
}

namespace NmeaDynamic {

bool Bind() {
    Functions& f = Bound();
    // getState is bound last, so a value here means that the others are bound too.
    if (f.getState)
        return true;
    Platform::LibraryLoader& library = Library();
    // The chain stops at the first missing function and leaves the earlier ones usable; a later
    // call tries again.
    return (f.setRecordFile = library.Function<decltype(f.setRecordFile)>("nmeaSetRecordFile")) &&
           (f.setPlayFile = library.Function<decltype(f.setPlayFile)>("nmeaSetPlayFile")) &&
           (f.setPlaySpeed = library.Function<decltype(f.setPlaySpeed)>("nmeaSetPlaySpeed")) &&
           (f.getState = library.Function<decltype(f.getState)>("nmeaGetState"));
}

int32_t SetRecordFile(const std::string& path) {
    Bind();
    // Checks its own pointer instead of Bind's result, so it works even if a later function is
    // missing.
    return Bound().setRecordFile ? Bound().setRecordFile(path.c_str()) : 0;
}

int32_t SetPlayFile(const std::string& path) {
    Bind();
    return Bound().setPlayFile ? Bound().setPlayFile(path.c_str()) : 0;
}

int32_t SetPlaySpeed(int32_t speed) {
    Bind();
    return Bound().setPlaySpeed ? Bound().setPlaySpeed(speed) : 0;
}

int32_t GetState(NmeaPlayState* state) {
    Bind();
    // When the function is missing, the caller's state is left untouched and 0 is returned.
    return Bound().getState ? Bound().getState(state) : 0;
}

} // namespace NmeaDynamic

} // namespace Modul::GPS
