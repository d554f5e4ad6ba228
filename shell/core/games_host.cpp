// The games' callbacks: the few that are not shell calls already are small wrappers that read
// the streams when called, since the reading voice may change its stream meanwhile.

#include "shell/core/games_host.h"

#include "shell/core/shell_state.h"
#include "shell/core/global_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/message_lines.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_start.h"

namespace shell {

namespace {

SpeechStreamInfo* systemStream() {
    return shellState().speech.systemStream;
}

SpeechStreamInfo* readingStream() {
    return shellState().speech.readingStream;
}

void speakSystemMessage(int message) {
    speakMessage(systemStream(), shellState().menuTexts.systemComments.get(), message);
}

void stopSystemStream() {
    stopSpeaking(systemStream());
}

void stopReadingStream() {
    stopSpeaking(readingStream());
}

void speakSystemText(const char16_t* text) {
    applySystemVoiceSettings();
    stopAndSpeak(systemStream(), text);
}

int isSpeaking(SpeechStreamInfo* stream) {
    const auto speaking = shellState().boundFunctions.speech.rh_isSpeaking;
    return speaking != nullptr && speaking(stream) != 0 ? 1 : 0;
}

int isSystemStreamSpeaking() {
    return isSpeaking(systemStream());
}

int isReadingStreamSpeaking() {
    return isSpeaking(readingStream());
}

}  // namespace

GamesHostCallbacks gamesHostCallbacks() {
    ShellState& state = shellState();
    return GamesHostCallbacks{getKey,
                              readKeyNow,
                              handleGlobalKey,
                              getMessageText,
                              speakSystemMessage,
                              stopSystemStream,
                              stopReadingStream,
                              speakSystemText,
                              speakTextInVoice,
                              isSystemStreamSpeaking,
                              isReadingStreamSpeaking,
                              showHelp,
                              chooseFile,
                              editTextLine,
                              state.spokenTexts.messageLineBuffer.data(),
                              &state.spokenTexts.readingMode,
                              &state.keys.sleepRequested};
}

bool setUpGames() {
    const auto setUp = shellState().boundFunctions.games.SetUpGames;
    if (!setUp)
        return false;
    const GamesHostCallbacks c = gamesHostCallbacks();
    setUp(c.getKey, c.readKeyNow, c.handleGlobalKey, c.getMessageText, c.speakSystemMessage,
          c.stopSystemStream, c.stopReadingStream, c.speakSystemText, c.speakTextInVoice,
          c.isSystemStreamSpeaking, c.isReadingStreamSpeaking, c.showHelp, c.chooseFile,
          c.editTextLine, c.messageLineBuffer, c.readingMode, c.sleepRequested);
    return true;
}

}  // namespace shell
