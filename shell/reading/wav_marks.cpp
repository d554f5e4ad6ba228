// The marks file is written whole through the safe save, so a cut leaves the old marks or the
// new; the seek-step words come from the duration messages.

#include "shell/reading/wav_marks.h"

#include <cstring>

#include "platform/base/last_error.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/message_lines.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

// Keeps a recording's marks in a file beside it, and turns seek indexes into byte steps and spoken
// words. Saving encodes the entries and replaces the file in one call; reading reverses the
// encoding. The caller owns both the marks and the seek index, and the chooser moves that index,
// speaks its row of the step table and returns its size.
constexpr std::size_t kShortestWavPath = 5;
constexpr int kStepUpExtraKey = 0x5000;

// How each seek index is said: seconds of the step, a lead text and the message after it;
// the lead of index -2 is message 707, joined to 204 with no blank between.
struct SeekStepWords {
    uint32_t seconds;
    const char16_t* lead;
    int message;
};
// Rows are found by index + 2, so their order and number must match the index range. The zero
// seconds of the first row are never used: that step is worked out apart.
constexpr SeekStepWords kSeekSteps[] = {
    {0, nullptr, 204},    // -2: a tenth of a second
    {1, u"", 203},        // -1
    {3, u"3 ", 204},      // 0
    {5, u"5 ", 205},      // 1
    {10, u"10 ", 205},    // 2
    {20, u"20 ", 205},    // 3
    {30, u"30 ", 205},    // 4
    {60, u"", 200},       // 5
    {180, u"3 ", 201},    // 6
    {300, u"5 ", 202},    // 7
    {600, u"10 ", 202},   // 8
    {1800, u"30 ", 202},  // 9
    {3600, u"", 197},     // 10
};
constexpr int kTenthMessage = 707;

std::u16string messageWords(int message) {
    const char16_t* text = cachedMessageText(message);
    return text ? std::u16string(text) : missingLineWords(message);
}

}  // namespace

std::u16string wavMarksPath(const std::u16string& wavPath) {
    if (wavPath.size() < kShortestWavPath)
        return {};
    // Cuts three characters whatever they are and keeps the dot: a.wav becomes a.vdl.
    return wavPath.substr(0, wavPath.size() - 3) + u"vdl";
}

std::string encodeWavMarks(const WavMarks& marks) {
    std::string bytes(kWavMarksFileBytes, '\0');
    for (int i = 0; i < kWavMarkCount; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[4 * i + b] = static_cast<char>((marks[i] >> (8 * b)) & 0xFF);
    return bytes;
}

int saveWavMarksFile(const char16_t* wavPath, const std::string& bytes) {
    const std::u16string path = wavMarksPath(wavPath ? wavPath : u"");
    if (path.empty())
        return 0;
    if (!platform::replaceFile(path.c_str(), bytes)) {
        logError(__FILE_NAME__, __LINE__, "WAV marks: save failed (%u)",
                 static_cast<unsigned>(platform::lastError()));
        return 0;
    }
    // Hiding comes after the save and adds to the attributes the file already has. If it fails,
    // the result is still 1, because the marks themselves are saved.
    const uint32_t attributes = platform::fileAttributes(path.c_str());
    if (attributes != platform::kInvalidAttributes &&
        !platform::setFileAttributes(path.c_str(), (attributes & platform::kSettableAttributes) |
                                                       platform::kAttributeHidden))
        logError(__FILE_NAME__, __LINE__, "WAV marks: hidden attribute not set");
    return 1;
}

int writeWavMarks(const char16_t* wavPath, const WavMarks& marks) {
    return saveWavMarksFile(wavPath, encodeWavMarks(marks));
}

int readWavMarks(const char16_t* wavPath, WavMarks& marks) {
    const std::u16string path = wavMarksPath(wavPath ? wavPath : u"");
    if (path.empty())
        return 0;
    // Cleared before the file is opened, so a missing file counts as success with every mark 0.
    marks.fill(0);
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    if (!file.isOpen())
        return 1;
    unsigned char bytes[kWavMarksFileBytes];
    uint32_t filled = 0;
    // A read may bring less than was asked, so it goes on until the array is full, a read fails or
    // nothing more comes.
    while (filled < kWavMarksFileBytes) {
        uint32_t done = 0;
        if (!file.read(bytes + filled, kWavMarksFileBytes - filled, &done) || done == 0)
            break;
        filled += done;
    }
    // Only complete entries count: 10 bytes give two marks and the last two bytes are ignored.
    for (uint32_t i = 0; i < filled / 4; ++i)
        marks[i] = bytes[4 * i] | bytes[4 * i + 1] << 8 | bytes[4 * i + 2] << 16 |
                   static_cast<uint32_t>(bytes[4 * i + 3]) << 24;
    return 1;
}

uint32_t wavSeekStepBytes(int index, uint32_t byteRate) {
    if (index < kWavSeekIndexMin || index > kWavSeekIndexMax)
        index = 0;
    // Halving before doubling keeps the count even, so 16-bit mono samples are not split: 22050
    // gives 2204, not 2205.
    if (index == kWavSeekIndexMin)
        return byteRate / 20 * 2;
    // An hour at 384000 bytes a second, the highest rate findWavAudio accepts, is 1382400000 and
    // still fits 32 bits.
    return kSeekSteps[index - kWavSeekIndexMin].seconds * byteRate;
}

uint32_t chooseWavSeekStep(int key, int& index, uint32_t byteRate) {
    const bool up = key == kStepUpExtraKey || isEntryKey(key, KeySlot::kmRewindStepUp);
    if (up)
        index = index >= kWavSeekIndexMax ? kWavSeekIndexMin : index + 1;
    else
        index = index <= kWavSeekIndexMin ? kWavSeekIndexMax : index - 1;
    // Relies on the caller's index having come in within -2..10; there is no fallback to 0 here as
    // in wavSeekStepBytes.
    const SeekStepWords& words = kSeekSteps[index - kWavSeekIndexMin];
    const std::u16string text =
        (words.lead ? std::u16string(words.lead) : messageWords(kTenthMessage)) +
        messageWords(words.message);
    speakText(shellState().speech.systemStream, text.c_str());
    return wavSeekStepBytes(index, byteRate);
}

}  // namespace shell
