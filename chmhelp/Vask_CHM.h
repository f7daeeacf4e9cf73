/* Vask_CHM: opens the program's compiled help file. The two calls forward to the help control
 * (here a stand-in: the desktop's program for .chm files) and initialise it once, before the first
 * forwarded call; it is un-initialised when the library is unloaded. */
#ifndef TALVORA_CHMHELP_VASK_CHM_H
#define TALVORA_CHMHELP_VASK_CHM_H

#include "platform/WinTypes.h"

#include <stddef.h>
#include <stdint.h>
#include <wchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(VASK_CHM_BUILD)
#define VSK_CHM_API __attribute__((visibility("default")))
#else
#define VSK_CHM_API
#endif

/* Commands of the help control. */
#define VSK_HH_DISPLAY_TOPIC 0x0000u /* file: the help file; opens its default topic */
#define VSK_HH_INITIALIZE 0x001Cu    /* data: address of a DWORD that receives the cookie */
#define VSK_HH_UNINITIALIZE 0x001Du  /* data: the cookie */

/* `caller` is the id of the calling window (0: none); `file` a file-system path, in
 * Windows-1252 for the A form. The answer is the help control's: non-zero when HH_DISPLAY_TOPIC
 * started the help program, 0 when there is none or for a command it does not know. */
VSK_CHM_API uintptr_t VSK_HtmlHelpA(DWORD caller, const char* file, UINT command, uintptr_t data);
VSK_CHM_API uintptr_t VSK_HtmlHelpW(DWORD caller, const wchar_t* file, UINT command,
                                    uintptr_t data);

/* For tests. `findHandler` replaces the look-up of the desktop's program for .chm files: it
 * writes the program's path (at most `size` bytes with the closing zero) and answers non-zero, or
 * answers 0 for none. `commandSeen` hears every command the help control has handled, with its
 * data. Null restores the look-up and silences the report. */
typedef int (*VSK_CHM_FindHandler)(char* program, size_t size);
typedef void (*VSK_CHM_CommandSeen)(UINT command, uintptr_t data);
VSK_CHM_API void VSK_CHM_SetTestHooks(VSK_CHM_FindHandler findHandler,
                                      VSK_CHM_CommandSeen commandSeen);

#ifdef __cplusplus
}
#endif

#endif
