// ul_getAsciiString: Windows-1250 copies of wide text for log lines, kept in a ring of ten per
// thread, so a caller can pass several into one call and no other thread's calls can free them.

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include <VStrings>

#include "Ulmet.h"
#include "common/ulmet_internal.h"

namespace ulmet {
namespace {

constexpr int kRingSize = 10;

struct AsciiRing {
    std::unique_ptr<char[]> slots[kRingSize];  // the thread's latest results
    int position = 0;                          // the slot the next call takes
};

// Every thread's ring, so the unload hook frees the rings of threads still running. From load
// to unload (freeAsciiRing): the unload hook runs after the static destructors.
std::mutex g_ringsMutex;  // guards g_rings; trivially destroyed, usable to the end
std::vector<AsciiRing*>* g_rings = new std::vector<AsciiRing*>;

// This thread's, from its first call. Static TLS: the unload hook reads it, and a dynamic block
// made that late outlives the library.
__attribute__((tls_model("initial-exec"))) thread_local AsciiRing* t_ring = nullptr;

// Frees the thread's ring when the thread ends; a ring the unload hook freed first is left.
struct RingOwner {
    bool armed = false;  // set with the thread's first ring
    ~RingOwner() {
        if (!armed)
            return;
        std::lock_guard<std::mutex> lock(g_ringsMutex);
        if (!t_ring || !g_rings)
            return;
        for (auto it = g_rings->begin(); it != g_rings->end(); ++it) {
            if (*it == t_ring) {
                g_rings->erase(it);
                delete t_ring;
                break;
            }
        }
        t_ring = nullptr;
    }
};
thread_local RingOwner t_ringOwner;

// The thread's ring, made on its first call; null when unloading or out of memory.
AsciiRing* threadRing() {
    if (t_ring)
        return t_ring;
    std::unique_ptr<AsciiRing> ring(new (std::nothrow) AsciiRing);
    bool listed = false;
    {
        std::lock_guard<std::mutex> lock(g_ringsMutex);
        if (!g_rings)
            return nullptr;
        try {
            if (ring) {
                g_rings->push_back(ring.get());
                listed = true;
            }
        } catch (const std::bad_alloc&) {
        }
    }
    if (!listed) {
        reportOutOfMemory(__FILE_NAME__, __LINE__, "pszString");
        return nullptr;
    }
    t_ringOwner.armed = true;  // the thread's exit now frees it
    t_ring = ring.release();
    return t_ring;
}

char g_empty[1] = "";  // the result for null text and for no memory; never written

}  // namespace

void freeAsciiRing() {
    std::lock_guard<std::mutex> lock(g_ringsMutex);
    if (!g_rings)
        return;
    for (AsciiRing* ring : *g_rings)
        delete ring;
    delete g_rings;
    g_rings = nullptr;
    t_ring = nullptr;
}

void resetAsciiRing() {
    // Only the caller's own: another thread may still be reading what its ring holds.
    if (!t_ring)
        return;
    for (auto& slot : t_ring->slots)
        slot.reset();
    t_ring->position = 0;
}

}  // namespace ulmet

extern "C" ULMET_API char* ul_getAsciiString(const char16_t* text) {
    if (!text)
        return ulmet::g_empty;
    // One byte per unit: the 18 Polish letters as their code-page bytes, '?' where none fits.
    char* copy = nullptr;
    try {
        const std::string converted = utf16ToCp1250(text);
        copy = new char[converted.size() + 1];
        std::memcpy(copy, converted.c_str(), converted.size() + 1);
    } catch (const std::bad_alloc&) {
        ulmet::reportOutOfMemory(__FILE_NAME__, __LINE__, "pszString");
        return ulmet::g_empty;
    }
    ulmet::AsciiRing* ring = ulmet::threadRing();
    if (!ring) {
        delete[] copy;
        return ulmet::g_empty;
    }
    ring->slots[ring->position].reset(copy);
    ring->position = (ring->position + 1) % ulmet::kRingSize;
    return copy;
}
