// A WAV file and its marks file of any shape. What must hold: the chunk walk ends, reads only
// inside the file, and finds audio only of a format the player takes, in whole frames inside the
// file; the header the recorder writes for that format is found again as it says; the marks are
// the file's little-endian words (zeros past its end) and read back the same once saved.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "shell/reading/wav_chunks.h"
#include "shell/reading/wav_header.h"
#include "shell/reading/wav_marks.h"
#include "tests/fuzz/fuzz_root.h"
#include "tests/fuzz/root_file.h"

namespace {

using fuzz::require;
using namespace shell;

constexpr char16_t kRecording[] = u"\\FlashDisk\\Nagrania\\n.wav";

class RecordingsRoot : public fuzz::TempRoot {
public:
    RecordingsRoot() : TempRoot("wav_file") {
        std::filesystem::create_directories(folder() + "/FlashDisk/Nagrania");
    }
};

std::optional<WavAudio> find(const std::string& bytes) {
    std::size_t reads = 0;
    const WavReadAt readAt = [&](uint64_t offset, void* buffer, uint32_t size) -> uint32_t {
        ++reads;
        require(offset <= bytes.size());
        const uint32_t count =
            static_cast<uint32_t>(std::min<uint64_t>(size, bytes.size() - offset));
        std::memcpy(buffer, bytes.data() + offset, count);
        return count;
    };
    const std::optional<WavAudio> audio = findWavAudio(readAt, bytes.size());
    // Every chunk takes at least its 8-byte head.
    require(reads <= 2 + bytes.size() / 8 * 2);
    if (!audio)
        return audio;
    const WavAudio& a = *audio;
    require(a.channels >= 1 && a.channels <= 2);
    require(a.bitsPerSample == 8 || a.bitsPerSample == 16);
    require(a.sampleRate >= 1000 && a.sampleRate <= 96000);
    require(a.blockAlign == a.channels * a.bitsPerSample / 8);
    require(a.byteRate == a.sampleRate * a.blockAlign);
    require(a.dataStart >= 20 && a.dataBytes % a.blockAlign == 0);
    require(uint64_t{a.dataStart} + a.dataBytes <= bytes.size());
    return audio;
}

void checkHeader(const WavAudio& audio) {
    const WavHeader header =
        writeWavHeader(audio.dataBytes, audio.channels, audio.sampleRate, audio.bitsPerSample);
    std::string file(reinterpret_cast<const char*>(header.data()), header.size());
    file.append(audio.dataBytes, '\0');
    const std::optional<WavAudio> again = find(file);
    require(again.has_value());
    require(again->dataStart == kWavHeaderBytes && again->dataBytes == audio.dataBytes);
    require(again->channels == audio.channels && again->sampleRate == audio.sampleRate &&
            again->bitsPerSample == audio.bitsPerSample);
}

void checkMarks(const fuzz::TempRoot& root, const std::string& bytes) {
    fuzz::putRootFile(root, "FlashDisk/Nagrania/n.vdl", bytes);
    WavMarks marks;
    marks.fill(7);
    require(readWavMarks(kRecording, marks) == 1);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        uint32_t word = 0;
        if (4 * i + 4 <= bytes.size())
            std::memcpy(&word, bytes.data() + 4 * i, 4);  // the hosts are little-endian
        require(marks[i] == word);
    }
    const std::string saved = encodeWavMarks(marks);
    require(saved.size() == kWavMarksFileBytes);
    const std::size_t whole = std::min<std::size_t>(bytes.size() / 4 * 4, kWavMarksFileBytes);
    require(saved.compare(0, whole, bytes, 0, whole) == 0);
    require(writeWavMarks(kRecording, marks) == 1);
    WavMarks again;
    require(readWavMarks(kRecording, again) == 1 && again == marks);
}

}  // namespace

// Bytes 0-1: where the WAV file's bytes end and the marks file's begin.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const RecordingsRoot root;
    if (size < 2 || size > 256 * 1024)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t split = (data[0] | data[1] << 8) % (rest.size() + 1);
    const std::string wav = rest.substr(0, split);
    if (const std::optional<WavAudio> audio = find(wav))
        checkHeader(*audio);
    checkMarks(root, rest.substr(split));
    return 0;
}
