// parametry_pilku_MP3.vdl of any shape. What must hold: a record is taken only from exactly its
// 528 bytes, with a path, a position from 0 and a step from the first step; a record taken is
// written back to the same bytes up to its path's terminator; the stored file reads as its bytes.

#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/reading/mp3_resume.h"
#include "tests/fuzz/fuzz_root.h"
#include "tests/fuzz/root_file.h"

namespace {

using fuzz::require;
using namespace shell;

class ParametersRoot : public fuzz::TempRoot {
public:
    ParametersRoot() : TempRoot("mp3_resume") {
        std::filesystem::create_directories(folder() + "/Flashdisk/Vondrel_parametry");
    }
    void write(const std::string& bytes) const {
        fuzz::putRootFile(*this, "Flashdisk/Vondrel_parametry/parametry_pilku_MP3.vdl", bytes);
    }
};

bool sameRecord(const std::optional<Mp3Resume>& a, const std::optional<Mp3Resume>& b) {
    if (!a || !b)
        return a.has_value() == b.has_value();
    return a->path == b->path && a->positionMs == b->positionMs && a->stepMs == b->stepMs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ParametersRoot root;
    if (size > 4096)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<Mp3Resume> resume = parseMp3Resume(bytes);
    if (resume) {
        require(size == kMp3ResumeBytes);
        require(!resume->path.empty() && resume->path.size() < 260);
        require(resume->path.find(u'\0') == std::u16string::npos);
        require(resume->positionMs >= 0 && resume->stepMs >= kMp3FirstStepMs);
        const std::string written = mp3ResumeBytes(*resume);
        require(written.size() == kMp3ResumeBytes);
        const std::size_t pathBytes = 2 * resume->path.size() + 2;
        require(written.compare(0, pathBytes, bytes, 0, pathBytes) == 0);
        require(written.compare(520, 8, bytes, 520, 8) == 0);
        require(sameRecord(parseMp3Resume(written), resume));
    }
    root.write(bytes);
    require(sameRecord(readMp3Resume(), resume));
    return 0;
}
