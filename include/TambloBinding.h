// The binder of the MP3 engine: loads the engine library from the path given and takes its 52
// exports by name into this binary's own table. A static library (CMake target `ulmet_binding`)
// that the shell and the book library both link; nothing of it is exported.
#pragma once

#include <stdint.h>

#include "Tamblo.h"

// One pointer per bound export, named as the export; null until bound, when missing, and again
// after release.
struct TambloTable {
    void* module;         // the loader's handle
    uint32_t engineWord;  // belongs to the engine (handed to tmb_initialize); never read here
#define TAMBLO_TABLE_SLOT(name) decltype(&::name) name;
    TAMBLO_BOUND_EXPORTS(TAMBLO_TABLE_SLOT)
#undef TAMBLO_TABLE_SLOT
};

#define TAMBLO_COUNT_ONE(name) +1
constexpr int kTambloExportCount = 0 TAMBLO_BOUND_EXPORTS(TAMBLO_COUNT_ONE);
#undef TAMBLO_COUNT_ONE

// This binary's table.
extern TambloTable g_tamblo;

// Loads libraryPath and takes the 52 exports; when tmb_initialize was found it is called at
// once with (&engineWord, errorLogPath, "VTemp"), before anything is tested. 1 when the library
// loaded and all 52 were found; a partial bind keeps the library and the pointers found.
int loadMp3Engine(const char16_t* libraryPath, const char* errorLogPath);
// tmb_release (when bound), then frees the module and empties the table.
void releaseMp3Engine();

// How many of the 52 slots hold a pointer.
int boundMp3EngineExports();
