// The binder of the common services: loads \FlashDisk\Vondrel\Ulmet.dll and takes its 59 exports
// by name into this binary's own table. A static library: the shell and each client library
// link it (CMake target `ulmet_binding`) and so keep a table of their own; nothing of it is
// exported. Call as g_ulmet.ul_log1_printf(...) once loadCommonLibrary() returned 1.
#pragma once

#include "Ulmet.h"
#include "common/binding/bound_exports.h"

// One pointer per bound export, named as the export; null until bound (or when missing).
struct UlmetTable {
    void* module;  // the loader's handle
#define ULMET_TABLE_SLOT(name) decltype(&::name) name;
    ULMET_BOUND_EXPORTS(ULMET_TABLE_SLOT)
#undef ULMET_TABLE_SLOT
};

// This binary's table. Call through a pointer only after loadCommonLibrary returned 1, or after
// testing it: a partial bind leaves some pointers null.
// A pointer read into a local keeps the printf check of its export only when the local is
// declared as decltype(g_ulmet.<name>); GCC drops the check from an `auto` copy.
extern UlmetTable g_ulmet;

// 1 when the library loaded and all 59 exports were found. A missing export gives 0 with the
// library kept loaded and every pointer that was found set; a missing library gives 0.
int loadCommonLibrary();
// Frees the module and empties the table, so nothing calls into an unloaded library (the
// assertion then falls back to the warning sound). The loader's result.
int releaseCommonLibrary();
