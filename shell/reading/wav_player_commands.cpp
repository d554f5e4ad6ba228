// The player's commands, one key at a time: playing, seeking, the step, the volume, marks
// (file mode only), the selection and the edits. Positions stay on whole frames.

#include <algorithm>

#include "platform/audio/wave_out.h"
#include "shell/core/app_keys.h"
#include "shell/core/global_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/reading/wav_player.h"
#include "shell/reading/wav_player_run.h"

namespace shell {

namespace {

// Turns one key into one action on the shared WavPlayerRun. handleWavPlayerKey strips the key to
// 16 bits and routes it to a play, mark, selection or edit helper, or offers it to the global
// keys. Sound goes out through playFileRange or playEditedRange, which report the bytes read and
// the key that broke in; that key is returned so the caller can handle it next. Edits only append
// records, from which the segment list and editedEnd are rebuilt; positions then count along the
// edited sequence until undo empties the records.
constexpr int kSpace = 32;
constexpr int kPauseKey = 0x8000;
constexpr int kNextExtra = 0x1000;
constexpr int kPreviousExtra = 0x4000;
constexpr int kStepExtra = 0x5000;
constexpr int kVolumeUpExtra = 0x9000;
constexpr int kVolumeDownExtra = 0xC000;
constexpr int kFirstExtra = 0xD000;
constexpr uint32_t kFullVolume = 0xFFFFFFFF;
// Added to or taken from each channel half, so silence to full takes 33 presses: 32 reach 64000
// and the last is held at 65535.
constexpr int32_t kVolumeStep = 2000;

constexpr int kMessageSelectionStart = 18;
constexpr int kMessageSelectionEnd = 19;
constexpr int kMessageMarkSet = 170;
constexpr int kMessageMarkDeleted = 171;
constexpr int kMessageBeginning = 188;
constexpr int kMessageEnd = 189;
constexpr int kMessageCut = 190;
constexpr int kMessageUndoCopy = 625;
constexpr int kMessageUndoCut = 627;
constexpr int kMessageCopied = 710;
constexpr char16_t kHelpFile[] = u"odtwarzacz_wav_help.txt";

bool is(int key, KeySlot slot) {
    return isEntryKey(key, slot);
}

// Positions mean different things in the two modes, so commands that work in both go through here
// rather than pick a range function themselves.
uint32_t playSpan(WavPlayerRun& run, uint32_t from, uint32_t length, int& key) {
    return run.editMode ? playEditedRange(run, from, length, key)
                        : playFileRange(run, from, length, key);
}

// Each 16-bit half (left low, right high) moved by delta and held to 0..0xFFFF.
uint32_t stepVolumeHalves(uint32_t volume, int32_t delta) {
    // The halves are clamped apart so that neither carries into the other: left 65000 and right
    // 1000 raised by 2000 give 65535 and 3000.
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 16) {
        const int32_t half = static_cast<int32_t>((volume >> shift) & 0xFFFF) + delta;
        result |= static_cast<uint32_t>(std::clamp(half, 0, 0xFFFF)) << shift;
    }
    return result;
}

void changeVolume(WavPlayerRun& run, bool up) {
    ShellState& state = shellState();
    const uint32_t volume = static_cast<uint32_t>(state.parameters.gamesVolume);
    // Only both halves at full stop the change; with one half lower, that one still rises.
    if (up && volume == kFullVolume)
        return;
    const uint32_t changed = stepVolumeHalves(volume, up ? kVolumeStep : -kVolumeStep);
    state.parameters.gamesVolume = static_cast<int32_t>(changed);
    static_cast<void>(platform::setWaveOutVolume(run.output.handle(), changed));
    if (const auto set = state.boundFunctions.games.Set_glosnosc)
        set(sharedMasterVolume(), static_cast<int32_t>(changed));
}

// The nearest counted mark after (or before) the position, as a distance; `limit` when none
// is nearer.
uint32_t distanceToMark(const WavPlayerRun& run, bool after, uint32_t limit) {
    // Strict comparisons skip a mark right at the position, so repeated presses move on to the
    // next one. The distance is rounded down to whole frames: with 4-byte frames, 10 becomes 8.
    uint32_t best = limit;
    for (int i = 0; i < run.markCount; ++i) {
        const uint32_t mark = run.marks[i];
        if (mark == 0)
            continue;
        if (after && mark > run.position)
            best = std::min(best, mark - run.position);
        if (!after && mark < run.position)
            best = std::min(best, run.position - mark);
    }
    return run.alignDown(run.base() + best) - run.base();
}

void newMark(WavPlayerRun& run) {
    if (run.markCount >= kWavMarkCount)
        return;
    // Entry 0 is the resume mark and markCount starts at 1, so user marks are appended from entry
    // 1.
    run.marks[run.markCount++] = run.position;
    saySystemMessage(kMessageMarkSet);
}

void deleteMark(WavPlayerRun& run) {
    int nearest = -1;
    for (int i = 0; i < run.markCount; ++i) {
        const uint32_t mark = run.marks[i];
        if (mark > run.base() && mark < run.position && (nearest < 0 || mark > run.marks[nearest]))
            nearest = i;
    }
    if (nearest <= 0)  // none, or the resume mark
        return;
    saySystemMessage(kMessageMarkDeleted);
    // Closes the gap so the marks in use stay contiguous, then zeroes the freed last entry, the
    // value distanceToMark skips as empty.
    std::copy(run.marks.begin() + nearest + 1, run.marks.begin() + run.markCount,
              run.marks.begin() + nearest);
    run.marks[--run.markCount] = 0;
}

int markCommand(WavPlayerRun& run, int key) {
    if (run.editMode)  // marks are file positions: taken and left alone while editing
        return 0;
    int caught = 0;
    if (is(key, KeySlot::kmNewBookmark)) {
        newMark(run);
    } else if (is(key, KeySlot::kmPlayToNextMark)) {
        const uint32_t length = distanceToMark(run, true, run.total() - run.position);
        run.position += playFileRange(run, run.position, length, caught);
    } else if (is(key, KeySlot::kmNextBookmark)) {
        const uint32_t length = distanceToMark(run, true, run.total() - run.position);
        // Jumps to the mark, then plays at most as many bytes as were skipped, moving the position
        // along with what was read.
        run.position += length;
        run.position += playFileRange(run, run.position, length, caught);
    } else if (is(key, KeySlot::kmPreviousBookmark)) {
        // With no earlier mark the limit leads back to the audio start. Playing the same length
        // returns to where the key was pressed, unless another key breaks in.
        const uint32_t length = distanceToMark(run, false, run.position - run.base());
        run.position -= length;
        run.position += playFileRange(run, run.position, length, caught);
    } else {
        deleteMark(run);
    }
    return caught;
}

bool isMarkKey(int key) {
    return is(key, KeySlot::kmNewBookmark) || is(key, KeySlot::kmPlayToNextMark) ||
           is(key, KeySlot::kmNextBookmark) || is(key, KeySlot::kmPreviousBookmark) ||
           is(key, KeySlot::kmDeleteBookmark);
}

// Rebuilds the list after the records changed; false when the edits no longer fit.
bool rebuild(WavPlayerRun& run) {
    // A failed build returns 0 but has already overwritten run.list, so a caller that gets false
    // must drop the new records and rebuild. editedEnd changes only on success.
    const uint32_t end = buildWavSegmentList(
        run.list, run.records.data(), static_cast<int>(run.records.size()), run.audio.dataEnd());
    if (end == 0)
        return false;
    run.editedEnd = end;
    return true;
}

// Adds the records of one edit; an edit that does not fit is refused with the warning cue and
// leaves everything as it was.
bool addEdit(WavPlayerRun& run, const std::vector<WavEditRecord>& records) {
    if (records.empty() ||
        run.records.size() + records.size() > static_cast<std::size_t>(kWavMaxEditRecords)) {
        playWarningSound();
        return false;
    }
    for (std::size_t i = 0; i < records.size(); ++i) {
        run.records.push_back(records[i]);
        // One edit may need several records, and only its first is flagged 0. A copy across three
        // segments stores 0, 1, 1, which lets undoEdit remove all three together.
        run.continues.push_back(i > 0);
    }
    if (!rebuild(run)) {
        run.records.resize(run.records.size() - records.size());
        run.continues.resize(run.records.size());
        // The list now holds the refused build; the remaining records bring the former one back.
        static_cast<void>(rebuild(run));
        playWarningSound();
        return false;
    }
    run.editMode = true;
    return true;
}

void cutSelection(WavPlayerRun& run) {
    if (run.selectionStart >= run.selectionEnd)
        return;
    const WavEditRecord cut{0, run.selectionStart, run.selectionEnd,
                            run.selectionEnd - run.selectionStart};
    if (!addEdit(run, {cut}))
        return;
    saySystemMessage(kMessageCut);
    // The old selection named positions in the sequence before the cut, so it is emptied. The cut
    // may also have moved the end to before the position, hence the clamp.
    run.selectionStart = run.selectionEnd = run.base();
    run.position = std::min(run.position, run.total());
}

void copySelection(WavPlayerRun& run) {
    const uint32_t start = run.selectionStart;
    const uint32_t end = run.selectionEnd;
    // A position inside the selection or at its end is refused silently; one exactly at its start
    // is accepted and the copy goes in front.
    if (start >= end || (run.position > start && run.position <= end))
        return;
    if (run.position > run.total()) {  // nothing to insert at
        playWarningSound();
        return;
    }
    // Needs run.list to describe the current sequence even before the first edit, since an empty
    // list yields no records and addEdit then refuses.
    if (!addEdit(run, wavCopyRecords(run.list, start, end, run.position)))
        return;
    saySystemMessage(kMessageCopied);
    if (run.position <= start) {  // the selection keeps covering the same audio
        // Selection 3000..5000 copied to position 1000 pushes the original 2000 bytes on, so it
        // becomes 5000..7000.
        run.selectionStart += end - start;
        run.selectionEnd += end - start;
    }
}

void undoEdit(WavPlayerRun& run) {
    if (run.records.empty())
        return;
    // Read before the records are popped, as the message depends on the kind of edit being
    // removed.
    const bool wasCut = run.records.back().isCut();
    while (!run.records.empty()) {
        const bool continued = run.continues.back() != 0;
        run.records.pop_back();
        run.continues.pop_back();
        if (!continued)
            break;
    }
    saySystemMessage(wasCut ? kMessageUndoCut : kMessageUndoCopy);
    static_cast<void>(rebuild(run));  // fewer records always fit
    run.editMode = !run.records.empty();
    // Must follow the rebuild and the editMode change, because total() depends on both.
    run.position = std::min(run.position, run.total());
}

int playCommand(WavPlayerRun& run, int key) {
    int caught = 0;
    if (key == kPauseKey || key == kSpace) {
        run.position += playSpan(run, run.position, run.total() - run.position, caught);
        // A returned space would be handled next as a play command and start the sound again.
        if (caught == kSpace)  // space pauses
            caught = 0;
    } else if (key == kNextExtra || is(key, KeySlot::kmNext)) {
        if (run.position + run.step < run.total()) {
            // The position moves by the step alone, not by what is then played, so listening to
            // the passage does not add to the seek. From 2044 with step 1000 it stays at 3044
            // while 3044..4044 sounds.
            run.position += run.step;
            playSpan(run, run.position, std::min(run.step, run.total() - run.position), caught);
        } else {
            run.position = run.total();
            saySystemMessage(kMessageEnd);
        }
    } else {  // back a step
        // Compared by adding the step to the base, since subtracting first could wrap the unsigned
        // position below zero.
        if (run.position < run.base() + run.step) {
            run.position = run.base();
            saySystemMessage(kMessageBeginning);
        } else {
            run.position -= run.step;
        }
        playSpan(run, run.position, std::min(run.step, run.total() - run.position), caught);
    }
    return caught;
}

int selectionCommand(WavPlayerRun& run, int key) {
    int caught = 0;
    if (is(key, KeySlot::kmSelectionStart)) {
        // A start set beyond the end drags the end along, leaving an empty selection instead of a
        // reversed one; the end key mirrors this.
        run.selectionEnd = std::max(run.selectionEnd, run.position);
        run.selectionStart = run.position;
        saySystemMessage(kMessageSelectionStart);
    } else if (is(key, KeySlot::kmSelectionEnd)) {
        run.selectionStart = std::min(run.selectionStart, run.position);
        run.selectionEnd = run.position;
        saySystemMessage(kMessageSelectionEnd);
    } else if (is(key, KeySlot::kmPlaySelection)) {
        playSpan(run, run.selectionStart, run.selectionEnd - run.selectionStart, caught);
    } else if (run.selectionStart < run.selectionEnd) {  // the loop
        // Repeats until a key is caught; the test for bytes read ends the loop when nothing could
        // be played. The position does not move.
        while (caught == 0 && playSpan(run, run.selectionStart,
                                       run.selectionEnd - run.selectionStart, caught) > 0) {
        }
    }
    return caught;
}

}  // namespace

