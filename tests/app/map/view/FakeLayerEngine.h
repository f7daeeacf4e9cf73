#pragma once
// The test's side of the stand-in for the engine's many-layer functions (FakeLayerEngine.cpp),
// reached through the library the layer list loads.

#include "platform/WinTypes.h"

#define FAKE_EXPORT __attribute__((visibility("default")))

extern "C" {

struct FakeLayer {
    const char* name; // null: the engine answers no name
    DWORD memberCount;
    int active;
    int readable; // 0: the record's information cannot be read
};

// Replaces the records and forgets the switches.
using FakeLayers_Set_t = void (*)(const FakeLayer* layers, int count);
// Whether the record is switched on.
using FakeLayers_Active_t = int (*)(int index);
// The indexes switched since the records were set, in order; answers how many were written.
using FakeLayers_Switches_t = int (*)(int* out, int max);

} // extern "C"
