// The windows printing can reach by id. The engine has no map window classes yet, so no id
// names a printed window.

#include "PrintJob.h"

namespace Engine {

PrintedWindow* FindPrintedWindow(HWND /*window*/) {
    return nullptr;
}

} // namespace Engine
