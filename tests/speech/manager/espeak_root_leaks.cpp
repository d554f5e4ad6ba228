// espeak-ng loses memory at each start that no call frees
// (platform/standins/nscube/espeak_leaks.supp). Here the stand-in is loaded from a temporary device
// root that is gone by the time LeakSanitizer reports, so its frames cannot be named: the losses
// are told by the module. Our own libraries' leaks are still reported (libRhodal.so, libNivla.so,
// the test).

extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:create_alsa_object\n"
           "leak:libnscube.so\n";
}

extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
