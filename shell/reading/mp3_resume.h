// The one-file MP3 player's resume record: the file last left part-way, where, and the seek
// step then (528 bytes: the path in 260 UTF-16 units padded with zeros, then the position and
// the step in milliseconds, signed 32-bit little-endian).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace shell {

constexpr char16_t kMp3ResumePath[] = u"\\Flashdisk\\Vondrel_parametry\\parametry_pilku_MP3.vdl";
constexpr std::size_t kMp3ResumeBytes = 528;
constexpr int32_t kMp3FirstStepMs = 10000;

struct Mp3Resume {
    std::u16string path;
    int32_t positionMs = 0;
    int32_t stepMs = kMp3FirstStepMs;
};

// The record's bytes, and the record of bytes read back: none when they are not a whole record
// (wrong size, no terminator in the path, a negative position, a step below the first step).
std::string mp3ResumeBytes(const Mp3Resume& resume);
std::optional<Mp3Resume> parseMp3Resume(const std::string& bytes);

// The stored record, none when missing or not whole.
std::optional<Mp3Resume> readMp3Resume();
// Saved whole or not at all (a failure is logged: the next run starts at 0).
void saveMp3Resume(const Mp3Resume& resume);
void deleteMp3Resume();

}  // namespace shell
