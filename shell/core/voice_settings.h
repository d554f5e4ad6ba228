// Application kit: the shell's applications may include this header.
// The step operations of the output level and of the active voice's volume and pitch, mute and
// its undoing, the engines' global volume, and the change to the next reading voice. Which key
// runs which is global_keys.cpp's; pushing the saved settings at start-up is speech_start.h's.
#pragma once

#include <cstdint>

namespace shell {

constexpr int kMasterVolumeStep = 514;
constexpr int kMasterVolumeSilent = 12079;  // attenuation: 0 is loudest
constexpr int kMasterVolumeDefault = 2056;

// The active voice is the reading voice while readingMode is set, else the system voice. Each
// step stops readingStream first and says its message (the limit message at a limit, with the
// value unchanged) on the stream of the voice it changed.
void increaseSpeechPitch();
void decreaseSpeechPitch();
// The active voice's speed 10 faster (slower), within 0..100: 158 (159), or 152 (153) at the
// limit.
void increaseSpeechSpeed();
void decreaseSpeechSpeed();
void increaseSpeechVolume();
void decreaseSpeechVolume();

// masterVolume one step quieter / louder: codec, 100 ms, the message on systemStream, then the
// three engines.
void increaseMasterVolume();
void decreaseMasterVolume();

// Mute: the pyk cue, the level saved, the output silenced everywhere, temporaryVolumeActive set.
void muteOutput();
// Unmute (restores the saved level) or, when not muted, the default level and the active voice
// reset to volume 70, speed 50, pitch 50; the pyk cue after.
void resetOrUnmuteOutput();
// While muted, masterVolume takes the saved level back (nothing is sent anywhere).
void restoreMutedVolume();

// tmb_setGlobalVolume, rh_setGlobalVolume and nvl_GlobalVolume, in that order; unbound ones
// are skipped.
void setEnginesVolume(int masterVolume);

// Says the reading voice's speaker name on readingStream (a known speaker only), waits for the
// end of it or a key (dropped), then pushes the system voice's settings.
void announceVoiceName();
// The next reading voice (wrapping to firstVoiceIndex): its stream, settings, language folder
// and Braille tables; then announceVoiceName.
void nextVoice();

}  // namespace shell
