// One run of the player: start (marks, file, format, device, the first playback from the resume
// mark), the key loop, and the end: the resume mark saved, or the edits saved as the user says.

#include "shell/reading/wav_player.h"

#include <VStrings>

#include "platform/base/clock.h"
#include "platform/base/last_error.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/file_extensions.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/reading/wav_player_run.h"
#include "shell/reading/wav_save.h"

namespace shell {

namespace {

// Runs a recording from opening to leaving, with one run object carrying the state between the
// steps. Starting loads the marks, format and output and plays from the resume position; then each
// key goes to the handler, whose returned key is dealt with before a new one is read. Leaving
// stores the position when nothing was edited, and otherwise asks about saving. The
// save-and-reopen key goes round again on the same path, this time without the first playback.
constexpr int kMessageName = 28;
constexpr int kMessageSaved = 39;
constexpr int kMessageOtherFolder = 192;
constexpr int kMessageSaveEdits = 711;
constexpr int kNameMask = 131;
constexpr uint32_t kAfterSaveMs = 100;
constexpr uint32_t kSilenceStepMs = 10;

bool is(int key, KeySlot slot) {
    return isEntryKey(key, slot);
}

uint16_t backKey() {
    return shellState().keyMap.slot(KeySlot::kmBack);
}

// Always false, so start can log, sound the warning and give up in one statement.
bool refuse(const WavPlayerRun& run, const char* why) {
    logError(__FILE_NAME__, __LINE__, "WAV player: %s: %s", why, utf16ToUtf8(run.path).c_str());
    playWarningSound();
    return false;
}

// The first non-zero entry from the end: marks of earlier runs stay visited and new ones go
// after them.
int countedMarks(const WavMarks& marks) {
    // With entry 7 the last non-zero one the count is 8. It never falls below 1, because entry 0
    // is the resume position.
    int count = kWavMarkCount;
    while (count > 1 && marks[count - 1] == 0)
        --count;
    return count;
}

bool start(WavPlayerRun& run, bool reopened) {
    // The run object is reused on a reopen, so whatever the round before left is closed and
    // cleared first.
    run.output.close();
    run.file.close();
    run.records.clear();
    run.continues.clear();
    if (!readWavMarks(run.path.c_str(), run.marks))
        return refuse(run, "path too short");
    run.file = platform::File::open(run.path.c_str(), platform::Access::Read,
                                    platform::Disposition::OpenExisting);
    uint64_t size = 0;
    if (!run.file.isOpen() || !run.file.size(size))
        return refuse(run, "cannot open");
    platform::File& file = run.file;
    // A failed seek or read reports 0 bytes, which findWavAudio takes as a short read and answers
    // with nothing.
    const auto readAt = [&file](uint64_t offset, void* buffer, uint32_t count) -> uint32_t {
        uint32_t done = 0;
        if (!file.seek(static_cast<int64_t>(offset), platform::SeekFrom::Begin) ||
            !file.read(buffer, count, &done))
            return 0;
        return done;
    };
    const std::optional<WavAudio> audio = findWavAudio(readAt, size);
    if (!audio)
        return refuse(run, "not a playable WAV file");
    run.audio = *audio;
    run.stepIndex = 0;
    run.step = wavSeekStepBytes(0, run.audio.byteRate);
    if (!run.output.open(run.audio))
        return refuse(run, "no sound output");
    static_cast<void>(platform::setWaveOutVolume(
        run.output.handle(), static_cast<uint32_t>(shellState().parameters.gamesVolume)));

    run.markCount = countedMarks(run.marks);
    const uint32_t twoSeconds = 2 * run.audio.byteRate;
    uint32_t resume = run.marks[0];
    // Keeps at least two seconds to hear when the mark is at or near the end. With audio from 44
    // to 160044 at 16000 bytes a second, a mark of 160044 becomes 128044. Shorter recordings are
    // only held to the end of the data.
    if (run.audio.dataBytes > twoSeconds)
        resume = std::min(resume, run.audio.dataEnd() - twoSeconds);
    run.position = std::min(run.alignDown(resume), run.audio.dataEnd());
    run.list.base = run.base();
    run.editMode = false;
    run.editedEnd = buildWavSegmentList(run.list, nullptr, 0, run.audio.dataEnd());
    run.selectionStart = run.selectionEnd = run.base();
    if (!reopened) {
        int key = 0;  // stops the first playback and is not handled
        // Moves on by the bytes read, so the position is where the playback stopped.
        run.position += playFileRange(run, run.position, run.total() - run.position, key);
    }
    return true;
}

// Keeps the closing backslash, so the folder and nameOf's result joined give the path again. A
// path without a backslash has an empty folder.
std::u16string folderOf(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string::npos ? std::u16string() : path.substr(0, slash + 1);
}

std::u16string nameOf(const std::u16string& path) {
    const std::size_t slash = path.rfind(u'\\');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// Only Failed changes what the player does next: it prevents the reopening.
enum class SaveOutcome { Dropped, Saved, Replaced, Failed };

SaveOutcome saveTo(WavPlayerRun& run, const std::u16string& target) {
    // Case is ignored, so a name typed in other capitals still counts as the source file.
    const bool replacing = compareNoCase(target.c_str(), run.path.c_str()) == 0;
    // The source keeps its own spelling when it is replaced.
    if (!saveEditedWav(run.file, run.audio, run.list,
                       replacing ? run.path.c_str() : target.c_str())) {
        playWarningSound();
        return SaveOutcome::Failed;
    }
    if (!replacing)
        return SaveOutcome::Saved;
    // The marks are byte positions in the old audio and would point to the wrong places in the
    // edited one, so their file goes. Error 2 passes without a log line.
    const std::u16string marks = wavMarksPath(run.path);
    if (!platform::deleteFile(marks.c_str()) && platform::lastError() != 2)
        logError(__FILE_NAME__, __LINE__, "WAV editor: marks file not deleted (%u)",
                 static_cast<unsigned>(platform::lastError()));
    saySystemMessage(kMessageSaved);
    platform::sleep(kAfterSaveMs);
    // Holds the return until the message has been spoken.
    while (isSystemSpeaking() != 0)
        platform::sleep(kSilenceStepMs);
    return SaveOutcome::Replaced;
}

// The save dialogue after edits: the answer read last goes to `key`.
SaveOutcome saveEdits(WavPlayerRun& run, bool reopen, int& key) {
    saySystemMessage(kMessageSaveEdits);
    key = getKey(kKeyWaitMs);
    // Anything but the yes key drops the edits.
    if (!is(key, KeySlot::kmYes))
        return SaveOutcome::Dropped;
    std::u16string folder = folderOf(run.path);
    std::u16string name = nameOf(run.path);
    // A reopen skips the folder and name questions: the source's own name is kept, and when it
    // already ends in .wav the source is replaced.
    if (!reopen) {
        saySystemMessage(kMessageOtherFolder);
        key = getKey(kKeyWaitMs);
        // No key or the back key gives up the save. Any other key but yes keeps the source's
        // folder and goes on to the name.
        if (key == 0 || is(key, KeySlot::kmBack))
            return SaveOutcome::Dropped;
        if (is(key, KeySlot::kmYes)) {
            char16_t chosenName[kChosenPathUnits] = {};
            char16_t chosenFolder[kChosenPathUnits] = {};
            copyTcsInto(chosenName, kChosenPathUnits, name.c_str());
            copyTcsInto(chosenFolder, kChosenPathUnits, folder.c_str());
            // The chooser works on copies and only the folder is taken from it; backing out keeps
            // the source's folder.
            if (!is(chooseFile(chosenName, chosenFolder), KeySlot::kmBack))
                folder = chosenFolder;
        }
        saySystemMessage(kMessageName);
        char16_t line[kEntryUnits] = {};
        copyTcsInto(line, kEntryUnits, name.c_str());
        if (editTextLine(line, kNameMask, 0) < 0 || line[0] == 0)
            return SaveOutcome::Dropped;  // left without a name: nothing is saved
        name = line;
    }
    // A name typed without the extension gets it: talk becomes talk.wav.
    if (cmpExtWav(name.c_str()) != 0)
        name += u".wav";
    return saveTo(run, folder + name);
}

}  // namespace

// Returns 0 when the recording cannot be started, otherwise the last key, which after a save
// dialogue is the last answer given there. A null path means the current file of the shell's
// parameters.
uint16_t runWavPlayer(const char16_t* path) {
    ShellState& state = shellState();
    WavPlayerRun run;
    run.path = path ? std::u16string(path)
                    : pathFieldText(state.parameters.currentFolder) +
                          pathFieldText(state.parameters.currentFileName);
    bool reopened = false;
    // Each round is one opening of the file; only a reopen comes back here.
    for (;;) {
        if (!start(run, reopened))
            return 0;
        int key = 0;
        for (;;) {
            if (key == 0)
                key = getKey(kKeyWaitMs);
            if (key == 0 && state.keys.sleepRequested) {
                key = backKey();  // leaves as the back key does: edits dropped
                break;
            }
            if (is(key, KeySlot::kmBack) || is(key, KeySlot::kmSaveAndReopen))
                break;
            key = handleWavPlayerKey(run, key);
            // Keys the player or this loop knows stay in key for the next pass; others are offered
            // to the global keys and then forgotten.
            if (key != 0 && !isWavPlayerKey(key) && !is(key, KeySlot::kmBack) &&
                !is(key, KeySlot::kmSaveAndReopen) && !is(key, KeySlot::kmCutSelection) &&
                !is(key, KeySlot::kmHelp)) {
                offerGlobalKey(key);
                key = 0;
            }  // a caught key the player has no use for
        }
        // Noted before the dialogue, because saveEdits overwrites the key with its answers.
        const bool reopen = is(key, KeySlot::kmSaveAndReopen);
        SaveOutcome outcome = SaveOutcome::Dropped;
        // The marks are written only when nothing was edited. With edits, a sleep request skips
        // the dialogue, so nothing waits for an answer.
        if (!run.editMode) {
            run.marks[0] = run.position;
            static_cast<void>(writeWavMarks(run.path.c_str(), run.marks));
        } else if (!state.keys.sleepRequested) {
            outcome = saveEdits(run, reopen, key);
        }
        // Closed only now, because saving the edits still reads from the source file.
        run.output.close();
        run.file.close();
        if (!reopen || outcome == SaveOutcome::Failed || state.keys.sleepRequested)
            return static_cast<uint16_t>(key);
        reopened = true;
    }
}

}  // namespace shell