int isWavPlayerKey(int key) {
    // For example 0x9000 arrives as -28672, and the mask restores it to match the constant.
    switch (key & 0xFFFF) {  // the extra keys come as negative 16-bit values
        case kSpace:
        case kNextExtra:
        case kPreviousExtra:
        case kStepExtra:
        case kVolumeUpExtra:
        case kVolumeDownExtra:
        case kFirstExtra:
            return 1;
        default:
            break;
    }
    for (KeySlot slot :
         {KeySlot::kmPrevious, KeySlot::kmNext, KeySlot::kmRewindStepDown, KeySlot::kmRewindStepUp,
          KeySlot::kmFirst, KeySlot::kmLast, KeySlot::kmSelectionEnd, KeySlot::kmSelectionStart,
          KeySlot::kmNewBookmark, KeySlot::kmPlayToNextMark, KeySlot::kmNextBookmark,
          KeySlot::kmPreviousBookmark, KeySlot::kmDeleteBookmark, KeySlot::kmCopySelectionHere,
          KeySlot::kmUndoEdit, KeySlot::kmPlaySelection, KeySlot::kmLoopSelection})
        if (is(key, slot))
            return 1;
    return 0;
}

int handleWavPlayerKey(WavPlayerRun& run, int readKey) {
    const int key = readKey & 0xFFFF;  // the extra keys come as negative 16-bit values
    if (key == kPauseKey || key == kSpace || key == kNextExtra || key == kPreviousExtra ||
        is(key, KeySlot::kmNext) || is(key, KeySlot::kmPrevious))
        return playCommand(run, key);
    if (key == kFirstExtra || is(key, KeySlot::kmFirst)) {
        run.position = run.base();
        saySystemMessage(kMessageBeginning);
    } else if (is(key, KeySlot::kmLast)) {
        run.position = run.total();
        saySystemMessage(kMessageEnd);
    } else if (key == kStepExtra || is(key, KeySlot::kmRewindStepDown) ||
               is(key, KeySlot::kmRewindStepUp)) {
        const uint32_t step = chooseWavSeekStep(key, run.stepIndex, run.audio.byteRate);
        // Rounded down to whole frames but never below one, so seeks stay aligned and still move:
        // with 4-byte frames 4410 becomes 4408, and 3 becomes 4.
        run.step = std::max<uint32_t>(step - step % run.audio.blockAlign, run.audio.blockAlign);
    } else if (key == kVolumeUpExtra || key == kVolumeDownExtra) {
        changeVolume(run, key == kVolumeUpExtra);
    } else if (isMarkKey(key)) {
        return markCommand(run, key);
    } else if (is(key, KeySlot::kmSelectionStart) || is(key, KeySlot::kmSelectionEnd) ||
               is(key, KeySlot::kmPlaySelection) || is(key, KeySlot::kmLoopSelection)) {
        return selectionCommand(run, key);
    } else if (is(key, KeySlot::kmCutSelection)) {
        cutSelection(run);
    } else if (is(key, KeySlot::kmCopySelectionHere)) {
        copySelection(run);
    } else if (is(key, KeySlot::kmUndoEdit)) {
        undoEdit(run);
    } else if (is(key, KeySlot::kmHelp)) {
        showHelp(kHelpFile);
        return kSpace;  // playback goes on
    } else {
        // Passed on unmasked, as it was read.
        offerGlobalKey(readKey);
    }
    return 0;
}

