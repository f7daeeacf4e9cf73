// A stand-in for the engine's many-layer functions: a table of layer records the test sets,
// whatever map it is asked about; records can be made unreadable, and every switch is logged.
// Built a second time without the activation function. Kept outside bin/.

#include "engine/vaskview32.h"

#include <string>
#include <vector>

#include "FakeLayerEngine.h"

namespace {

struct Record {
    std::string name;
    bool unnamed;
    DWORD memberCount;
    bool active;
    bool readable;
};

std::vector<Record> records;
std::vector<int> switches;

} // namespace

extern "C" {

FAKE_EXPORT void FakeLayers_Set(const FakeLayer* layers, int count) {
    records.clear();
    switches.clear();
    for (int i = 0; i < count; ++i)
        records.push_back({layers[i].name ? layers[i].name : "", layers[i].name == nullptr,
                           layers[i].memberCount, layers[i].active != 0, layers[i].readable != 0});
}

FAKE_EXPORT int FakeLayers_Active(int index) {
    return index >= 0 && size_t(index) < records.size() && records[size_t(index)].active;
}

FAKE_EXPORT int FakeLayers_Switches(int* out, int max) {
    int n = 0;
    for (; n < max && size_t(n) < switches.size(); ++n)
        out[n] = switches[size_t(n)];
    return n;
}

FAKE_EXPORT int VSK_GetManyLayersCount(VSK_MapHandle) {
    return int(records.size());
}

FAKE_EXPORT BOOL VSK_GetManyLayerInfo(VSK_MapHandle, int index, ManyLayerInfo* out) {
    if (index < 0 || size_t(index) >= records.size() || !records[size_t(index)].readable)
        return FALSE;
    const Record& r = records[size_t(index)];
    out->name = r.unnamed ? nullptr : r.name.c_str();
    out->memberCount = r.memberCount;
    out->active = r.active ? -1 : 0;
    return TRUE;
}

#ifndef FAKE_LACKS_ACTIVATION
FAKE_EXPORT BOOL VSK_SetManyLayerActivation(VSK_MapHandle, int index, BOOL on) {
    if (index < 0 || size_t(index) >= records.size())
        return FALSE;
    records[size_t(index)].active = on != FALSE;
    switches.push_back(index);
    return TRUE;
}
#endif

} // extern "C"
