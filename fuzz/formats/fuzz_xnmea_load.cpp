// Loads the input as an XNMEA file into a drawing tree, as the drawing page does.

#include "LoadIntoTree.h"

#include "formats/nmea/NmeaFileTypes.h"
#include "map/transid/Transid.h"

namespace {
// Both entry points end up here: the fuzzer calls it for each input, and the start-up call below
// receives it as a function.
void LoadOnce(const uint8_t* data, size_t size) {
    // Constructed on the first call and reused for every later input.
    static Modul::UserDraw::FileTypes::LoadXNMEA::Class loader;
    FuzzFormats::LoadIntoTree(loader, "xnmea", data, size);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    Transid::Init();
    // The sample document holds two objects, one without a Type, and one GGA and one RMC sentence.
    return FuzzFormats::Initialize(
        argc, argv, LoadOnce,
        "<Quarnet><StartObject ID=\"1\" Type=\"Punkt\"/><StartObject ID=\"2\"/><Attributes "
        "ID=\"1\"><Attribute Name=\"Name\" Value=\"a\"/><Attribute Name=\"b\" "
        "Value=\"c\"/></Attributes><In>\n$GPGGA,120000,4916.45,N,01011.12,E,1,08,0.9,545.4,M,46.9,"
        "M,,\n</In><EndObject ID=\"1\"/><LineAsArea ID=\"2\"/><In>\n$GPRMC,120001,A,4916.46,N,"
        "01011.13,E,0.0,0.0,170526,,\n</In></Quarnet>");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LoadOnce(data, size);
    return 0;
}