uint32_t playFileRange(WavPlayerRun& run, uint32_t position, uint32_t length, int& key) {
    key = 0;
    // A position before the audio is raised past the header; the length is then clipped to the
    // audio end.
    position = std::max(position, run.base());
    if (length == 0 || position >= run.audio.dataEnd())
        return 0;
    length = std::min(length, run.audio.dataEnd() - position);
    return run.output.play(run.file, {{position, length}}, key);
}

uint32_t playEditedRange(WavPlayerRun& run, uint32_t position, uint32_t length, int& key) {
    key = 0;
    std::vector<WavRange> ranges;
    // Walks the pairs up to the closing one with offset 0, keeping each pair's edited start. With
    // base 44 and lengths 1000 and 500, 400 bytes from 844 become 200 at 800 into the first pair
    // and 200 from the start of the second.
    uint32_t start = run.base();
    for (int i = 0; i < kWavMaxSegments && run.list.pairs[i].offset != 0 && length > 0; ++i) {
        const WavSegment& pair = run.list.pairs[i];
        const uint32_t end = start + pair.length;
        if (end > position) {
            const uint32_t into = position > start ? position - start : 0;
            const uint32_t taken = std::min(length, pair.length - into);
            ranges.push_back({pair.offset + into, taken});
            length -= taken;
        }
        start = end;
    }
    return ranges.empty() ? 0 : run.output.play(run.file, ranges, key);
}

}  // namespace shell
