// Exports of the MP3 engine libTamblo.so, bound by name. Paths are UTF-16 (char16_t), the error
// log path 8-bit; positions are milliseconds of the file, whatever the tempo.
#pragma once

#include <stdint.h>

#if defined(TAMBLO_BUILDING)
#define TAMBLO_API __attribute__((visibility("default")))
#else
#define TAMBLO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Status of a playback, on the engine's thread: 0 (re)started, 1 ended or stopped, 2 position
// news; with 0 and 2 valueMs is the position in the file. The middle word is unused.
typedef void (*TmbStatusCallback)(int32_t status, int32_t unused, int32_t valueMs);

// Unless noted, a call returns 1 when done and 0 when not.

// ---- Set-up
// dest (260 units) gets <folder>\<tempName>\<name> of path; nothing is created.
TAMBLO_API int tmb_getVTempFilePath(char16_t* dest, const char16_t* path);
// word: a 32-bit word the caller keeps for the engine and never reads.
TAMBLO_API int tmb_initialize(uint32_t* word, const char* errorLog, const char16_t* tempName);
TAMBLO_API int tmb_release(void);  // stops and frees the playback; the engine stays usable

// ---- Decoding and output settings (stored; the _s forms take 8-bit decimal text)
TAMBLO_API int tmb_setVerbosityOfReporting(int32_t level);
TAMBLO_API int tmb_setDecodingDownSample(int32_t factor);
TAMBLO_API int tmb_setDecodingIgnoreCRC(int32_t flag);
TAMBLO_API int tmb_setDecodingAncillaryOutput(int32_t flag);
TAMBLO_API int tmb_setAudioOutput(int32_t device);
TAMBLO_API int tmb_setAudioBitDepth(int32_t bits);
TAMBLO_API int tmb_setAudioSampleRate(int32_t rate);
TAMBLO_API int tmb_setAudioSampleRate_s(const char* rate);
TAMBLO_API int tmb_setAudioNoDither(int32_t flag);
TAMBLO_API int tmb_setAudioFadeIn(int32_t ms);
TAMBLO_API int tmb_setAudioFadeIn_s(const char* ms);
TAMBLO_API int tmb_setAudioDefaultFadeIn(void);
TAMBLO_API int tmb_setAudioFadeOut(int32_t ms);
TAMBLO_API int tmb_setAudioFadeOut_s(const char* ms);
TAMBLO_API int tmb_setAudioDefaultFadeOut(void);
TAMBLO_API int tmb_setInterSongGap(int32_t ms);
TAMBLO_API int tmb_setInterSongGap_s(const char* ms);
TAMBLO_API int tmb_setAudioAttenuateOrAmplify(int32_t percent);
TAMBLO_API int tmb_setAudioAttenuateOrAmplify_s(const char* percent);
TAMBLO_API int tmb_setAudioAdjustVolume(double dB);  // gain 10^(dB/20), saturating
TAMBLO_API int tmb_setAudioAdjustVolume_s(const char* dB);
TAMBLO_API int tmb_setAudioReplayGain(int32_t mode);
TAMBLO_API int tmb_selectChannel(int32_t channel);
TAMBLO_API int tmb_setTempo(double factor);  // pitch kept; 1.0 is normal speed

// ---- Playing
TAMBLO_API int tmb_playback(int32_t mode);
TAMBLO_API int tmb_playback_s(const char* mode);
// Plays path from startMs; reserved is 0. Non-zero when started.
TAMBLO_API int tmb_play(const char16_t* path, int32_t startMs, int32_t reserved,
                        TmbStatusCallback callback);
