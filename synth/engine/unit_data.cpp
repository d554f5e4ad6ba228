/*
 * Loads the unit set from five raw binary files and refuses it unless each unit's codes lie inside
 * the code array. Each file is read to a fixed size, its bytes become integers, and the arrays are
 * then checked against one another. The work is done on a local copy handed over only at the end,
 * so a failed load leaves the caller's data as it was.
 */
#include "synth/engine/unit_data.h"

#include <VStrings>

#include "platform/storage/files.h"

namespace nvl {
namespace {

// Exactly `bytes` bytes of the file (a longer file is read only that far).
bool readExactly(const std::u16string& path, std::vector<unsigned char>* out, std::size_t bytes) {
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    if (!file.isOpen())
        return false;
    out->assign(bytes, 0);
    std::size_t got = 0;
    while (got < bytes) {
        uint32_t done = 0;
        // A read may deliver fewer bytes than asked, so the loop goes on from got; a read of zero
        // bytes means the file is too short.
        if (!file.read(out->data() + got, static_cast<uint32_t>(bytes - got), &done) || done == 0)
            return false;
        got += done;
    }
    return true;
}

// Builds each value from its lowest byte up, whatever the machine's byte order: the bytes FE FF
// give 0xFFFE, which is -2 as int16_t. T may be at most four bytes wide, the size of v.
template <typename T>
std::vector<T> littleEndian(const std::vector<unsigned char>& bytes) {
    std::vector<T> values(bytes.size() / sizeof(T));
    for (std::size_t i = 0; i < values.size(); ++i) {
        uint32_t v = 0;
        for (std::size_t b = 0; b < sizeof(T); ++b)
            v |= static_cast<uint32_t>(bytes[i * sizeof(T) + b]) << (8 * b);
        values[i] = static_cast<T>(v);
    }
    return values;
}

}  // namespace

int loadUnitFiles(const std::u16string& folder, UnitData* data, std::string* failedFile) {
    std::u16string base = folder;
    if (!base.empty() && base.back() != u'\\')
        base += u'\\';
    // The files in load order; a missing or short file i fails with code -(i + 1).
    struct FileSpec {
        const char* name;
        std::size_t bytes;
    } files[] = {{"daneshort.bin", kCodeCount * 2u},
                 {"adrlong.bin", kUnitCount * 4u},
                 {"intershort.bin", kUnitCount * 2u},
                 {"dlugvdl.bin", kUnitCount * 2u},
                 {"lenvdl.bin", kUnitCount * 2u}};
    std::vector<unsigned char> bytes[5];
    for (int i = 0; i < 5; ++i) {
        if (!readExactly(base + utf8ToUtf16(files[i].name), &bytes[i], files[i].bytes)) {
            if (failedFile)
                *failedFile = files[i].name;
            return -(i + 1);
        }
    }
    UnitData loaded;
    loaded.codes = littleEndian<int16_t>(bytes[0]);
    loaded.first = littleEndian<int32_t>(bytes[1]);
    loaded.crossFade = littleEndian<int16_t>(bytes[2]);
    loaded.natural = littleEndian<int16_t>(bytes[3]);
    loaded.period = littleEndian<int16_t>(bytes[4]);
    // Nothing may read outside the code array, whatever the files say.
    for (int u = 0; u < kUnitCount; ++u) {
        // Widened to 32 bits, first + natural cannot overflow: at most 244870 + 32767. A first
        // equal to kCodeCount passes only with a natural length of 0.
        const int32_t first = loaded.first[u];
        const int32_t natural = loaded.natural[u];
        int code = 0;
        if (first < 0 || first > kCodeCount)
            code = -2;
        else if (natural < 0 || first + natural > kCodeCount)
            code = -4;
        else if (loaded.period[u] < 1)
            code = -5;
        if (code) {
            if (failedFile)
                *failedFile = files[-code - 1].name;
            return code;
        }
    }
    *data = std::move(loaded);
    return 0;
}

}  // namespace nvl
