// Test double of the MP3 engine: the 52 exports with the real types, each logging its call;
// it counts initialisations and releases. Decoding and playing are the stand-in engine's.

#include <atomic>

#include "Tamblo.h"
#include "tests/doubles/doubles_log.h"

using doubles::logged;

namespace {
std::atomic<int> g_initializeCount{0};
std::atomic<int> g_releaseCount{0};
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int platform_attach(void) {
    return 1;
}

__attribute__((visibility("default"))) void platform_detach(void) {}

// Each answers how often it has been called in this loaded copy.
int tmb_initialize(uint32_t* word, const char* errorLog, const char16_t* tempName) {
    logged("Tamblo", __func__, word, errorLog, tempName);
    return ++g_initializeCount;
}

int tmb_release(void) {
    logged("Tamblo", __func__);
    return ++g_releaseCount;
}

int tmb_getVTempFilePath(char16_t* dest, const char16_t* path) {
    logged("Tamblo", __func__, dest, path);
    return 0;
}

int tmb_setVerbosityOfReporting(int32_t level) {
    logged("Tamblo", __func__, level);
    return 0;
}

int tmb_setDecodingDownSample(int32_t factor) {
    logged("Tamblo", __func__, factor);
    return 0;
}

int tmb_setDecodingIgnoreCRC(int32_t flag) {
    logged("Tamblo", __func__, flag);
    return 0;
}

int tmb_setDecodingAncillaryOutput(int32_t flag) {
    logged("Tamblo", __func__, flag);
    return 0;
}

int tmb_setAudioOutput(int32_t device) {
    logged("Tamblo", __func__, device);
    return 0;
}

int tmb_setAudioBitDepth(int32_t bits) {
    logged("Tamblo", __func__, bits);
    return 0;
}

int tmb_setAudioSampleRate(int32_t rate) {
    logged("Tamblo", __func__, rate);
    return 0;
}

int tmb_setAudioSampleRate_s(const char* rate) {
    logged("Tamblo", __func__, rate);
    return 0;
}

int tmb_setAudioNoDither(int32_t flag) {
    logged("Tamblo", __func__, flag);
    return 0;
}

int tmb_setAudioFadeIn(int32_t ms) {
    logged("Tamblo", __func__, ms);
    return 0;
}

int tmb_setAudioFadeIn_s(const char* ms) {
    logged("Tamblo", __func__, ms);
    return 0;
}

int tmb_setAudioDefaultFadeIn(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_setAudioFadeOut(int32_t ms) {
    logged("Tamblo", __func__, ms);
    return 0;
}

int tmb_setAudioFadeOut_s(const char* ms) {
    logged("Tamblo", __func__, ms);
    return 0;
}

int tmb_setAudioDefaultFadeOut(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_setInterSongGap(int32_t ms) {
    logged("Tamblo", __func__, ms);
    return 0;
}

int tmb_setInterSongGap_s(const char* ms) {
    logged("Tamblo", __func__, ms);
    return 0;
}

int tmb_setAudioAttenuateOrAmplify(int32_t percent) {
    logged("Tamblo", __func__, percent);
    return 0;
}

int tmb_setAudioAttenuateOrAmplify_s(const char* percent) {
    logged("Tamblo", __func__, percent);
    return 0;
}

int tmb_setAudioAdjustVolume(double dB) {
    logged("Tamblo", __func__, dB);
    return 0;
}

int tmb_setAudioAdjustVolume_s(const char* dB) {
    logged("Tamblo", __func__, dB);
    return 0;
}

int tmb_setAudioReplayGain(int32_t mode) {
    logged("Tamblo", __func__, mode);
    return 0;
}

int tmb_selectChannel(int32_t channel) {
    logged("Tamblo", __func__, channel);
    return 0;
}

int tmb_setTempo(double factor) {
    logged("Tamblo", __func__, factor);
    return 0;
}

int tmb_playback(int32_t mode) {
    logged("Tamblo", __func__, mode);
    return 0;
}

int tmb_playback_s(const char* mode) {
    logged("Tamblo", __func__, mode);
    return 0;
}

int tmb_play(const char16_t* path, int32_t startMs, int32_t reserved, TmbStatusCallback callback) {
    logged("Tamblo", __func__, path, startMs, reserved, callback);
    return 0;
}

int tmb_parseTags(const char16_t* path) {
    logged("Tamblo", __func__, path);
    return 0;
}

int tmb_playlist(const char16_t* path) {
    logged("Tamblo", __func__, path);
    return 0;
}

int tmb_startFrom(int32_t track, int32_t ms) {
    logged("Tamblo", __func__, track, ms);
    return 0;
}

int tmb_isPlaying(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_isProgressing(void) {
    logged("Tamblo", __func__);
    return 0;
}

int32_t tmb_getTrackDuration(void) {
    logged("Tamblo", __func__);
    return 0;
}

int32_t tmb_getTrackTime(void) {
    logged("Tamblo", __func__);
    return 0;
}

int32_t tmb_getTrackNum(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_getTracksCount(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_stop(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_pauseResume(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_pause(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_resume(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_replay(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_replayAll(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_playPrevTrack(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_playNextTrack(void) {
    logged("Tamblo", __func__);
    return 0;
}

int tmb_rewindBackward(int32_t ms) {
    logged("Tamblo", __func__, ms);
    return 0;
}

int tmb_rewindForward(int32_t ms) {
    logged("Tamblo", __func__, ms);
    return 0;
}

int tmb_setAudioGain(int32_t gain) {
    logged("Tamblo", __func__, gain);
    return 0;
}

int32_t tmb_getRecordedDuration(const char16_t* path) {
    logged("Tamblo", __func__, path);
    return 0;
}

int tmb_setGlobalVolume(int32_t masterVolume) {
    logged("Tamblo", __func__, masterVolume);
    return 0;
}

}  // extern "C"