TAMBLO_API int tmb_parseTags(const char16_t* path);
TAMBLO_API int tmb_playlist(const char16_t* path);
TAMBLO_API int tmb_startFrom(int32_t track, int32_t ms);
TAMBLO_API int tmb_isPlaying(void);             // 1 while a playback exists, paused or not
TAMBLO_API int tmb_isProgressing(void);         // 1 while sound is produced
TAMBLO_API int32_t tmb_getTrackDuration(void);  // ms; 0 or less while unknown
TAMBLO_API int32_t tmb_getTrackTime(void);      // ms
TAMBLO_API int32_t tmb_getTrackNum(void);       // 1 while a file is loaded, else 0
TAMBLO_API int tmb_getTracksCount(void);
TAMBLO_API int tmb_stop(void);  // returns after the stopped playback's last callback
TAMBLO_API int tmb_pauseResume(void);
TAMBLO_API int tmb_pause(void);
TAMBLO_API int tmb_resume(void);
TAMBLO_API int tmb_replay(void);
TAMBLO_API int tmb_replayAll(void);
TAMBLO_API int tmb_playPrevTrack(void);
TAMBLO_API int tmb_playNextTrack(void);
TAMBLO_API int tmb_rewindBackward(int32_t ms);
TAMBLO_API int tmb_rewindForward(int32_t ms);
TAMBLO_API int tmb_setAudioGain(int32_t gain);
TAMBLO_API int32_t tmb_getRecordedDuration(const char16_t* path);  // ms; 0 or less unknown
TAMBLO_API int tmb_setGlobalVolume(int32_t masterVolume);

#ifdef __cplusplus
}  // extern "C"
#endif

// The 52 exports in the binding order. X(name) is applied to each.
#define TAMBLO_BOUND_EXPORTS(X)         \
    X(tmb_getVTempFilePath)             \
    X(tmb_initialize)                   \
    X(tmb_release)                      \
    X(tmb_setVerbosityOfReporting)      \
    X(tmb_setDecodingDownSample)        \
    X(tmb_setDecodingIgnoreCRC)         \
    X(tmb_setDecodingAncillaryOutput)   \
    X(tmb_setAudioOutput)               \
    X(tmb_setAudioBitDepth)             \
    X(tmb_setAudioSampleRate)           \
    X(tmb_setAudioSampleRate_s)         \
    X(tmb_setAudioNoDither)             \
    X(tmb_setAudioFadeIn)               \
    X(tmb_setAudioFadeIn_s)             \
    X(tmb_setAudioDefaultFadeIn)        \
    X(tmb_setAudioFadeOut)              \
    X(tmb_setAudioFadeOut_s)            \
    X(tmb_setAudioDefaultFadeOut)       \
    X(tmb_setInterSongGap)              \
    X(tmb_setInterSongGap_s)            \
    X(tmb_setAudioAttenuateOrAmplify)   \
    X(tmb_setAudioAttenuateOrAmplify_s) \
    X(tmb_setAudioAdjustVolume)         \
    X(tmb_setAudioAdjustVolume_s)       \
    X(tmb_setAudioReplayGain)           \
    X(tmb_selectChannel)                \
    X(tmb_setTempo)                     \
    X(tmb_playback)                     \
    X(tmb_playback_s)                   \
    X(tmb_play)                         \
    X(tmb_parseTags)                    \
    X(tmb_playlist)                     \
    X(tmb_startFrom)                    \
    X(tmb_isPlaying)                    \
    X(tmb_isProgressing)                \
    X(tmb_getTrackDuration)             \
    X(tmb_getTrackTime)                 \
    X(tmb_getTrackNum)                  \
    X(tmb_getTracksCount)               \
    X(tmb_stop)                         \
    X(tmb_pauseResume)                  \
    X(tmb_pause)                        \
    X(tmb_resume)                       \
    X(tmb_replay)                       \
    X(tmb_replayAll)                    \
    X(tmb_playPrevTrack)                \
    X(tmb_playNextTrack)                \
    X(tmb_rewindBackward)               \
    X(tmb_rewindForward)                \
    X(tmb_setAudioGain)                 \
    X(tmb_getRecordedDuration)          \
    X(tmb_setGlobalVolume)
