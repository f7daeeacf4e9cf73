#pragma once
// AddressSanitizer's settings for targets that run under a memory limit (-rss_limit_mb=512).
// Freed blocks wait in a quarantine, 256 MB by default, so that late uses are caught; on top of a
// Qt application's own 100 MB that leaves too little room for what an input needs. 64 MB still
// holds the blocks freed by many inputs. ASAN_OPTIONS, when set, has the last word.

extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=64";
}
