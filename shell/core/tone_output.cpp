// The tone table, the note's samples and the two-buffer tone output.

#include "shell/core/tone_output.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/clock.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"

namespace shell {

namespace {

// Synthesises notes and plays them through two alternating wave-out buffers held in ShellState.
// The table of single periods must be built and the device opened before a note can sound;
// playTone then repeats one period over the note's length, queues it and waits, reading keys if
// asked, until only a short tail is left. endTick, the expected end of the last queued note, links
// the calls: a queued note is timed from it and closing waits by it. A key drops whatever is
// queued and moves endTick to the present.
constexpr uint32_t kRate = 44100;
constexpr uint32_t kBytesPerSecond = 2 * kRate;
constexpr int kBaseCount = 12;
// One octave from C3, in Hz; the octaves above double them.
constexpr double kBaseHz[kBaseCount] = {130.8,  138.578, 146.85, 155.58, 164.87, 174.6,
                                        184.99, 195.95,  207.6,  220.0,  233.08, 246.95};
// How long past endTick closeToneOutput lets a buffer stay unfinished before it resets the device.
constexpr uint32_t kCloseMarginMs = 200;
constexpr int32_t kToneQueueAheadMs =
    2 * kTonePollMs;  // a device that never reports done is reset after this

ToneOutput& output() {
    return shellState().tone.output;
}

// A prepared header that was never written is not marked done either, so written keeps a fresh
// buffer from looking busy.
bool isBusy(const ToneOutput& out, int buffer) {
    return out.written[buffer] && !platform::waveHeaderDone(out.headers[buffer]);
}

// One key poll of kTonePollMs: the key read, or 0 after waiting without reading.
int pollOnce(int pollKeys) {
    if (pollKeys && shellState().boundFunctions.keyboard.getc_klaw != nullptr)
        return readKeyNow(kTonePollMs);
    platform::sleep(kTonePollMs);
    return 0;
}

// The signed difference stays right when the tick counter wraps: tick 5 seen at 0xFFFFFFFB gives
// 10. A past tick gives a negative number.
int32_t msUntil(uint32_t tick) {
    return static_cast<int32_t>(tick - platform::tickCount());
}

int cutShort(ToneOutput& out, int key) {
    platform::resetWaveOut(out.device);
    // Nothing is left to sound, so the next note must be timed from now and not from the end of
    // the dropped one.
    out.endTick = platform::tickCount();
    return key;
}

void freeOutput(ToneOutput& out) {
    for (int i = 0; i < 2; ++i) {
        // Headers are unprepared while the device and the buffer still exist. The flag test lets
        // this run after a half-finished open too.
        if (out.device != nullptr && (out.headers[i].flags & platform::kWaveHeaderPrepared))
            platform::unprepareWaveOutHeader(out.device, &out.headers[i]);
        out.headers[i] = platform::WaveHeader{};
        out.buffers[i].reset();
        out.written[i] = false;
    }
    if (out.device != nullptr)
        platform::closeWaveOut(out.device);
    out.device = nullptr;
    out.next = 0;
}

}  // namespace

void fillToneTable(ToneTable& table) {
    for (int n = 0; n < kToneNotes; ++n) {
        const double multiplier = n < 12 ? 1 : n < 24 ? 2 : 4;
        const double hz = kBaseHz[n % kBaseCount] * multiplier;
        ToneNote& note = table.notes[n];
        // Whole samples only: note 0 is 44100 / 130.8, cut to 337, and note 35 is 44100 / 987.8,
        // cut to 44.
        note.length = std::min(static_cast<int32_t>(kRate / hz), kTonePeriodCapacity - 1);
        for (int x = 0; x < note.length; ++x)
            note.sample[x] =
                static_cast<int16_t>(std::trunc(30000.0 * std::sin(x * 2.0 * M_PI / note.length)));
    }
}

// At 88200 bytes a second 500 ms take 44100 bytes, or 66150 when dotted. The longest note playTone
// accepts, 3000 ms dotted, takes 396900 and fits kToneBufferBytes.
uint32_t toneBytes(int ms, int dotted) {
    uint32_t bytes = kBytesPerSecond * static_cast<uint32_t>(ms) / 1000;
    if (dotted)
        bytes += bytes / 2;
    return bytes;
}

// The table must be filled first, as the period's length is a divisor here. The envelope changes
// only at period boundaries. With 32 whole periods the first is halved, the next 30 are at full
// amplitude, the last is at a third, and samples left over after it are at a fifteenth.
void fillToneSamples(const ToneTable& table, int note, uint32_t bytes, int16_t* samples) {
    // A rest borrows note 0's period for its length only; the gain of 0 silences it.
    const ToneNote& period = table.notes[note == kToneRest ? 0 : note];
    const int gain = note == kToneRest ? 0 : 1;
    const int32_t length = period.length;
    const int32_t periods = static_cast<int32_t>(bytes / (2 * length));
    int32_t remaining = periods;
    int32_t divisor = 2;
    int32_t p = 0;
    const uint32_t count = bytes / 2;
    for (uint32_t i = 0; i < count; ++i) {
        if (p == length) {
            if (remaining > periods / 16)
                divisor = std::max(divisor - 1, 1);
            else
                divisor += 2;
            if (remaining < 2)
                divisor += 10;
            --remaining;
            p = 0;
        }
        samples[i] = static_cast<int16_t>(period.sample[p] * gain / divisor);
        ++p;
    }
}

void buildToneTable() {
    fillToneTable(shellState().tone.table);
}

int openToneOutput() {
    ToneOutput& out = output();
    if (out.device != nullptr)
        return 1;
    const platform::WaveFormat format = platform::WaveFormat::pcm(kRate, 1, 16);
    const uint32_t opened =
        platform::openWaveOut(&out.device, platform::kWaveMapper, &format, nullptr, 0);
    if (opened != platform::kWaveOk) {
        out.device = nullptr;
        logError(__FILE_NAME__, __LINE__, "tone output: open failed (%u)", opened);
        return 0;
    }
    for (int i = 0; i < 2; ++i) {
        out.buffers[i].reset(new char[kToneBufferBytes]());
        out.headers[i].data = out.buffers[i].get();
        out.headers[i].length = kToneBufferBytes;
        const uint32_t prepared = platform::prepareWaveOutHeader(out.device, &out.headers[i]);
        if (prepared != platform::kWaveOk) {
            logError(__FILE_NAME__, __LINE__, "tone output: prepare failed (%u)", prepared);
            freeOutput(out);
            return 0;
        }
    }
    // -1, the default, is full volume on both channels.
    const uint32_t volume = static_cast<uint32_t>(shellState().parameters.gamesVolume);
    const uint32_t set = platform::setWaveOutVolume(out.device, volume);
    if (set != platform::kWaveOk) {
        logError(__FILE_NAME__, __LINE__, "tone output: volume failed (%u)", set);
        freeOutput(out);
        return 0;
    }
    out.endTick = platform::tickCount();
    return 1;
}

void closeToneOutput() {
    ToneOutput& out = output();
    if (out.device == nullptr)
        return;
    const uint32_t limit = out.endTick + kCloseMarginMs;
    while ((isBusy(out, 0) || isBusy(out, 1)) && msUntil(limit) > 0)
        platform::sleep(1);
    // A header still queued cannot be unprepared, so a device that overran the margin is reset
    // first.
    if (isBusy(out, 0) || isBusy(out, 1))
        platform::resetWaveOut(out.device);
    freeOutput(out);
}

int playTone(int note, int ms, int dotted, int pollKeys) {
    if (const ToneListener listener = shellState().tone.listener)
        listener(note, ms, dotted);
    if (note < 0 || note > kToneRest || ms < 0 || ms > kToneMaxMs)
        return 0;
    ToneOutput& out = output();
    if (out.device == nullptr)
        return 0;
    const int k = out.next;
    // Only a caller faster than its notes finds this buffer still queued.
    while (isBusy(out, k))
        if (const int key = pollOnce(pollKeys))
            return cutShort(out, key);
    const uint32_t bytes = toneBytes(ms, dotted);
    if (bytes == 0)
        return 0;
    platform::WaveHeader& header = out.headers[k];
    fillToneSamples(shellState().tone.table, note, bytes,
                    reinterpret_cast<int16_t*>(out.buffers[k].get()));
    header.length = bytes;
    // Tested before the write: behind a note that still sounds this one starts at endTick,
    // otherwise it starts now.
    const bool queuedBehind = isBusy(out, 1 - k) && msUntil(out.endTick) > 0;
    const uint32_t written = platform::writeWaveOut(out.device, &header);
    if (written != platform::kWaveOk) {
        logError(__FILE_NAME__, __LINE__, "tone output: write failed (%u)", written);
        return 0;
    }
    out.written[k] = true;
    out.next = 1 - k;
    const uint32_t start = queuedBehind ? out.endTick : platform::tickCount();
    out.endTick = start + static_cast<uint32_t>(uint64_t{bytes} * 1000 / kBytesPerSecond);
    // Return with less than a poll left, so the next note is queued before this one ends; a
    // second poll's margin, as a poll's wait may overrun on a busy host.
    while (msUntil(out.endTick) >= kToneQueueAheadMs && isBusy(out, k))
        if (const int key = pollOnce(pollKeys))
            return cutShort(out, key);
    return 0;
}

}  // namespace shell
