// The outside speech engine's interface (libnscube.so): server context and voice search,
// dispatchers, channels, speaking and parameters. Every call returns 0 on success, a negative
// error or a positive warning (the codes below). Texts given to the engine are copied on entry.
#pragma once

#include <stddef.h>
#include <stdint.h>

#if defined(NSCUBE_BUILDING)
#define NSC_API __attribute__((visibility("default")))
#else
#define NSC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- Result codes (the engine's own numbering)
enum NscResult {
    NSC_OK = 0,
    NSC_E_NOT_IMPLEMENTED = -50,
    NSC_E_CONNECTION = -14,     // a server address that is not this machine
    NSC_E_OUT_OF_RANGE = -11,   // parameter value outside its range
    NSC_E_INVALID_VALUE = -10,  // null argument or unknown parameter id
    NSC_E_TTS = -8,             // synthesis failed
    NSC_E_CHANNEL_INIT = -7,    // unknown voice
    NSC_E_VOICE_NUMBER = -6,    // voice index outside the channel's list
    NSC_E_ALLOCATION = -1,
    NSC_E_HANDLE = -2,   // null, foreign or released handle
    NSC_W_NO_VOICE = 1,  // voice search past the last voice; empty voices folder
    NSC_W_ALREADY_STARTED = 2,
    NSC_W_NO_TEXT = 3,          // start without text
    NSC_W_TIMEOUT = 4,          // nothing to dispatch within the timeout
    NSC_W_LOCKED = 5,           // second lock of a channel
    NSC_W_UNLOCKED = 6,         // unlock of a channel that is not locked
    NSC_W_DISPATCHER_BUSY = 8,  // dispatcher deleted with channels still on it
    NSC_W_PAUSED = 11           // only paused channels were pumped
};

// ---- Records

// One voice (1,560 bytes; the layout callers index into, pinned below).
typedef struct VoiceInfo {
    int32_t nGender;
    int32_t nLanguage;  // Windows language identifier, e.g. 1045
    int32_t nInitialSampleFreq;
    int32_t nInitialCoding;
    int32_t nOutputSampleFreq;  // rate of the PCM the data callback gets
    int32_t nOutputCoding;      // 1 = 16-bit PCM
    char cSpeakerName[255];     // 8-bit texts in the voice's code page, NUL-terminated
    char cDisplayName[255];
    char cVoiceName[255];  // the name channels are created with
    char cISOCode[255];
    char cVoiceQuality[255];
    char cVoiceLanguage[255];
    char reserved[2];
    int32_t cCodePage;
} VoiceInfo;

typedef struct NscServerInfo {
    int32_t nVoiceCount;  // voices the search will return
    int32_t nMajorVersion;
    int32_t nMinorVersion;
    char cServerName[64];
} NscServerInfo;

// Events: 0 text started, 1 text done, 2 word (position and length in UTF-16 units of the
// channel's text), 3..10 not sent by this engine.
typedef struct NscEvent {
    int32_t nCode;
    int32_t nTextPosition;
    int32_t nLength;
} NscEvent;

// PCM of the current voice, at most the record's buffer size, in the record's buffer.
typedef int (*NscDataCallback)(const void* pcm, int32_t bytes, void* user);
typedef int (*NscEventCallback)(int32_t event, const NscEvent* ev, void* user);

// What nscStartChannel speaks with; copied by the call.
typedef struct NscExecRecord {
    NscDataCallback pfnData;
    NscEventCallback pfnEvent;
    int32_t nFlags;       // 160, or 32 while a WAV file is recorded
    int32_t nMode;        // 1: asynchronous, pumped by nscGetandProcess
    int32_t nBufferSize;  // bytes of pBuffer; blocks never exceed it
    void* pBuffer;
    void* pUser;  // handed to both callbacks
} NscExecRecord;

// Parameter ids of nscGet/SetParamChannel; each is 100 at normal except the volume.
enum NscParam {
    NSC_PARAM_PAUSE = 1,   // pause length between words, 50..400 per cent
    NSC_PARAM_SPEED = 2,   // 21..200
    NSC_PARAM_VOLUME = 3,  // 0..65535
    NSC_PARAM_PITCH = 5    // 41..190
};

typedef struct NscServerContext NscServerContext;
typedef struct NscDispatcher NscDispatcher;
typedef struct NscChannelId NscChannelId;
typedef struct NscChannel NscChannel;
typedef struct NscVoiceSearch NscVoiceSearch;

