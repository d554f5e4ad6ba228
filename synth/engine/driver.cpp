// The sentence driver: the text phrase by phrase through the front end, prosody and rendering,
// with silence after punctuation.
#include <algorithm>
#include <cstring>

#include "platform/base/window_messages.h"
#include "synth/engine/engine.h"

namespace nvl {
namespace {

constexpr int kPauseBlock = 100;      // samples of one silence block after punctuation
constexpr int kClosingSilence = 500;  // samples that end every text

int clamp(int value, int low, int high) {
    return std::max(low, std::min(high, value));
}

void recordWordPositions(NvlEngine& engine) {
    engine.wordCount = 0;
    for (int i = 0; i < engine.textLength && engine.wordCount < kMaxWords; ++i) {
        if (engine.text[i] != ' ' && (i == 0 || engine.text[i - 1] == ' '))
            engine.wordPositions[engine.wordCount++] = i;
    }
    engine.wordPositions[engine.wordCount] = engine.textLength;
    engine.wordIndex = 0;
}

void writeSilence(NvlEngine& engine, int samples) {
    static const int16_t zeros[kClosingSilence] = {};
    engine.audio.write(zeros, std::min(samples, kClosingSilence), engine.stop);
}

void waitWhilePending(NvlEngine& engine) {
    engine.audio.waitWhilePending(engine.stop);
}

void pauseAfter(NvlEngine& engine, char stop) {
    int n = 0;
    if (stop == '.' || stop == '?' || stop == ':' || stop == ';')
        n = 10 - engine.scaled.s;
    else if (stop == ',')
        n = 8 - engine.scaled.s;
    if (n <= 0 || engine.stop.load())
        return;
    waitWhilePending(engine);
    for (int i = 0; i < n - 1 && !engine.stop.load(); ++i) {
        writeSilence(engine, kPauseBlock);
        waitWhilePending(engine);
    }
}

}  // namespace

Scaled scaleParameters(int volume, int speed, int pitch) {
    Scaled scaled;
    scaled.v = clamp(volume * 20 / 100, 0, 20);
    scaled.s = clamp((speed * 20 - 1000) / 100, -10, 10);
    scaled.p = clamp((pitch * 20 - 1000) / 100, -10, 10);
    return scaled;
}

void notifyWindow(const NvlEngine& engine, uint32_t message, uintptr_t wParam) {
    if (engine.window)
        platform::postWindowMessage(engine.window, message, wParam, 0);
}

int synthesizeText(NvlEngine& engine) {
    engine.textLength = static_cast<int>(std::strlen(engine.text));
    recordWordPositions(engine);
    // The speed, pitch and volume of this Speak, read once.
    const int volume = engine.volume.load(), speed = engine.speed.load(),
              pitch = engine.pitch.load();

    PhraseReader& reader = engine.reader;
    reader.startConverted(engine.text);

    std::uint8_t phonemes[kPhonemeBuffer];
    Phrase phrase;
    while (!engine.stop.load()) {
        engine.scaled = scaleParameters(volume, speed, pitch);
        waitWhilePending(engine);
        if (!reader.next(&phrase))
            break;  // no token left: the text is used up
        std::memset(phonemes, 0, sizeof phonemes);
        const int length =
            phrase.length > 0 ? lettersToPhonemes(phrase.words, phrase.stop, phonemes) : -1;
        if (length < 0)
            continue;  // a phrase that cannot be said is skipped, the rest is spoken
        for (int k = 0; k <= length; ++k) {
            engine.prosody.amplitude[k] = static_cast<int16_t>(engine.scaled.v);
            engine.prosody.pitch[k] = static_cast<int16_t>(3 * engine.scaled.p - 2);
            engine.prosody.speed[k] = static_cast<int16_t>(engine.scaled.s);
        }
        applyClitics(engine, phrase.words, phonemes, length);
        applyPhraseIntonation(engine, phonemes, length, phrase.stop);
        renderPhonemes(engine, phonemes, length);
        pauseAfter(engine, phrase.stop);
    }
    engine.audio.waitUntilAllFree(engine.stop);
    // The closing silence is written even after a stop, so the device ends on zeros.
    const int16_t stopped = engine.stop.exchange(0);
    writeSilence(engine, kClosingSilence);
    engine.stop.fetch_or(stopped);  // a ShutUp during this write still counts
    return 0;
}

}  // namespace nvl
