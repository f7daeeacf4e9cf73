// The exported printing functions.

#include "PrintDC.h"
#include "PrintJob.h"

#include "engine/vaskview32.h"
#include "platform/ExportGuard.h"

extern "C" {

// Null parameters and a job whose Run fails both give the caller FALSE.
BOOL VSK_Print(const PrintParams* params) {
    return Platform::Guarded<BOOL>(FALSE, [&]() -> BOOL {
        if (!params)
            return FALSE;
        Engine::PrintJob job(*params, Engine::FindPrintedWindow(params->window));
        return job.Run() ? TRUE : FALSE;
    });
}

// TRUE only while a PrintDCRegistration for this DC lives; a null DC gives FALSE.
BOOL VSK_IsPrintDC(HDC dc) {
    return Engine::PrintedMapArea(dc) ? TRUE : FALSE;
}

} // extern "C"
