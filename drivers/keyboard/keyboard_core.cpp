// The chord reader. Its accumulators are per call; only the press time, the digit mode and the
// stop count are kept between calls, atomically, since the shell reads keys from two threads.

#include <KeyCode.h>
#include <algorithm>
#include <atomic>
#include <cmath>

#include "drivers/keyboard/keyboard_core.h"
#include "platform/base/clock.h"
#include "platform/base/stop_signals.h"
#include "platform/audio/sound_cue.h"
#include "platform/board/board.h"
#include "platform/board/key_source.h"

namespace gorsen {
namespace {

constexpr uint32_t kCyclePauseMs = 2;   // between the two samples of a release/press cycle
constexpr int kSecondHalfLimit = 1000;  // cycles the second half of a cell may wait
constexpr int kSettleCycles = 10;       // a press seen as the limit runs out may settle this long
constexpr uint32_t kLongHoldMs = 400;   // a hold longer than this is "long" (200 polls of 2 ms)
// With every key up a read waits for a key to go down rather than sampling every cycle; it
// looks at its stop flag this often.
constexpr uint32_t kIdleLookMs = 50;
// A chord held this long is a stuck key, not a keystroke: the read gives up on it. The shell's
// longest meaningful hold is a few seconds.
constexpr uint32_t kMaxHoldMs = 60000;

std::atomic<int> g_pressTime{0};
std::atomic<bool> g_digitMode{false};
std::atomic<unsigned> g_stopCount{0};
// Device ms at which a read last gave up with every key up; a chord found down right after
// went down between two reads.
std::atomic<double> g_keysUpAt{-1e18};
constexpr double kFreshPressMs = 4;  // moved by stopKeyReads; a read in progress then ends

// A read's view of the keyboard's stop flag: raised once stopKeyReads is called after the read
// began, or once a person's stop signal (Ctrl-C) came during it: the program looks for that
// between reads, and a read of the full limit would keep it waiting seconds.
class StopFlag {
public:
    StopFlag() : m_start(g_stopCount.load()), m_signalled(platform::stopRequested()) {}
    bool raised() const {
        return g_stopCount.load() != m_start || (!m_signalled && platform::stopRequested());
    }

private:
    unsigned m_start;
    bool m_signalled;
};

bool twoHand(uint8_t chord) {
    return (chord & kLeftHand) && (chord & kRightHand);
}

KeySample sampleTwice(const KeyboardFamily& family, bool& stable) {
    KeySample first = family.readKeys();
    platform::sleep(kCyclePauseMs);
    KeySample second = family.readKeys();
    stable = first == second;
    return KeySample{static_cast<uint8_t>(first.chord | second.chord),
                     static_cast<uint16_t>(first.extras | second.extras)};
}

// While nothing is down: waits for a key to go down, at most the cycles left and kIdleLookMs,
// counting the cycles the wait took. False when none went down.
bool waitForPress(int cyclesLeft, int& count) {
    const uint32_t ms =
        std::min(kIdleLookMs, static_cast<uint32_t>(std::max(cyclesLeft, 1)) * kCyclePauseMs);
    const double start = platform::deviceElapsedMs();
    const bool down = platform::watchForKeyDown(ms);
    const double waited = platform::deviceElapsedMs() - start;
    // The loop counts one more cycle itself.
    count += std::max(0, static_cast<int>(waited / kCyclePauseMs) - (down ? 0 : 1));
    return down;
}

// When the keys took the state a sample has just shown: the board's time of the change, kept
// between the last sample that showed the state before and the one that showed it.
double changedBetween(double beforeSeenAt, double seenAt) {
    return std::min(std::max(platform::keysChangedAt(), beforeSeenAt), seenAt);
}

// Paces the hold polls to a fixed period on the device clock.
class Pacer {
public:
    explicit Pacer(uint32_t periodMs) : m_period(periodMs), m_next(platform::deviceElapsedMs()) {}
    void wait() {
        m_next += m_period;
        double left = m_next - platform::deviceElapsedMs();
        if (left > 0)
            platform::sleep(static_cast<uint32_t>(std::ceil(left)));
    }

private:
    uint32_t m_period;
    double m_next;
};

// Moves dots 1, 2, 3, 7 to 4, 5, 6, 8 (or back).
uint8_t leftToRight(uint8_t chord) {
    return static_cast<uint8_t>(((chord & kDot1) ? kDot4 : 0) | ((chord & kDot2) ? kDot5 : 0) |
                                ((chord & kDot3) ? kDot6 : 0) | ((chord & kDot7) ? kDot8 : 0));
}
uint8_t rightToLeft(uint8_t chord) {
    return static_cast<uint8_t>(((chord & kDot4) ? kDot1 : 0) | ((chord & kDot5) ? kDot2 : 0) |
                                ((chord & kDot6) ? kDot3 : 0) | ((chord & kDot8) ? kDot7 : 0));
}

uint8_t oneHandMapping(uint8_t chord, int mode, bool secondHalf) {
    if (mode == 1) {
        if (chord & (kDot4 | kDot5 | kDot6))
            return 0;
        if (secondHalf)
            return chord == kDot8 ? 0 : leftToRight(chord);
        return chord;
    }
    if (mode == 2) {
        if (chord & (kDot1 | kDot2 | kDot3))
            return 0;
        if (!secondHalf)
            return chord == kDot8 ? chord : rightToLeft(chord);
        return chord == kDot7 ? 0 : chord;
    }
    return chord;
}

}  // namespace

KeySample sampleFromLevels(const bool levels[12]) {
    KeySample s;
    for (int dot = 0; dot < 8; ++dot) {
        if (!levels[dot])
            s.chord |= kDotBits[dot];
    }
    for (int i = 0; i < 3; ++i) {
        if (!levels[8 + i])
            s.extras |= kLowActiveExtraKeys[i];
    }
    if (levels[11])
        s.extras |= kExtraKeyPower;
    return s;
}

void stopKeyReads() {
    ++g_stopCount;
}

int readChord(const KeyboardFamily& family, int limit, int mode) {
    const StopFlag stop;
    uint8_t all = 0;        // A
    uint16_t extras = 0;    // E
    uint16_t modifier = 0;  // M
    bool secondHalf = false, modifierPending = false;
    for (;;) {
        const int cycles = secondHalf ? kSecondHalfLimit : limit;
        // Release: everything up first, unless the previous read found the keys up a moment
        // ago: then what is down now is a new press, and skipping it would lose it.
        KeySample s = family.readKeys();
        bool stable = true;
        int count = 0;
        const bool freshPress = !secondHalf && s.held() &&
                                platform::deviceElapsedMs() - g_keysUpAt.load() <= kFreshPressMs;
        for (; s.held() && !freshPress && count < cycles && !stop.raised(); ++count)
            s = sampleTwice(family, stable);
        if ((s.held() && !freshPress) || stop.raised())
            return 0;
        // Press: a chord stable over two samples. One that went down in the last cycles is
        // read to its end: the next read would take it for a key held from before and skip it.
        double upSeenAt = freshPress ? g_keysUpAt.load() : platform::deviceElapsedMs();
        s = family.readKeys();
        bool pressing = false;
        for (count = 0;
             !s.held() && (count < cycles || (pressing && count < cycles + kSettleCycles)) &&
             !stop.raised();
             ++count) {
            if (!pressing && !waitForPress(cycles - count, count)) {
                upSeenAt = platform::deviceElapsedMs();
                continue;
            }
            s = sampleTwice(family, stable);
            pressing = s.held();
            if (!pressing)
                upSeenAt = platform::deviceElapsedMs();
            if (!stable)
                s = KeySample{};
        }
        if (!s.held() || stop.raised()) {
            if (!s.held() && !stop.raised())
                g_keysUpAt = platform::deviceElapsedMs();
            return 0;
        }
        // Hold: everything pressed until all keys are up, timed on the device clock from the
        // press to the release, each when the board says it happened: a host that runs late
        // makes fewer polls or sees a change late, never a shorter hold.
        uint8_t chord = s.chord;
        uint16_t chordExtras = s.extras;
        const double pressedAt = changedBetween(upSeenAt, platform::deviceElapsedMs());
        double heldSeenAt = platform::deviceElapsedMs();
        double heldFor = 0;
        Pacer pacer(family.holdPollMs);
        while (s.held()) {
            if (stop.raised() || platform::deviceElapsedMs() - pressedAt >= kMaxHoldMs)
                return 0;
            s = family.readKeys();
            const double seenAt = platform::deviceElapsedMs();
            if (s.held())
                heldSeenAt = seenAt;
            else
                heldFor = changedBetween(heldSeenAt, seenAt) - pressedAt;
            chord |= s.chord;
            chordExtras |= s.extras;
            pacer.wait();
        }
        // A close raises the stop before it shuts the inputs, and a shut input reads as a
        // release: a stop seen now means the keys were never let go.
        if (stop.raised())
            return 0;
        const auto heldMs = static_cast<uint32_t>(std::max(heldFor, 0.0));
        g_pressTime = static_cast<int>(heldMs);
        extras |= chordExtras;
        if (!twoHand(chord) && !chordExtras)
            chord = oneHandMapping(chord, mode, secondHalf);
        if (family.modifierChord) {
            if (chord == (kDot7 | kDot8) && heldMs > kLongHoldMs && mode != 0) {
                platform::playSound(u"\\Flashdisk\\Vondrel\\Sounds\\pyk.wav",
                                    platform::kSoundFileName);
                modifierPending = true;
                continue;
            }
            if (modifierPending) {
                // The modifier's rows give the bits of the three low-active extra keys.
                if (chord & (kDot1 | kDot4))
                    modifier |= kExtraKeyNext;
                if (chord & (kDot2 | kDot5))
                    modifier |= kExtraKeyPause;
                if (chord & (kDot3 | kDot6))
                    modifier |= kExtraKeyPrevious;
                modifierPending = false;
                continue;
            }
        }
        all |= chord;
        if (mode == 0 || extras || secondHalf || twoHand(all))
            break;
        if (all == kDot7 || all == kDot8) {
            if (!family.longLoneDot || heldMs <= kLongHoldMs)
                break;
            secondHalf = true;
            if (mode == 2)
                all = kDot7;
            continue;
        }
        secondHalf = true;
    }
    return static_cast<int16_t>(chordTable()[all] | extras | modifier);
}

int pressTime() {
    return g_pressTime;
}

int keyStatus(const KeyboardFamily& family) {
    KeySample s = family.readKeys();
    if (!s.held())
        return 0;
    return static_cast<int16_t>(chordTable()[s.chord] | s.extras);
}

int capitalise(int code) {
    if (code >= 'a' && code <= 'z')
        return code - 'a' + 'A';
    static const struct {
        int small, capital;
    } kPairs[] = {{0xE0, 0xC0},   {0xE2, 0xC2},   {0xE4, 0xC4},   {0xE8, 0xC8},   {0xE9, 0xC9},
                  {0xEB, 0xCB},   {0xEC, 0xCC},   {0xEF, 0xCF},   {0xF2, 0xD2},   {0xF3, 0xD3},
                  {0xF6, 0xD6},   {0xF9, 0xD9},   {0xFC, 0xDC},   {0x105, 0x104}, {0x107, 0x106},
                  {0x119, 0x118}, {0x142, 0x141}, {0x144, 0x143}, {0x15B, 0x15A}, {0x17A, 0x179},
                  {0x17C, 0x17B}};
    for (const auto& pair : kPairs) {
        if (pair.small == code)
            return pair.capital;
    }
    return code;
}

int readBraille(const KeyboardFamily& family, int limit, int mode) {
    int c = readChord(family, limit, mode);
    if (g_digitMode) {
        if (c >= 'a' && c <= 'i')
            c = c - 'a' + '1';
        else if (c == 'j')
            c = '0';
        if (c < '0' || c > '9')
            g_digitMode = false;
    }
    if (c == '$')
        c = capitalise(readChord(family, limit, mode));
    if (c == '#') {
        g_digitMode = true;
        return 0;
    }
    return c;
}

int readAudioKey(const KeyboardFamily& family, unsigned polls) {
    const StopFlag stop;
    // The second and third keys swap places against getc_klaw's bits.
    static const int kCodes[4] = {0, kExtraKeyNext, kExtraKeyPrevious, kExtraKeyPause};
    constexpr uint32_t kPollMs = 10;
    int previous = family.readAudioKeys();
    int key = 0;
    for (unsigned i = 0; i < polls && !key && !stop.raised(); ++i) {
        platform::sleep(kPollMs);
        int now = family.readAudioKeys();
        if (now && now == previous)
            key = now;
        previous = now;
    }
    if (!key)
        return 0;
    unsigned upInARow = 0;
    for (unsigned i = 0; i < polls && upInARow < 5 && !stop.raised(); ++i) {
        platform::sleep(kPollMs);
        upInARow = family.readAudioKeys() ? 0 : upInARow + 1;
    }
    return upInARow >= 5 && !stop.raised() ? kCodes[key] : 0;
}

}  // namespace gorsen
