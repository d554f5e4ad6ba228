// A program that takes its settings from the environment (VONDREL_ROOT, VONDREL_TRANSCRIPT,
// VONDREL_CLOCK), dlopens the library file given and writes through every printer at the level
// given, then asserts once and unloads: what a test expects in the logs comes from here alone.
//   ulmet-dlopen-probe LIBRARY LEVEL

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

#include "Ulmet.h"

namespace {

template <typename F>
F take(void* library, const char* name) {
    F f = reinterpret_cast<F>(::dlsym(library, name));
    if (!f) {
        std::fprintf(stderr, "missing %s\n", name);
        std::exit(3);
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3)
        return 2;
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 3;
    }
    using Printer = void (*)(const char*, ...);
    const char* printers[] = {"ul_report_printf", "ul_report_println", "ul_log0_printf",
                              "ul_log0_println",  "ul_log1_printf",    "ul_log1_println",
                              "ul_log2_printf",   "ul_log2_println",   "ul_error_printf",
                              "ul_error_println"};
    take<Printer>(library, "ul_report_println")("before reporting starts");
    take<decltype(&ul_initReporting)>(library, "ul_initReporting")(
        std::atoi(argv[2]), "\\FlashDisk\\Vondrel\\Reports.log",
        "\\FlashDisk\\Vondrel\\Errors.log");
    for (const char* name : printers)
        take<Printer>(library, name)("%s|", name);  // println adds "\n", printf does not
    take<decltype(&ul_assertCondition)>(library, "ul_assertCondition")(
        0, "f.c", 10, "Not enough memory to allocate: '%s'!", "p");
    ::dlclose(library);
    return 0;
}
