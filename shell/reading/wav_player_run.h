// The state of one run of the WAV player and the commands of its key loop. One player runs at
// a time, on the main thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/storage/files.h"
#include "shell/reading/wav_chunks.h"
#include "shell/reading/wav_marks.h"
#include "shell/reading/wav_output.h"
#include "shell/reading/wav_segments.h"

namespace shell {

struct WavPlayerRun {
    std::u16string path;
    platform::File file;
    WavAudio audio;
    WavOutput output;
    WavMarks marks{};
    int markCount = 1;      // entries visited: 0 (the resume mark) up to the last one in use
    uint32_t position = 0;  // file position, or edited position in edit mode
    int stepIndex = 0;
    uint32_t step = 0;
    uint32_t selectionStart = 0;
    uint32_t selectionEnd = 0;
    bool editMode = false;
    std::vector<WavEditRecord> records;
    std::vector<uint8_t> continues;  // per record: it belongs to the edit before it
    WavSegmentList list;
    uint32_t editedEnd = 0;

    uint32_t base() const { return audio.dataStart; }
    uint32_t total() const { return editMode ? editedEnd : audio.dataEnd(); }
    uint32_t alignDown(uint32_t at) const {
        return at < base() ? base() : at - (at - base()) % audio.blockAlign;
    }
};

// Bytes of the file from the position (the audio start when before it), up to the audio's
// end, until done or a key was caught (in `key`): the bytes read.
uint32_t playFileRange(WavPlayerRun& run, uint32_t position, uint32_t length, int& key);
// The same over the edited sequence.
uint32_t playEditedRange(WavPlayerRun& run, uint32_t position, uint32_t length, int& key);

// Handles one key of the loop: the key caught while it played, to be handled next, or 0.
int handleWavPlayerKey(WavPlayerRun& run, int key);

}  // namespace shell
