// ul_getAsciiString: Windows-1250 copies of wide text for log lines, kept in a ring of ten so a
// caller can pass several into one call without freeing any.

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>

#include <VStrings>

#include "Ulmet.h"
#include "common/ulmet_internal.h"

namespace ulmet {
namespace {

constexpr int kRingSize = 10;

struct AsciiRing {
    std::mutex mutex;                          // one ring step at a time
    std::unique_ptr<char[]> slots[kRingSize];  // the latest results
    int position = 0;                          // the slot the next call takes
};

// From load to unload (freeAsciiRing): the unload hook runs after the static destructors.
AsciiRing* g_ring = new AsciiRing;

AsciiRing& ring() {
    return *g_ring;
}

char g_empty[1] = "";  // the result for null text and for no memory; never written

}  // namespace

void freeAsciiRing() {
    delete g_ring;
    g_ring = nullptr;
}

void resetAsciiRing() {
    AsciiRing& r = ring();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (auto& slot : r.slots)
        slot.reset();
    r.position = 0;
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
    ulmet::AsciiRing& r = ulmet::ring();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.slots[r.position].reset(copy);
    r.position = (r.position + 1) % ulmet::kRingSize;
    return copy;
}
