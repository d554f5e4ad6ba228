// One engine of the built-in voice: its audio output, parameters, flags and the synthesis state
// of the Speak in progress. Every engine is independent; unit data are read-only.
#pragma once

#include <Nivla.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "synth/engine/audio_output.h"
#include "synth/engine/speak_gate.h"
#include "synth/engine/unit_data.h"
#include "synth/front/front_end.h"
#include "synth/front/phrase_reader.h"

namespace nvl {

constexpr int kPhraseSamples = 560000;
constexpr int kMaxPeriod = 2000;
constexpr int kMaxWords = 511;

// Per-position prosody of one phrase: amplitude, pitch offset and speed.
struct Prosody {
    int16_t amplitude[kPhonemeBuffer] = {};
    int16_t pitch[kPhonemeBuffer] = {};
    int16_t speed[kPhonemeBuffer] = {};
};

// Scaled parameters of the current phrase: v 0..20, s and p -10..10.
struct Scaled {
    int v = 0, s = 0, p = 0;
};
Scaled scaleParameters(int volume, int speed, int pitch);

}  // namespace nvl

struct NvlEngine {
    uint32_t window = 0;
    nvl::AudioOutput audio;
    // Written by SetParameter on any thread, read once by each Speak.
    std::atomic<int32_t> volume{0};
    std::atomic<int16_t> speed{50};
    std::atomic<int16_t> pitch{50};

    // Set by ShutUp, Terminate and the process end (each resets the audio after it, which wakes
    // the speaking thread's waits); cleared by the next Speak.
    std::atomic<int16_t> stop{0};
    nvl::SpeakGate gate;  // the busy flag
    std::atomic<std::thread::id> speakingThread{};
    NvlSpeakCallback callback = nullptr;
    void* user = nullptr;

    std::shared_ptr<const nvl::UnitData> units;

    // State of the Speak in progress (one text at a time per engine).
    char text[nvl::kTextBuffer] = {};
    nvl::PhraseReader reader;
    int textLength = 0;
    int wordPositions[nvl::kMaxWords + 1] = {};
    int wordCount = 0;
    int wordIndex = 0;  // the next word event's entry, one counter for the whole Speak
    nvl::Scaled scaled;
    nvl::Prosody prosody;
    std::vector<int16_t> phrase = std::vector<int16_t>(nvl::kPhraseSamples);
    int phraseCount = 0;
    int noiseOffset = 0;
    int16_t work[3][nvl::kMaxPeriod] = {};
};

namespace nvl {

// Renders and plays one phrase (phonemes up to index length); 0 when a word event returned 0.
int renderPhonemes(NvlEngine& engine, const std::uint8_t* phonemes, int length);
// The generators, exposed for tests of their edge cases.
int makeUnitPeriod(NvlEngine& engine, int first, int natural, int length, int amplitude,
                   int16_t* out);
void crossFadeUnits(NvlEngine& engine, int firstA, int naturalA, int periodA, int firstB,
                    int naturalB, int periodB, int count, int amplitude);
void joinUnits(NvlEngine& engine, int unitA, int unitB, int amplitude, int pitch, int speed);
void appendSamples(NvlEngine& engine, const int16_t* samples, int count);

// Word stress and phrase intonation over the prosody arrays.
void applyClitics(NvlEngine& engine, const char* phrase, const std::uint8_t* phonemes, int length);
void placeStress(NvlEngine& engine, const std::uint8_t* phonemes, int end, bool stopAtBoundary);
void applyPhraseIntonation(NvlEngine& engine, const std::uint8_t* phonemes, int length, char stop);

// The sentence driver over engine.text: 0 when the text was used up or stopped.
int synthesizeText(NvlEngine& engine);
// Builds the tables the front end and the prosody make on first use, so that whatever is built
// after this call is destroyed before them at exit.
void prepareTables();

// Sends a window message when the engine has a window.
void notifyWindow(const NvlEngine& engine, uint32_t message, uintptr_t wParam);

}  // namespace nvl