// ---- Server context and voices
// Type 1, port 0, address "127.0.0.1" (any 127.x.x.x or "localhost"); others give -14.
NSC_API int32_t nscCreateServerContext(int32_t connectionType, int32_t port, const char* address,
                                       NscServerContext** context);
// Voices from the *.voice files of a device folder (8-bit, Windows-1250); an empty second
// folder is ignored. Warning 1 when no voice was found.
NSC_API int32_t nscSetVoicesPaths(NscServerContext* context, const char* voicesFolder,
                                  const char* extraFolder);
NSC_API int32_t nscGetServerInfo(NscServerContext* context, NscServerInfo* info);
// Filters: a name, a language, a gender and an output rate; 0 (or null) matches all.
NSC_API int32_t nscFindFirstVoice(NscServerContext* context, const char* voiceName,
                                  int32_t language, int32_t gender, int32_t sampleFreq,
                                  VoiceInfo* voice, NscVoiceSearch** search);
NSC_API int32_t nscFindNextVoice(NscVoiceSearch* search, VoiceInfo* voice);  // 1 past the last
NSC_API int32_t nscCloseFindVoice(NscVoiceSearch* search);
NSC_API int32_t nscReleaseServerContext(NscServerContext* context);  // closes its channels

// ---- Dispatchers: where channels deliver their callbacks
NSC_API int32_t nscCreateDispatcher(NscDispatcher** dispatcher);
NSC_API int32_t nscDeleteDispatcher(NscDispatcher* dispatcher);
// Runs the callbacks of the dispatcher's started channels on the calling thread, at most one
// PCM block per channel; with nothing to deliver waits up to timeoutMs (device time): 4.
NSC_API int32_t nscGetandProcess(NscDispatcher* dispatcher, int32_t timeoutMs);

// ---- Channels
// The voice list is one name or several separated by ','; -7 for an unknown name.
NSC_API int32_t nscInitChannel(NscServerContext* context, const char* voiceNames, int32_t reserved1,
                               int32_t reserved2, NscDispatcher* dispatcher,
                               NscChannelId** channelId);
NSC_API int32_t nscLockChannel(NscServerContext* context, NscChannelId* channelId,
                               NscDispatcher* dispatcher, NscChannel** channel);  // 5: locked
NSC_API int32_t nscUnlockChannel(NscChannel* channel);
NSC_API int32_t nscCloseChannel(NscServerContext* context, NscChannelId* channelId);
NSC_API int32_t nscInfoVoice(NscChannel* channel, int32_t voice, VoiceInfo* info);
NSC_API int32_t nscNbVoice(NscChannel* channel, int32_t* count);
NSC_API int32_t nscSwitchVoice(NscChannel* channel, int32_t voice);

// ---- Speaking
NSC_API int32_t nscAddTextW(NscChannel* channel, const char16_t* text, const void* tag);
NSC_API int32_t nscStartChannel(NscChannel* channel, const NscExecRecord* record);  // also resumes
NSC_API int32_t nscPauseChannel(NscChannel* channel);
NSC_API int32_t nscExitChannel(NscChannel* channel);  // drops the text and what is unspoken

// ---- Parameters
NSC_API int32_t nscGetParamChannel(NscChannel* channel, int32_t param, int32_t* value);
NSC_API int32_t nscSetParamChannel(NscChannel* channel, int32_t param, int32_t value);
// Group 1 reaches the same parameters by id; other groups give -10.
NSC_API int32_t nscGetParamChannelEx(NscChannel* channel, int32_t group, int32_t param,
                                     int32_t* value);
NSC_API int32_t nscSetParamChannelEx(NscChannel* channel, int32_t group, int32_t param,
                                     int32_t value);

#ifdef __cplusplus
}  // extern "C"

static_assert(sizeof(VoiceInfo) == 1560, "VoiceInfo is the engine's 1,560-byte record");
static_assert(offsetof(VoiceInfo, nLanguage) == 4, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, nInitialSampleFreq) == 8, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, nInitialCoding) == 12, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, nOutputSampleFreq) == 16, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, nOutputCoding) == 20, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, cSpeakerName) == 24, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, cDisplayName) == 279, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, cVoiceName) == 534, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, cISOCode) == 789, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, cVoiceQuality) == 1044, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, cVoiceLanguage) == 1299, "VoiceInfo layout");
static_assert(offsetof(VoiceInfo, cCodePage) == 1556, "VoiceInfo layout");
#endif
