// Application kit: the shell's applications may include this header.
// The shell's speaking calls over the bound speech manager: messages and texts on a stream with
// the codec volume re-applied, prompts a key can cut short, the speech buffer, spelt-out texts.
// Reading keys for their own sake, and the sound cues (sound_cues.h), are left to others.
#pragma once

#include <cstdint>

#include "Rhodal.h"

namespace shell {

// "Interrupts": the stream's current speech is stopped first. "Queues": the text follows what
// the stream is saying. Unbound exports are skipped; a null stream is passed on to the speech
// manager, which fails on it. None reports an error.

// Interrupts: line N of text (what follows its TAB) on the stream, after the codec volume twice;
// a line the text lacks says its number and is logged once. Does not look at speechInterrupted.
void speakMessage(SpeechStreamInfo* stream, const char16_t* text, int message);
// speakMessage, then waits until systemStream is silent (whatever stream it spoke on).
void speakMessageAndWait(SpeechStreamInfo* stream, const char16_t* text, int message);
// A first pause of 100 ms, then every 100 ms until systemStream is silent; keys are left alone.
void waitForSystemSilence();
// Interrupts: the text on the stream, after the codec volume twice. Does not look at
// speechInterrupted.
void speakText(SpeechStreamInfo* stream, const char16_t* text);
// Interrupts, once the prompt before it has ended: says nothing while speechInterrupted is set;
// else waits for systemStream to fall silent (waitSpeechOrKey) and, unless a key came meanwhile,
// speaks the text on systemStream.
void speakNow(const char16_t* text);
// speakNow of system message N (cached below 500). A missing message says its number
// (missingLineWords; logged once by the message lookup).
void speakCachedMessage(int message);
// speakNow of ShellState's speech buffer.
void speakSpeechBuffer();
// Queues: the speech buffer on the stream, after the codec volume once. Does not look at
// speechInterrupted.
void speakSpeechBufferOn(SpeechStreamInfo* stream);
// Interrupts: the text on systemStream with its punctuation set apart and named at the active
// level, ended by a full stop (composeTextWithCharNames).
void speakTextWithCharNames(const char16_t* text);

// Interrupts both streams, then says the text on readingStream in the games' voice number
// (0 the built-in "NVL", 1 "Ania", 2 "Will"): the first voice of that speaker becomes the reading
// voice (the system voice when none has it, or for any other number), with its saved settings.
void speakTextInVoice(const char16_t* text, int voice);

// Thin forms over the speech manager: rh_stop, rh_stopAndSpeak (interrupts), rh_isSpeaking of
// systemStream (0 when unbound).
void stopSpeaking(SpeechStreamInfo* stream);
void stopAndSpeak(SpeechStreamInfo* stream, const char16_t* text);
int isSystemSpeaking();

// Waits while systemStream speaks, reading keys in 10 ms steps: a key read this way is kept as
// the pending key, sets speechInterrupted and stops systemStream. A key already pending ends the
// wait at once and sets speechInterrupted too.
void waitSpeechOrKey();

// Pauses a playing book for an announcement (bookWasPlaying remembers it) and resumes it once
// the announcement has ended. Without the book library, nothing plays and nothing is resumed.
void pauseBookForSpeech();
void resumeBookAfterSpeech();

}  // namespace shell
