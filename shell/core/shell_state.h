// Application kit: the shell's applications may include this header.
// The shell's one state object: bound libraries, parameters, key map and language texts.
// Each facility keeps its own type in its own header; this only gathers them.
#pragma once

#include "shell/core/application_state.h"
#include "shell/core/background_threads.h"
#include "shell/core/book_state.h"
#include "shell/core/braille_state.h"
#include "shell/core/bound_function_table.h"
#include "shell/core/clock_state.h"
#include "shell/core/global_key_state.h"
#include "shell/core/key_map.h"
#include "shell/core/key_state.h"
#include "shell/core/menu_files.h"
#include "shell/core/message_cache.h"
#include "shell/core/music_state.h"
#include "shell/core/neighbour_services.h"
#include "shell/core/parameters.h"
#include "shell/core/places.h"
#include "shell/core/power_monitor.h"
#include "shell/core/power_state.h"
#include "shell/core/prompt_state.h"
#include "shell/core/speech_state.h"
#include "shell/core/spoken_texts.h"
#include "shell/core/tone_output.h"

namespace shell {

// Static for the whole run, zero at program start, as the device keeps it. Written by the main
// thread during start-up and power-off; read by every thread in between.
struct ShellState {
    BoundFunctionTable boundFunctions;  // written by the binders at start-up and power-off
    BookState book;                     // the book player's callbacks and the reader
    KeyMap keyMap;                      // rebuilt by loadKeyMap; read by the main thread only
    KeyState keys;                      // idle and sleep counting, letter modes; main thread
    MenuTexts menuTexts;                // loadMenuFiles at start-up, freeMenuFiles at power-off
    MessageCache messageCache;          // emptied when the book library is bound
    NeighbourServices neighbours;       // null until each neighbour registers
    Parameters parameters;              // the user's settings (parameter_files.h)
    PlaceState places;                  // saved places (places.h); main thread only
    PromptState prompts;                // pending key, interruption; main thread only
    SpokenTexts spokenTexts;            // message line, speech buffer; main thread only
    SpeechState speech;                 // streams, voices, language folders (speech_start.h)
    // Started and stopped by the main thread; its flags and key slot are shared with them.
    BackgroundThreads backgroundThreads;
    GlobalKeyState globalKeys;        // mute, angle unit, Braille grade, Bluetooth session
    ClockState clock;                 // the clock chip's fields, refreshed by the power monitor
    PowerState power;                 // battery readings and the suspend flags
    PowerMonitor powerMonitor;        // started by start-up and after a wake, stopped before both
    ApplicationState applications;    // the tools menu's item, the format's flag
    ToneState tone;                   // the tone table and output; one player at a time
    MusicState music;                 // the Braille music reading's tempo, measure and keys
    BrailleTranslationState braille;  // typing's translation state; main thread only
};

ShellState& shellState();

}  // namespace shell
