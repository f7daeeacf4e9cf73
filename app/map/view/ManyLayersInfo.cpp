/*
 * Serves one map's layers from one of two sources, settled when the object is made: a nonzero
 * count from the looked-up engine functions selects their records, otherwise the palette layers
 * and their mask are used. The function pointers sit in one process-wide binding behind a mutex.
 * Callers get a copy of them under the lock and call the engine after it is released.
 */
#include "ManyLayersInfo.h"

#include "platform/LibraryLoader.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace {

using GetCountFunction = int (*)(VSK_MapHandle map);
using GetInfoFunction = BOOL (*)(VSK_MapHandle map, int index, ManyLayerInfo* out);
using SetActivationFunction = BOOL (*)(VSK_MapHandle map, int index, BOOL on);

struct Functions {
    GetCountFunction getCount;
    GetInfoFunction getInfo;
    SetActivationFunction setActivation;
};

struct Binding {
    std::mutex mutex;
    std::optional<std::string> file; // of a test, else beside the program
    std::unique_ptr<Platform::LibraryLoader> loader;
    std::optional<Functions> functions;
};

Binding& TheBinding() {
    static Binding binding;
    return binding;
}

// Locked. Loads the library unless it is loaded and then looks the functions up, once.
bool BindLocked(Binding& b) {
    if (b.loader && b.loader->IsLoaded())
        return b.functions.has_value();
    if (!b.loader) {
        // Any address inside the program names the program's folder.
        static const int anchor = 0;
        b.loader = std::make_unique<Platform::LibraryLoader>(
            b.file ? Platform::LibraryLoader(std::filesystem::path(*b.file))
                   : Platform::LibraryLoader::BesideModule("vaskview32", &anchor));
    }
    // The loader is kept after a failure, so the next call tries the same file again.
    if (!b.loader->Load())
        return false;
    auto getCount = b.loader->Function<GetCountFunction>("VSK_GetManyLayersCount");
    auto getInfo = b.loader->Function<GetInfoFunction>("VSK_GetManyLayerInfo");
    auto setActivation = b.loader->Function<SetActivationFunction>("VSK_SetManyLayerActivation");
    if (getCount && getInfo && setActivation)
        b.functions = Functions{getCount, getInfo, setActivation};
    return b.functions.has_value();
}

// The three functions, bound first when needed; none when they are not all there.
std::optional<Functions> Bound() {
    Binding& b = TheBinding();
    std::lock_guard lock(b.mutex);
    // The result can be ignored, because `functions` is empty whenever binding did not succeed.
    BindLocked(b);
    return b.functions;
}

// Indexes 32 apart share a bit: 1 and 33 both give the value 2. The cast keeps the shift within 0
// .. 31 for a negative index too.
DWORD LayerBit(int index) {
    return DWORD(1) << (unsigned(index) % 32);
}

} // namespace

bool ManyLayersInfo::BindManyLayerFunctions() {
    Binding& b = TheBinding();
    std::lock_guard lock(b.mutex);
    return BindLocked(b);
}

void ManyLayersInfo::OverrideLibraryForTesting(const char* file) {
    Binding& b = TheBinding();
    std::lock_guard lock(b.mutex);
    b.file = file ? std::optional<std::string>(file) : std::nullopt;
    // The old loader keeps its library loaded; only the binding is forgotten.
    b.loader.reset();
    // Needed besides the loader: Bound returns this field even when loading fails, and would hand
    // out the old library's functions.
    b.functions.reset();
}

ManyLayersInfo::ManyLayersInfo(VSK_MapHandle map) : map_(map) {
    // Without the functions the count stays 0, which selects the palette layers.
    if (const auto f = Bound())
        manyLayerCount_ = f->getCount(map_);
}

int ManyLayersInfo::GetCount() const {
    if (manyLayerCount_ != 0)
        return manyLayerCount_;
    // A single palette layer counts as no list, so 1 gives 0 while 5 gives 5.
    const int layers = VSK_GetNumLayers(map_);
    return layers > 1 ? layers : 0;
}

bool ManyLayersInfo::GetInfo(int index, ManyLayerInfo& out) const {
    if (const auto f = manyLayerCount_ != 0 ? Bound() : std::nullopt)
        return f->getInfo(map_, index, &out) != FALSE;
    out.name = VSK_GetLayerName(map_, index);
    out.memberCount = 0;
    // Test the flag against 0, not 1: here "on" is -1.
    out.active = (VSK_GetLayerActivation(map_) & LayerBit(index)) ? -1 : 0;
    return true;
}

bool ManyLayersInfo::SetActive(int index, bool active) {
    if (const auto f = manyLayerCount_ != 0 ? Bound() : std::nullopt)
        return f->setActivation(map_, index, active ? TRUE : FALSE) != FALSE;
    // Read, changed and written back, so the other layers keep their state: from mask 5, clearing
    // index 2 gives 1 and setting index 1 gives 7.
    const DWORD mask = VSK_GetLayerActivation(map_);
    VSK_SetLayerActivation(map_, active ? mask | LayerBit(index) : mask & ~LayerBit(index));
    return true;
}
