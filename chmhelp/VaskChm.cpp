// The library's exports: the help control is initialised once, before the first call that is
// forwarded to it, and un-initialised with its cookie when the library is unloaded (or the
// process ends).

#include "HelpControl.h"
#include "Vask_CHM.h"
#include "platform/ExportGuard.h"

#include <mutex>
#include <string>

namespace {

// Guards `initialised` and `cookie` together. It is held only while the control starts or stops,
// so forwarded commands do not wait for one another here.
std::mutex initLock;
bool initialised = false;
DWORD cookie = 0;

// Help files are named in the program's Windows-1252 text; the file system takes UTF-8.
std::string Utf8FromAnsi(const char* text) {
    // Windows-1252's characters 0x80..0x9F; 0 where the code page has none.
    static constexpr char16_t kHigh[32] = {
        0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    // Bytes below 0x80 and from 0xA0 up have the same number in Unicode, so only the 32 between
    // them need the table. For example 0xE9 becomes C3 A9, while 0x80 maps to 0x20AC and becomes
    // E2 82 AC. No value exceeds 16 bits, so three bytes are enough.
    std::string utf8;
    for (; *text; ++text) {
        const auto byte = static_cast<unsigned char>(*text);
        char32_t c = byte;
        if (byte >= 0x80 && byte < 0xA0)
            c = kHigh[byte - 0x80] ? kHigh[byte - 0x80] : U'?';
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// Takes each wchar_t as a whole code point, so characters above 0xFFFF need the four-byte branch:
// 0x1F600 becomes F0 9F 98 80.
std::string Utf8FromWide(const wchar_t* text) {
    std::string utf8;
    for (; *text; ++text) {
        auto c = static_cast<char32_t>(*text);
        // Surrogates and values past 0x10FFFF have no valid UTF-8 form; each such element turns
        // into one question mark.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = U'?';
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// The lock stays held during the control's own initialisation, so a second thread cannot forward a
// command before the cookie has been stored.
void EnsureInitialised() {
    const std::lock_guard lock(initLock);
    if (initialised)
        return;
    VaskChm::HtmlHelp(nullptr, VSK_HH_INITIALIZE, reinterpret_cast<uintptr_t>(&cookie));
    // Set only after the call returns; if it throws, the next forwarded command tries again.
    initialised = true;
}

// Runs when the library is unloaded, or at the process's end.
__attribute__((destructor)) void Uninitialise() {
    const std::lock_guard lock(initLock);
    // Without a forwarded command there was no initialisation, and so no cookie to hand back.
    if (!initialised)
        return;
    // Passes the cookie's value here, whereas initialisation passed its address.
    VaskChm::HtmlHelp(nullptr, VSK_HH_UNINITIALIZE, cookie);
    initialised = false;
}

} // namespace

using Platform::Guarded;

extern "C" {

uintptr_t VSK_HtmlHelpA(DWORD, const char* file, UINT command, uintptr_t data) {
    return Guarded(uintptr_t(0), [&] {
        EnsureInitialised();
        // The converters read through the pointer at once, so a null file has to bypass them and
        // reach the control as null.
        if (!file)
            return VaskChm::HtmlHelp(nullptr, command, data);
        return VaskChm::HtmlHelp(Utf8FromAnsi(file).c_str(), command, data);
    });
}

uintptr_t VSK_HtmlHelpW(DWORD, const wchar_t* file, UINT command, uintptr_t data) {
    return Guarded(uintptr_t(0), [&] {
        EnsureInitialised();
        if (!file)
            return VaskChm::HtmlHelp(nullptr, command, data);
        // The converted string is a temporary that lives until HtmlHelp returns, so the pointer is
        // good for that call only.
        return VaskChm::HtmlHelp(Utf8FromWide(file).c_str(), command, data);
    });
}

// Does not initialise the control, so hooks set before the first forwarded command are already in
// place for the initialisation.
void VSK_CHM_SetTestHooks(VSK_CHM_FindHandler findHandler, VSK_CHM_CommandSeen commandSeen) {
    VaskChm::SetTestHooks(findHandler, commandSeen);
}

} // extern "C"
