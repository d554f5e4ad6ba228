// Libraries by device path: "\FlashDisk\Vondrel\Name.dll" is <root>/FlashDisk/Vondrel/libName.so.
// One file gives one reference-counted handle (the dlopen handle itself); optional exports
// platform_attach / platform_detach stand for the library's attach and detach.
#pragma once

#include <map>
#include <string>

#include "platform/base/export.h"

namespace platform {

using LibraryHandle = void*;

// Null on failure: 126 missing, 193 not a shared object, 1114 platform_attach returned 0
// (the library is unloaded again), 161/206 for a bad path.
PLATFORM_API LibraryHandle loadLibrary(const char16_t* devicePath);
// The export of that name; null with 127 when absent. Works on handles a program dlopen'ed itself.
PLATFORM_API void* librarySymbol(LibraryHandle library, const char* name);
// Drops one reference; the last calls platform_detach and unloads.
PLATFORM_API bool freeLibrary(LibraryHandle library);

namespace sim {
// An in-process stand-in for a library file: loading the path gives a handle whose symbols
// come from the table. Paths compare without regard to case.
PLATFORM_API void registerModule(const std::u16string& devicePath,
                                 std::map<std::string, void*> symbols);
PLATFORM_API void unregisterModule(const std::u16string& devicePath);
}  // namespace sim

}  // namespace platform
