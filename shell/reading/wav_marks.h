// The marks file kept beside a recording (1000 byte positions, entry 0 the resume position) and
// the seek-step chooser of the WAV player. Playing and editing are the player's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace shell {

constexpr int kWavMarkCount = 1000;
constexpr uint32_t kWavMarksFileBytes = 4 * kWavMarkCount;
using WavMarks = std::array<uint32_t, kWavMarkCount>;

// The recording's path with its last three characters replaced by "vdl"; empty for a path
// shorter than 5 characters.
std::u16string wavMarksPath(const std::u16string& wavPath);

// Replaces the marks file with the 1000 entries (little-endian) and sets its hidden attribute:
// 1 when the whole file was saved, 0 for a short path or a failed save (logged).
int writeWavMarks(const char16_t* wavPath, const WavMarks& marks);
// The two steps of writeWavMarks: the file's bytes, and their save through the platform's
// safe save with the hidden attribute set after it (1, or 0 as above).
std::string encodeWavMarks(const WavMarks& marks);
int saveWavMarksFile(const char16_t* wavPath, const std::string& bytes);
// Reads up to 1000 entries; entries the file does not supply (a short or missing file) are 0.
// 1, or 0 for a short path (the entries untouched).
int readWavMarks(const char16_t* wavPath, WavMarks& marks);

constexpr int kWavSeekIndexMin = -2;
constexpr int kWavSeekIndexMax = 10;

// The step of a seek index in bytes at the byte rate (index -2: a tenth of a second, an even
// count of bytes; 10: an hour).
uint32_t wavSeekStepBytes(int index, uint32_t byteRate);
// Key 0x5000 or the step-up key raises the index, any other key lowers it, wrapping between
// -2 and 10; the new index is announced on the system stream and its step returned.
uint32_t chooseWavSeekStep(int key, int& index, uint32_t byteRate);

}  // namespace shell
