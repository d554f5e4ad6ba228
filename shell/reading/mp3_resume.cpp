// The resume record through the platform's safe save.

#include "shell/reading/mp3_resume.h"

#include <algorithm>

#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/error_log.h"

namespace shell {

namespace {

// Turns a path, position and step into a fixed-size byte record and back, and keeps it in a single
// file. Saving builds the whole record in memory before replacing the file; reading loads the
// bytes and leaves the judgement to parseMp3Resume. Writer and parser share the offsets below, so
// a change of layout must reach both and kMp3ResumeBytes.
constexpr std::size_t kPathUnits = 260;
// The path takes 520 bytes, so the position is at 520, the step at 524 and the end at 528.
constexpr std::size_t kPositionAt = kPathUnits * 2;
constexpr std::size_t kStepAt = kPositionAt + 4;

// Low byte first whatever the processor's order: 10000 is 0x2710 and is stored as 10 27 00 00.
void putWord(std::string& bytes, std::size_t at, int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

int32_t word(const std::string& bytes, std::size_t at) {
    uint32_t u = 0;
    // The cast to uint8_t comes first because char may be signed, and a byte of 0x80 or more would
    // then fill the higher bits with ones.
    for (int i = 0; i < 4; ++i)
        u |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])) << (8 * i);
    return static_cast<int32_t>(u);
}

}  // namespace

std::string mp3ResumeBytes(const Mp3Resume& resume) {
    std::string bytes(kMp3ResumeBytes, '\0');
    // At most 259 units are copied, so the last one stays zero and ends the path; a longer path is
    // cut.
    const std::size_t units = std::min(resume.path.size(), kPathUnits - 1);
    for (std::size_t i = 0; i < units; ++i) {
        bytes[2 * i] = static_cast<char>(resume.path[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<char>(resume.path[i] >> 8);
    }
    putWord(bytes, kPositionAt, resume.positionMs);
    putWord(bytes, kStepAt, resume.stepMs);
    return bytes;
}

std::optional<Mp3Resume> parseMp3Resume(const std::string& bytes) {
    // Checked first, because the fixed offsets below are only in range for a full record.
    if (bytes.size() != kMp3ResumeBytes)
        return std::nullopt;
    Mp3Resume resume;
    std::size_t i = 0;
    for (; i < kPathUnits; ++i) {
        const auto unit = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                                static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
        if (unit == 0)
            break;
        resume.path.push_back(unit);
    }
    resume.positionMs = word(bytes, kPositionAt);
    resume.stepMs = word(bytes, kStepAt);
    // i reaches 260 only when no zero unit was found, so the path has no end. A step of 9999 is
    // refused, 10000 accepted.
    if (i == kPathUnits || resume.path.empty() || resume.positionMs < 0 ||
        resume.stepMs < kMp3FirstStepMs)
        return std::nullopt;
    return resume;
}

std::optional<Mp3Resume> readMp3Resume() {
    platform::File file = platform::File::open(kMp3ResumePath, platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    if (!file.isOpen())
        return std::nullopt;
    // One byte more than a record: a longer file is not one.
    std::string bytes(kMp3ResumeBytes + 1, '\0');
    uint32_t got = 0;
    if (!file.read(bytes.data(), static_cast<uint32_t>(bytes.size()), &got))
        return std::nullopt;
    // Cut to what was read: a short file gives fewer than 528 bytes and a longer one 529, and the
    // parser refuses both.
    bytes.resize(got);
    return parseMp3Resume(bytes);
}

void saveMp3Resume(const Mp3Resume& resume) {
    if (!platform::replaceFile(kMp3ResumePath, mp3ResumeBytes(resume)))
        logError("MP3 player", __LINE__, "resume record not saved");
}

void deleteMp3Resume() {
    // A record that is not there is what deleting it wants.
    (void)platform::deleteFile(kMp3ResumePath);
}

}  // namespace shell
