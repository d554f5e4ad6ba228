// The built-in Polish voice, libNivla.so: its nine exports, bound by name. Each is declared as
// the type of a pointer to it; the library's definitions are checked against these types and
// binders (the speech manager, tests) cast what the loader returns to them.
#pragma once

#include <cstdint>

struct NvlEngine;  // one engine per Init; every export that takes one is safe with null

// Speak's progress: event 0 before speaking (0 cancels), 2 after each word's samples with the
// word's character position (0 ends the phrase), 1 at the end with the text length (0 makes
// Speak return 0).
typedef int (*NvlSpeakCallback)(int event, int value, void* user);

// Parameter types of Get/SetParameter: volume a 32-bit value, speed and pitch 16-bit, 0..100.
enum NvlParameter { kNvlVolume = 1, kNvlSpeed = 2, kNvlPitch = 3 };

// Window messages posted to the window given to Init (wParam as noted, lParam 0).
enum NvlWindowMessage {
    kNvlMessageStart = 0x401,  // wParam 0: a Speak begins
    kNvlMessageWord = 0x402,   // wParam: the word's character position, before its samples
    kNvlMessageEnd = 0x403,    // wParam 0: after the last phrase
};

// Init(window to notify or 0, data folder or null): the engine, or null when the folder is
// longer than 350 characters, a unit file fails to load or audio cannot be opened.
typedef NvlEngine* (*NvlInitFn)(uint32_t window, const char16_t* folder);
// Stops speech, closes audio and frees the engine; 0 on success.
typedef int (*NvlTerminateFn)(NvlEngine* engine);
// Stops a Speak and waits until it has returned; 1.
typedef int (*NvlShutUpFn)(NvlEngine* engine);
typedef int (*NvlGetParameterFn)(NvlEngine* engine, int type, void* value);
typedef int (*NvlSetParameterFn)(NvlEngine* engine, int type, void* value);
// Speaks the text to its end on the caller's thread: 1 spoken, 0 refused or cancelled.
typedef int (*NvlSpeakFn)(NvlEngine* engine, const char16_t* text, NvlSpeakCallback callback,
                          void* user);
// 1 while any engine speaks.
typedef int (*NvlSpeechInProgressFn)(void);
// Speaks one sentence of the text after skipping `skip` sentences; 1 when one was spoken.
typedef int (*NvlReadCommentFn)(NvlEngine* engine, const char16_t* text, int skip);
// The codec attenuation sent before every buffer; returns it.
typedef int16_t (*NvlSetGlobalVolumeFn)(int16_t volume);

// The export names, in the order the speech manager binds them.
#define NVL_EXPORT_NAMES                                                                          \
    "Init", "SetParameter", "GetParameter", "Speak", "Terminate", "ShutUp", "Speech_in_progress", \
        "nvl_setGlobalVolume", "przeczytaj_komentarz"
