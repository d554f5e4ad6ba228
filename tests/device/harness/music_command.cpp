// shell-harness music [--from N | --note N | --names] TEXT: boots the shell, puts TEXT (escapes
// as doc's) in an editor document, reads its music header and plays it through the tone output:
// the whole text as the marked range, from offset N to the end, or the one note at offset N as
// the editor steps onto it; --names speaks each character's musical name instead. Prints
// "header measure=<m> whole=<ms> sharps=<list> flats=<list> music=<0|1>", one
// "note <index> <ms> <dotted>" per note played and "music <result>".

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/board/key_source.h"
#include "shell/core/shell_state.h"
#include "shell/core/tone_output.h"
#include "shell/editor/braille_music.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/editor_document.h"
#include "shell/editor/music_names.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"
#include "tests/device/harness/text_escapes.h"

namespace harness {

namespace {

// Turns the command line into one way of playing, puts the text in a temporary editor document and
// hands it to the shell's braille music functions. The header is read first, because it fills the
// shared MusicState from which the note way takes its whole-note length. Notes are reported
// through a listener that is set on the shared tone state only while playing. Once the shell has
// booted, each way out releases it.
enum class MusicWay { Range, ToEnd, Note, Names };

struct MusicOptions {
    MusicWay way = MusicWay::Range;
    int offset = 0;
    std::u16string text;
};

bool parseOffset(const std::string& text, int& value) {
    // Nine digits at most keep the value within int, so stoi cannot throw; requiring digits alone
    // also refuses a sign.
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return true;
}

bool parseOptions(const CommandArguments& arguments, MusicOptions& options) {
    std::size_t i = 0;
    // The last argument is never read as an option, so TEXT may itself look like one. Each pass
    // steps over an option and its value.
    for (; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--names") {
            options.way = MusicWay::Names;
            // This option has no value, so stepping back makes the pass advance by one. At index 0
            // the unsigned wrap is undone by the += 2, giving 1.
            --i;
            continue;
        }
        if (arguments[i] == "--from")
            options.way = MusicWay::ToEnd;
        else if (arguments[i] == "--note")
            options.way = MusicWay::Note;
        else
            break;
        if (!parseOffset(arguments[i + 1], options.offset))
            return false;
    }
    // Exactly one argument must be left. "--from 5" without a text ends with i at 2 of 2 and
    // fails, as does an unknown option that broke out of the loop early.
    return i + 1 == arguments.size() && unescape(arguments[i], options.text);
}

// The marked semitones of a key-signature table, ascending, comma-separated.
std::string markedList(const uint8_t* table) {
    // Entries 1 and 6 marked give "1,6"; a table with none marked gives an empty string.
    std::string list;
    for (int s = 0; s < shell::kMusicTableSize; ++s)
        if (table[s])
            list += (list.empty() ? "" : ",") + std::to_string(s);
    return list;
}

void printNote(int note, int ms, int dotted) {
    std::printf("note %d %d %d\n", note, ms, dotted);
    std::fflush(stdout);
}

// The editor's fresh music state.
void resetMusicState() {
    shell::MusicState& music = shell::shellState().music;
    // The whole state is replaced, so the header is read against defaults and not against what the
    // boot left there.
    music = shell::MusicState{};
}

int play(shell::EditorDocument& doc, const MusicOptions& options) {
    switch (options.way) {
        case MusicWay::Range: {
            shell::TextPosition end;
            shell::positionOfOffset(doc, shell::documentLength(doc), end);
            doc.blockStartLine = doc.blockStartColumn = 0;
            doc.blockEndLine = end.line;
            doc.blockEndColumn = end.column;
            return shell::playMusicLine(doc);
        }
        case MusicWay::ToEnd:
            // The offset is not passed on: runMusic has already moved the cursor there.
            return shell::playMusicToEnd(doc);
        case MusicWay::Note: {
            uint8_t flats[shell::kMusicTableSize];
            uint8_t sharps[shell::kMusicTableSize];
            // The accidentals must be collected before the note is played, since both arrays start
            // uninitialised.
            shell::findCurrentOctave(doc);
            shell::collectMeasureAccidentals(doc, flats, sharps);
            return shell::playMusicNote(shell::charAtOffset(doc, options.offset),
                                        shell::shellState().music.wholeNoteMs, flats, sharps);
        }
        case MusicWay::Names:
            // Reads the text from the options, not the document, and waits out each name before
            // the next is spoken.
            for (char16_t c : options.text) {
                shell::speakSpecialChar(c);
                waitForSilence();
            }
            return 0;
    }
    return 0;
}

}  // namespace

int runMusic(const CommandArguments& arguments) {
    MusicOptions options;
    if (!parseOptions(arguments, options)) {
        std::fprintf(stderr, "shell-harness: music takes [--from N | --note N | --names] TEXT\n");
        return kExitUsage;
    }
    if (const int status = bootShell(TimelineAfterBoot::KeptHeld))
        return status;
    shell::EditorDocument doc;
    if (!shell::initEditorDocument(doc, nullptr, nullptr)) {
        std::fprintf(stderr, "shell-harness: no memory for the document\n");
        releaseShell();
        return kExitFailure;
    }
    const int32_t length = static_cast<int32_t>(options.text.size());
    // The text goes in first, as the cursor can only be placed within it. The marked range needs
    // no cursor, so that way skips the move.
    if (!shell::insertText(options.text.c_str(), doc, length, 0) ||
        (options.way != MusicWay::Range && !shell::cursorToOffset(doc, options.offset))) {
        std::fprintf(stderr, "shell-harness: music cannot place the text or the offset\n");
        shell::freeEditorDocument(doc);
        releaseShell();
        return kExitUsage;
    }
    resetMusicState();
    shell::MusicState& music = shell::shellState().music;
    music.musicMode = static_cast<uint8_t>(shell::parseMusicHeader(doc));
    std::printf("header measure=%d whole=%d sharps=%s flats=%s music=%d\n", music.measureLength,
                music.wholeNoteMs, markedList(music.keySignatureSharps).c_str(),
                markedList(music.keySignatureFlats).c_str(), music.musicMode);
    std::fflush(stdout);

    // Restarted just before playing, so scripted keys count from here and not from the boot or the
    // set-up.
    platform::sim::restartKeyTimeline();
    // The table is built only for an output that opened; playing is tried either way and its
    // result printed.
    if (shell::openToneOutput())
        shell::buildToneTable();
    shell::shellState().tone.listener = printNote;
    const int result = play(doc, options);
    shell::shellState().tone.listener = nullptr;
    shell::closeToneOutput();
    std::printf("music %d\n", result);
    std::fflush(stdout);

    shell::freeEditorDocument(doc);
    releaseShell();
    // The playing result is only printed; it does not change the exit status.
    return kExitSuccess;
}

}  // namespace harness
