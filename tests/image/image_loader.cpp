// Loads libraries of a device image the way the device boots them (dlopen, then platform_attach)
// and looks up each export; reads "LIBRARY<tab>EXPORT" lines, prints every object it mapped.
// Links none of our libraries, so only the image's run paths can find them; the checks are the
// test's.

#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

namespace {

using AttachFn = int (*)();

int printMappedObject(dl_phdr_info* info, size_t, void*) {
    if (info->dlpi_name && info->dlpi_name[0])
        std::printf("mapped\t%s\n", info->dlpi_name);
    return 0;
}

// The library's handle, opened and attached on first use; null (with a line said) on failure.
void* openLibrary(std::map<std::string, void*>& handles, const std::string& path) {
    auto found = handles.find(path);
    if (found != handles.end())
        return found->second;
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::printf("error\tdlopen %s: %s\n", path.c_str(), dlerror());
    } else if (auto attach = reinterpret_cast<AttachFn>(dlsym(handle, "platform_attach"))) {
        if (attach() == 0)
            std::printf("error\tplatform_attach %s refused\n", path.c_str());
    }
    handles[path] = handle;
    return handle;
}

}  // namespace

int main() {
    std::map<std::string, void*> handles;  // never closed: the process ends after the listing
    int failures = 0;
    for (std::string line; std::getline(std::cin, line);) {
        const auto tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        const std::string path = line.substr(0, tab);
        const std::string name = line.substr(tab + 1);
        void* handle = openLibrary(handles, path);
        if (!handle) {
            ++failures;
            continue;
        }
        void* address = dlsym(handle, name.c_str());
        Dl_info info{};
        if (!address || !dladdr(address, &info) || !info.dli_fname) {
            std::printf("error\t%s: no export %s\n", path.c_str(), name.c_str());
            ++failures;
        } else {
            // The file the export came from, so the test sees each resolved in its own library.
            std::printf("export\t%s\t%s\t%s\n", path.c_str(), name.c_str(), info.dli_fname);
        }
    }
    dl_iterate_phdr(printMappedObject, nullptr);
    return failures == 0 ? 0 : 1;
}
