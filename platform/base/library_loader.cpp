// Library loading over dlopen (RTLD_LOCAL), with our own reference counts so attach runs on the
// first load and detach on the last release, and a registry of in-process fake modules.

#include "platform/base/library_loader.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <VStrings>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/storage/device_paths.h"
#include "platform/base/last_error.h"

namespace platform {
namespace {

using AttachFn = int (*)();
using DetachFn = void (*)();

// The address of this object is the handle that loadLibrary() gives out for a fake path.
struct FakeModule {
    std::map<std::string, void*> symbols;
    int references = 0;
};

struct LoaderState {
    std::recursive_mutex mutex;               // attach/detach may load or free other libraries
    // A handle the program got from its own dlopen has no entry here, which is how freeLibrary()
    // knows not to run detach for it.
    std::map<LibraryHandle, int> references;  // dlopen handles we counted
    std::map<std::u16string, std::unique_ptr<FakeModule>> fakes;  // by folded device path
};

// Never destroyed: a library's unload code may free other libraries after the static
// destructors have run at process exit.
LoaderState& state() {
    static LoaderState* s = new LoaderState;
    return *s;
}

// Makes one key of the spellings of a path: "/FlashDisk/Name.dll" and "\FLASHDISK\name.dll" both
// become "\flashdisk\name.dll".
std::u16string fakeKey(const std::u16string& devicePath) {
    std::u16string key = foldCase(devicePath);
    for (char16_t& c : key) {
        if (c == u'/')
            c = u'\\';
    }
    return key;
}

// Compares addresses without following `handle`, so a dlopen handle can be tested too. The caller
// holds s.mutex.
FakeModule* findFake(LoaderState& s, LibraryHandle handle) {
    for (auto& entry : s.fakes) {
        if (entry.second.get() == handle)
            return entry.second.get();
    }
    return nullptr;
}

// "...\Name.dll" -> "...\libName.so"; a name without ".dll" keeps its own extension.
std::u16string libraryFileName(const std::u16string& devicePath) {
    std::size_t sep = devicePath.find_last_of(u"\\/");
    std::u16string folder = sep == std::u16string::npos ? u"" : devicePath.substr(0, sep + 1);
    std::u16string name = sep == std::u16string::npos ? devicePath : devicePath.substr(sep + 1);
    // The size test keeps a file called just ".dll" as it is, since it has no name to put after
    // "lib".
    if (name.size() > 4 && foldCase(name.substr(name.size() - 4)) == u".dll")
        name = u"lib" + name.substr(0, name.size() - 4) + u".so";
    return folder + name;
}

// dlopen reports failure only as text, so the kind of error is found by searching the linker's
// message. What matches none of these phrases, such as a missing dependency or a null message,
// becomes 126.
uint32_t dlopenError(const char* message) {
    std::string text = message ? message : "";
    if (text.find("invalid ELF header") != std::string::npos ||
        text.find("file too short") != std::string::npos ||
        text.find("wrong ELF class") != std::string::npos ||
        text.find("not an ELF") != std::string::npos)
        return kErrorBadExeFormat;
    return kErrorModuleNotFound;
}

}  // namespace

LibraryHandle loadLibrary(const char16_t* devicePath) {
    if (!devicePath || !*devicePath) {
        setLastError(kErrorBadPathName);
        return nullptr;
    }
    LoaderState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);

    // Fakes are looked up first, under the path as given, so a fake hides a real file of that
    // path. Its load counts a reference but runs no attach.
    auto fake = s.fakes.find(fakeKey(devicePath));
    if (fake != s.fakes.end()) {
        ++fake->second->references;
        return fake->second.get();
    }

    // No code is set on this failure, so the caller sees whatever last error resolveDevicePath()
    // left.
    std::optional<HostPath> path = resolveDevicePath(libraryFileName(devicePath));
    if (!path)
        return nullptr;
    if (!path->exists || path->isFolder) {
        setLastError(kErrorModuleNotFound);
        return nullptr;
    }
    char real[PATH_MAX];
    // Gives an absolute path with links resolved. Because it contains a slash, dlopen opens
    // exactly this file and doesn't search the library folders.
    if (!::realpath(path->host.c_str(), real)) {
        setLastError(kErrorModuleNotFound);
        return nullptr;
    }
    // RTLD_NOW makes unresolved symbols fail here, where they can be reported, and not at a later
    // call into the library.
    LibraryHandle handle = ::dlopen(real, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        setLastError(dlopenError(::dlerror()));
        return nullptr;
    }
    int& references = s.references[handle];
    // dlopen returns the same handle for a file already loaded, and a new map entry starts at 0,
    // so only the first load sees 1. Counting before attach means that a nested load of the same
    // library from its attach sees 2 and doesn't attach again.
    if (++references == 1) {
        auto attach = reinterpret_cast<AttachFn>(::dlsym(handle, "platform_attach"));
        // A library without the export counts as attached. On failure the code is set last, after
        // the unload, so that nothing run by dlclose can replace it.
        if (attach && attach() == 0) {
            s.references.erase(handle);
            ::dlclose(handle);
            setLastError(kErrorLibraryInitFailed);
            return nullptr;
        }
    }
    return handle;
}

void* librarySymbol(LibraryHandle library, const char* name) {
    if (!library || !name) {
        setLastError(kErrorInvalidHandle);
        return nullptr;
    }
    LoaderState& s = state();
    {
        std::lock_guard<std::recursive_mutex> lock(s.mutex);
        if (FakeModule* fake = findFake(s, library)) {
            auto found = fake->symbols.find(name);
            // A table entry with a null pointer is treated like a missing name.
            if (found == fake->symbols.end() || !found->second) {
                setLastError(kErrorProcedureNotFound);
                return nullptr;
            }
            return found->second;
        }
    }
    ::dlerror();
    void* symbol = ::dlsym(library, name);
    if (!symbol) {
        setLastError(kErrorProcedureNotFound);
        return nullptr;
    }
    return symbol;
}

bool freeLibrary(LibraryHandle library) {
    if (!library) {
        setLastError(kErrorInvalidHandle);
        return false;
    }
    LoaderState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (FakeModule* fake = findFake(s, library)) {
        // The count stops at 0 and the module stays registered, so its path can be loaded again.
        if (fake->references > 0)
            --fake->references;
        return true;
    }
    auto counted = s.references.find(library);
    // Detach has to run before dlclose, while the library's code is still mapped. The entry is
    // already gone by then, so calls that detach makes into the loader don't find it.
    if (counted != s.references.end() && --counted->second == 0) {
        s.references.erase(counted);
        if (auto detach = reinterpret_cast<DetachFn>(::dlsym(library, "platform_detach")))
            detach();
    }
    if (::dlclose(library) != 0) {
        setLastError(kErrorInvalidHandle);
        return false;
    }
    return true;
}

namespace sim {

void registerModule(const std::u16string& devicePath, std::map<std::string, void*> symbols) {
    LoaderState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    auto module = std::make_unique<FakeModule>();
    module->symbols = std::move(symbols);
    // Registering a path again destroys the earlier module, so handles obtained from it must no
    // longer be used.
    s.fakes[fakeKey(devicePath)] = std::move(module);
}

void unregisterModule(const std::u16string& devicePath) {
    LoaderState& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    // Destroys the module whatever its reference count, so its handles must be given up first. An
    // unregistered path is ignored.
    s.fakes.erase(fakeKey(devicePath));
}

}  // namespace sim

}  // namespace platform
