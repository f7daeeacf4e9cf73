// Parses arbitrary bytes with the XML reader and checks that the outcome does not depend on how
// the input is cut into buffers, nor on whether character data arrives whole or line by line.

#include "EventRecorder.h"

#include <cstdint>
#include <cstdlib>

namespace {
// Character data cut short by an error was sent in part line by line but not at all as a whole.
std::vector<std::string> WithoutTextBeforeError(std::vector<std::string> events) {
    if (events.size() >= 2 && events.back()[0] == '!' && events[events.size() - 2][0] == '\'')
        events.erase(events.end() - 2);
    return events;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string document(reinterpret_cast<const char*>(data), size);
    const auto whole = ParseEvents(document, 32768, true);
    const size_t small = size > 0 ? data[0] % 7 + 1 : 1;
    if (ParseEvents(document, small, true) != whole)
        std::abort();
    if (WithoutTextBeforeError(ParseEvents<XML_ToStreamParser_PCDataPerLine>(
            document, small, true)) != WithoutTextBeforeError(whole))
        std::abort();
    return 0;
}
