// C linkage keeps the name unmangled, so Symbol finds it.
extern "C" int TalvoraLoaderTestAnswer() {
    return 42;
}
