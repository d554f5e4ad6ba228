// Waveform generation: units joined period by period with cross-fades whose count follows the
// speed and whose period follows the pitch; samples go to the audio output word by word.
#include <algorithm>
#include <cstring>
#include <limits>

#include "synth/engine/engine.h"

namespace nvl {
namespace {

// The unit set's layout, fixed by its five files (unit_data.h; tools/nvl_make_units.cpp makes
// them): 42 phonemes (0 is the pause), three parts for every ordered pair, and sample codes
// stored around a centre of 8.
constexpr int kPhonemeCount = 42;
constexpr int kMaxPhonemeCode = kPhonemeCount - 1;
constexpr int kPausePhoneme = 0;
constexpr int kPartsPerPair = 3;
constexpr int kCodeCentre = 8;
// A byte up to the pause mark stands for a phoneme in the pair reader; above it are marks.
constexpr int kLastPhonemeByte = kPauseMark;

// The rendering rules that go with a unit set of this layout; changing one changes how every
// unit set sounds:
// - an unvoiced unit's noise is read from a window moved this far for every period;
constexpr int kNoiseStep = 100;
// - a voiced period rises over its first tenth and falls over its last fifth;
constexpr int kEnvelopeParts = 10;
constexpr int kRiseParts = 1;
constexpr int kFallFromPart = 8;
// - from this scaled speed on, the join of a unit's first two parts is left out.
constexpr int kSpeedDroppingFirstJoin = 6;

constexpr int kWordEvent = 2;  // NvlSpeakCallback's event after each word

// The unit of `part` (0..2) of the transition from phoneme `left` to phoneme `right`.
int unitIndex(int left, int right, int part) {
    return (left * kPhonemeCount + right) * kPartsPerPair + part;
}

int16_t saturate(int value) {
    using Limits = std::numeric_limits<int16_t>;
    return static_cast<int16_t>(std::clamp<int>(value, Limits::min(), Limits::max()));
}

}  // namespace

int makeUnitPeriod(NvlEngine& engine, int first, int natural, int length, int amplitude,
                   int16_t* out) {
    engine.noiseOffset += kNoiseStep;
    if (natural - length < engine.noiseOffset)
        engine.noiseOffset = 0;
    const int L = std::min(length, kMaxPeriod);
    if (L <= 0)
        return 0;
    if (amplitude == 0) {
        std::fill(out, out + L, 0);
        return L;
    }
    const bool unvoiced = natural >= kUnvoicedLength;
    const int shaped = L < natural ? L : natural;  // the envelope spans what is stored
    const int16_t* codes = engine.units->codes.data();
    const int base = first + (unvoiced ? engine.noiseOffset : 0);
    constexpr int kFallGain = kEnvelopeParts / (kEnvelopeParts - kFallFromPart);
    for (int j = 0; j < shaped; ++j) {
        int e = amplitude;
        if (!unvoiced) {
            if (j <= kRiseParts * shaped / kEnvelopeParts)
                e = amplitude * kEnvelopeParts * j / shaped;
            else if (j > kFallFromPart * shaped / kEnvelopeParts)
                e = kFallGain * amplitude - kFallGain * amplitude * j / shaped;
        }
        out[j] = saturate((codes[base + j] - kCodeCentre) * e);
    }
    std::fill(out + shaped, out + L, 0);
    return L;
}

void appendSamples(NvlEngine& engine, const int16_t* samples, int count) {
    if (count <= 0 || engine.phraseCount + count > kPhraseSamples - 1)
        return;
    std::memcpy(engine.phrase.data() + engine.phraseCount, samples,
                static_cast<std::size_t>(count) * sizeof(int16_t));
    engine.phraseCount += count;
}

void crossFadeUnits(NvlEngine& engine, int firstA, int naturalA, int periodA, int firstB,
                    int naturalB, int periodB, int count, int amplitude) {
    int step = count > 0 ? (periodB - periodA) / count : 0;
    int n = makeUnitPeriod(engine, firstA, naturalA, periodA, amplitude, engine.work[0]);
    appendSamples(engine, engine.work[0], n);
    if (periodB >= kUnvoicedLength)
        step = 0;
    if (periodA >= kUnvoicedLength) {
        step = 0;
        periodA = periodB;
    }
    const int L = periodA + step;
    for (int m = 0; m < count; ++m) {
        int fadingOut = amplitude - amplitude * m / count;
        int fadingIn = amplitude * m / count;
        int a = makeUnitPeriod(engine, firstA, naturalA, L, fadingOut, engine.work[0]);
        int b = makeUnitPeriod(engine, firstB, naturalB, L, fadingIn, engine.work[1]);
        int length = std::min(a, b);
        if (length <= 0)
            continue;
        for (int i = 0; i < length; ++i)
            engine.work[2][i] = saturate(engine.work[0][i] + engine.work[1][i]);
        appendSamples(engine, engine.work[2], length);
    }
}

void joinUnits(NvlEngine& engine, int unitA, int unitB, int amplitude, int pitch, int speed) {
    const UnitData& u = *engine.units;
    // A raised pitch shortens a period, to half of its stored length at most.
    auto period = [&](int unit) { return std::max(u.period[unit] - pitch, u.period[unit] / 2); };
    int stored = u.crossFade[unitA];
    int count = stored > 0 ? std::max(stored - speed, 0) : 0;
    crossFadeUnits(engine, u.first[unitA], u.natural[unitA], period(unitA), u.first[unitB],
                   u.natural[unitB], period(unitB), count, amplitude);
}

int renderPhonemes(NvlEngine& engine, const std::uint8_t* ph, int length) {
    engine.phraseCount = 0;
    engine.noiseOffset = 0;
    int handedOver = 0;
    bool boundary = false;
    const Prosody& pr = engine.prosody;

    // Hands the samples made since the last hand-over to the device and reports the word.
    auto handOver = [&]() -> bool {
        engine.audio.waitWhilePending(engine.stop);
        const int position = engine.wordPositions[engine.wordIndex];
        notifyWindow(engine, kNvlMessageWord, static_cast<uintptr_t>(position));
        if (!engine.stop.load())
            engine.audio.write(engine.phrase.data() + handedOver, engine.phraseCount - handedOver,
                               engine.stop);
        handedOver = engine.phraseCount;
        int result = engine.callback ? engine.callback(kWordEvent, position, engine.user) : 1;
        engine.wordIndex = std::min(engine.wordIndex + 1, engine.wordCount);
        boundary = false;
        return result != 0;
    };

    int pos = 1;
    while (pos < length && ph[pos] > kMaxPhonemeCode)
        ++pos;
    if (pos >= length)
        return 1;
    int current = unitIndex(kPausePhoneme, ph[pos], 0);  // the first unit starts from a pause
    int values = pos - 1;
    while (pos < length && !engine.stop.load()) {
        const int amplitude = pr.amplitude[values], pitch = pr.pitch[values],
                  speed = pr.speed[values];
        // Parts 0 to 1 and 1 to 2 of the current pair; part 2 joins the next pair's part 0.
        if (speed < kSpeedDroppingFirstJoin)
            joinUnits(engine, current, current + 1, amplitude, pitch, speed);
        joinUnits(engine, current + 1, current + 2, amplitude, pitch, speed);
        if (boundary && !handOver())
            return 0;
        // The next pair of phonemes; marks between them are stepped over, '+' noting a boundary.
        int f;
        if (ph[pos + 1] <= kLastPhonemeByte) {
            f = ph[pos + 1];
            pos += 1;
        } else {
            boundary = boundary || ph[pos + 1] == kWordMark;
            f = ph[pos + 2];
            pos += 2;
        }
        int g;
        if (ph[pos + 1] <= kLastPhonemeByte) {
            g = ph[pos + 1];
        } else {
            boundary = boundary || ph[pos + 1] == kWordMark;
            g = ph[pos + 2];
            pos += 1;
        }
        if (f > kMaxPhonemeCode)
            f = kPausePhoneme;
        if (g > kMaxPhonemeCode)
            g = kPausePhoneme;
        values = std::min(pos, length);
        const int next = unitIndex(f, g, 0);
        if (pos < length)
            joinUnits(engine, current + 2, next, pr.amplitude[values], pr.pitch[values],
                      pr.speed[values]);
        current = next;
    }
    engine.audio.waitWhilePending(engine.stop);
    return 1;
}

}  // namespace nvl
