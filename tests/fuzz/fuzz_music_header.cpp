// A note's text of any shape read as Braille music (UTF-8 in, as typed or opened): its first line
// as the header, then the octave and the signs under a cursor somewhere in it, the music played
// to the end and the name of the character there. What must hold: the header's time signature,
// tempo and key signature stay what its rules can give, and every note asked of the tone output
// is one of its notes or the rest, of a length the tempos can give.

#include <cstddef>
#include <cstdint>
#include <string>

#include <VStrings>

#include "shell/core/shell_state.h"
#include "shell/core/tone_output.h"
#include "shell/editor/braille_music.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/editor_document.h"
#include "shell/editor/music_names.h"
#include "tests/fuzz/fuzz_root.h"

namespace {

using fuzz::require;

constexpr int kLongestMeasure = 9 * 32;  // nine whole notes
constexpr int kSlowestWholeMs = 240000 / 15;
constexpr int kFastestWholeMs = 240000 / 499;

int g_wholeNoteMs = 0;

// Each note the music asks for: a pitch of the table (an accidental may step one past it), or
// the rest, for a whole note's share of at least a thirty-second.
void checkNote(int note, int ms, int dotted) {
    require(note >= -1 && note <= shell::kToneRest);
    require(dotted == 0 || dotted == 1);
    require(ms >= g_wholeNoteMs / 32 && ms <= g_wholeNoteMs);
}

bool markedOnlyOnes(const uint8_t* table) {
    for (int i = 0; i < shell::kMusicTableSize; ++i) {
        if (table[i] > 1 || (i >= 12 && table[i] != 0))
            return false;
    }
    return true;
}

}  // namespace

// First byte: the cursor's place in the text (a share of its length).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static shell::EditorDocument doc;
    static const bool made = shell::initEditorDocument(doc, nullptr, nullptr) != 0;
    require(made);
    if (size < 1 || size > 4096)
        return 0;
    const std::u16string text =
        utf8ToUtf16(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    shell::clearEditorText(doc);
    if (!text.empty() &&
        !shell::insertText(text.c_str(), doc, static_cast<int32_t>(text.size()), 0))
        return 0;

    shell::MusicState& music = shell::shellState().music;
    music = shell::MusicState{};
    const int header = shell::parseMusicHeader(doc);
    require(header == (music.measureLength > 0 ? 1 : 0));
    require(music.measureLength >= 0 && music.measureLength <= kLongestMeasure);
    require(music.wholeNoteMs == 2000 ||
            (music.wholeNoteMs >= kFastestWholeMs && music.wholeNoteMs <= kSlowestWholeMs));
    require(markedOnlyOnes(music.keySignatureSharps) && markedOnlyOnes(music.keySignatureFlats));
    music.musicMode = static_cast<uint8_t>(header);

    const int32_t length = shell::documentLength(doc);
    require(length >= 0);
    require(shell::cursorToOffset(doc, static_cast<int32_t>(int64_t{length} * data[0] / 255)));
    shell::findCurrentOctave(doc);
    require(music.octaveOffset == 0 || music.octaveOffset == 12 || music.octaveOffset == 24);
    uint8_t flats[shell::kMusicTableSize];
    uint8_t sharps[shell::kMusicTableSize];
    shell::collectMeasureAccidentals(doc, flats, sharps);
    require(markedOnlyOnes(flats) && markedOnlyOnes(sharps));

    g_wholeNoteMs = music.wholeNoteMs;
    shell::shellState().tone.listener = checkNote;
    const char16_t here = shell::charAtOffset(doc, shell::cursorOffset(doc));
    require(shell::playMusicNote(here, music.wholeNoteMs, flats, sharps) == 0);
    require(shell::playMusicToEnd(doc) == 0);
    music.musicMode = 0;
    require(shell::playMusicText(text) == 0);
    shell::shellState().tone.listener = nullptr;
    shell::speakSpecialChar(here);
    return 0;
}
