/*
 * Holds the program's one PrintDefaults record, created on first use.
 */
#include "PrintDefaults.h"

namespace MapPrint {

PrintDefaults& Defaults() {
    static PrintDefaults defaults;
    return defaults;
}

} // namespace MapPrint
