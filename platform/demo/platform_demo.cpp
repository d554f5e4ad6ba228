// platform-demo: drives the platform as a module would (tones through wave-out, reset, pause,
// sound cues, a recording from wave-in, a timing run, a safe save). The devices are the platform's.

#include <VStrings>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "platform/base/options.h"
#include "platform/audio/sound_cue.h"
#include "platform/audio/wav_file.h"
#include "platform/audio/wave_in.h"
#include "platform/audio/wave_out.h"

namespace {

using namespace platform;

// A command that ran but failed its device, file or order check ends with 1. A command line that
// cannot be run ends with 2, through badUsage.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// Just under half of the 16-bit range (32767), so the rounded sine values in Tone fit in int16_t
// without clipping.
constexpr double kAmplitude = 16000;
constexpr double kPi = 3.14159265358979323846;
constexpr const char16_t* kSoundsFolder = u"\\FlashDisk\\Vondrel\\Sounds\\";
constexpr uint64_t kMaxToneBytes = uint64_t{256} << 20;  // a tone is made whole in memory

// One set of values serves all commands, and each command reads just the fields it needs. The
// defaults are repeated in the help texts of addOwnOptions, so change both together. An empty
// `out` means that --out was not given.
struct Settings {
    uint32_t rate = 22050;
    double frequency = 440;
    uint32_t ms = 1000;
    uint32_t buffers = 8;
    uint32_t after = 3;
    uint32_t pauseMs = 500;
    bool async = false;
    bool timing = false;
    std::string out;
};

// Printed directly before Options::usage(), so the text has to end with the "options:" heading.
const char kCommands[] =
    "usage: platform-demo [options] COMMAND\n"
    "commands:\n"
    "  tone --rate R --freq F --ms M --buffers B      a sine in B buffers, each done reported\n"
    "  reset --rate R --ms M --buffers B --after K    reset once K buffers are done\n"
    "  pause --rate R --ms M --buffers B --pause-ms P pause for P ms right after writing\n"
    "  cue [--async] NAME                             play \\FlashDisk\\Vondrel\\Sounds\\NAME\n"
    "  record --rate R --ms M --out DEVICE-PATH       record from wave-in device 0 to a WAV\n"
    "  save DEVICE-PATH TEXT                          replace a file with TEXT by a safe save\n"
    "  --timing                                       one hour of 22050 Hz mono, timed\n"
    "options:\n";

// The done callbacks in arrival order, taken by the main thread.
class DoneLog {
public:
    // The device calls this with the DoneLog pointer that was given at the open, so the log must
    // stay at its address until the device is closed. Other messages are dropped before `param` is
    // read, since it is taken as a header for a done message alone.
    static void callback(WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t param,
                         uintptr_t) {
        if (message != kWaveOutDone)
            return;
        auto* self = reinterpret_cast<DoneLog*>(instance);
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_order.push_back(reinterpret_cast<WaveHeader*>(param)->user);
        }
        // Notified after the lock is released, so the woken main thread does not run straight into
        // a held mutex.
        self->m_changed.notify_all();
    }

    // Waits until more than `seen` buffers are done; returns the order so far.
    std::vector<uintptr_t> waitBeyond(std::size_t seen) {
        // There is no time-out: the caller must still have more than `seen` buffers finished or
        // queued, or this waits for good. The order is returned as a copy made under the lock, so
        // the caller can walk it while the device thread appends.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_order.size() > seen; });
        return m_order;
    }
    std::size_t count() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_order.size();
    }
    // How many came back as the k-th done for k = 1, 2, ...: a break in order stops the count.
    std::size_t inOrder() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::size_t n = 0;
        // Tone numbers its headers from 1, so entry n must hold n + 1. An arrival order of 1, 2,
        // 4, 3 gives 2: the 4 breaks the run and what follows is not looked at.
        while (n < m_order.size() && m_order[n] == n + 1)
            ++n;
        return n;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<uintptr_t> m_order;  // header user numbers; written by the device thread
};

// A sine tone of `ms` split into `count` buffers of whole samples (the last takes any rest).
struct Tone {
    std::vector<int16_t> samples;
    std::vector<WaveHeader> headers;

    Tone(const Settings& s, uint32_t count) {
        // Widened before the multiplication: 22050 Hz for 1,000,000 ms is 22,050,000,000, too much
        // for 32 bits, although the tone itself is just 22,050,000 samples. toneBytes does the
        // same sum and must stay in step with it.
        std::size_t n = static_cast<std::size_t>(uint64_t{s.rate} * s.ms / 1000);
        samples.resize(n);
        // The phase comes from the index in the whole tone, not in a buffer, so the sine runs on
        // unbroken where one buffer ends and the next begins.
        for (std::size_t i = 0; i < n; ++i)
            samples[i] = static_cast<int16_t>(
                std::lround(kAmplitude * std::sin(2 * kPi * s.frequency * i / s.rate)));
        // `count` must not be 0; the --buffers option has a lower limit of 1. With 22050 samples
        // in 8 buffers, `per` is 2756 and the last buffer takes 22050 - 7 * 2756 = 2758. With more
        // buffers than samples `per` is 0: all but the last are empty and the last holds the whole
        // tone.
        std::size_t per = n / count;
        headers.resize(count);
        for (uint32_t k = 0; k < count; ++k) {
            std::size_t first = k * per, length = k + 1 == count ? n - first : per;
            // The headers point into `samples`, so that vector must not be resized from here on.
            headers[k].data = reinterpret_cast<char*>(samples.data() + first);
            headers[k].length = static_cast<uint32_t>(length * sizeof(int16_t));
            // Numbered from 1, as DoneLog::inOrder expects and as "done k" prints it.
            headers[k].user = k + 1;
        }
    }
    std::size_t bytes() const { return samples.size() * sizeof(int16_t); }
};

// An open wave-out device with a tone queued on it.
class TonePlayer {
public:
    // The tone and the done log are members set up before the device is opened, so a callback
    // finds a complete log from the first moment. The format has to match what Tone makes: one
    // channel of 16-bit samples. A failed open is kept in m_result, and callers must ask opened()
    // before using the player.
    TonePlayer(const Settings& s, const char* command) : m_tone(s, s.buffers), m_command(command) {
        WaveFormat format = WaveFormat::pcm(s.rate, 1, 16);
        m_result = openWaveOut(&m_device, kWaveMapper, &format, DoneLog::callback,
                               reinterpret_cast<uintptr_t>(&m_done));
        if (m_result != kWaveOk)
            std::fprintf(stderr, "%s: cannot open wave-out (result %u)\n", command, m_result);
    }
    ~TonePlayer() {
        // After a failed open there is no device to reset or close, and no header has been
        // prepared.
        if (m_result != kWaveOk)
            return;
        // Also reached after a write that failed half-way or an early return, with some buffers
        // perhaps still queued. The order is reset, unprepare, close; the samples, headers and
        // done log are members and go after this body, so they outlive the device's use of them.
        if (m_done.count() < m_tone.headers.size())
            resetWaveOut(m_device);  // anything still queued comes back before the close
        for (WaveHeader& h : m_tone.headers)
            unprepareWaveOutHeader(m_device, &h);
        closeWaveOut(m_device);
    }
    // The device holds addresses of the headers and of the done log, which a copy would not share.
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    bool opened() const { return m_result == kWaveOk; }
    // Stops at the first header that is refused. Those written before it stay queued, and the
    // destructor's reset takes them back.
    bool writeAll() {
        for (WaveHeader& h : m_tone.headers) {
            uint32_t result = prepareWaveOutHeader(m_device, &h);
            if (result == kWaveOk)
                result = writeWaveOut(m_device, &h);
            if (result != kWaveOk) {
                std::fprintf(stderr, "%s: write failed (result %u)\n", m_command, result);
                return false;
            }
        }
        return true;
    }
    // Waits for every buffer, printing "done k" as each comes back when `print` is set.
    void waitAll(bool print) {
        // One wake-up may bring several buffers, so the inner loop catches up with the whole order
        // before the next wait. Call this after writeAll has succeeded: a buffer that was not
        // queued would never come back and the wait would not end.
        std::size_t seen = 0;
        while (seen < m_tone.headers.size()) {
            std::vector<uintptr_t> order = m_done.waitBeyond(seen);
            for (; seen < order.size(); ++seen) {
                if (print)
                    std::printf("done %zu\n", static_cast<std::size_t>(order[seen]));
            }
        }
    }
    WaveOutHandle device() const { return m_device; }
    DoneLog& done() { return m_done; }
    const Tone& tone() const { return m_tone; }

private:
    Tone m_tone;
    DoneLog m_done;
    const char* m_command;
    WaveOutHandle m_device = nullptr;
    uint32_t m_result = kWaveOk;
};

// The exit status depends on the order alone: with 8 buffers the run succeeds when they came back
// as 1 to 8. Call it after waitAll, or buffers still playing count as missing.
int summary(const char* command, TonePlayer& player) {
    std::size_t count = player.tone().headers.size(), inOrder = player.done().inOrder();
    std::printf("%s: %zu buffers, %zu done in order, %zu bytes\n", command, count, inOrder,
                player.tone().bytes());
    return inOrder == count ? 0 : kExitFailure;
}

int runTone(const Settings& s) {
    TonePlayer player(s, "tone");
    if (!player.opened() || !player.writeAll())
        return kExitFailure;
    player.waitAll(true);
    return summary("tone", player);
}

int runReset(const Settings& s) {
    TonePlayer player(s, "reset");
    if (!player.opened() || !player.writeAll())
        return kExitFailure;
    std::size_t seen = 0;
    // Several buffers may finish during one wait, so `seen` can pass `after`. With --after 0 the
    // loop is skipped and the reset follows the writing directly. main has checked that `after` is
    // below `buffers`, without which the wait might not end.
    while (seen < s.after)
        seen = player.done().waitBeyond(seen).size();
    // Counted again right before the reset, as more buffers may have finished since the wait. With
    // 8 buffers and 3 done here, a reset that hands back the rest before it returns gives 5.
    std::size_t before = player.done().count();
    resetWaveOut(player.device());
    std::size_t returned = player.done().count() - before;
    std::size_t inOrder = player.done().inOrder();
    std::printf("reset: %zu returned at once, %zu done in order\n", returned, inOrder);
    // Buffers handed back by the reset must keep the writing order too, or the command fails.
    return inOrder == s.buffers ? 0 : kExitFailure;
}

int runPause(const Settings& s) {
    TonePlayer player(s, "pause");
    if (!player.opened() || !player.writeAll())
        return kExitFailure;
    // The buffers are already queued, so playing may have begun before the pause takes hold. The
    // summary then checks that none was lost or changed places over the pause and restart.
    pauseWaveOut(player.device());
    platform::sleep(s.pauseMs);
    restartWaveOut(player.device());
    player.waitAll(false);
    return summary("pause", player);
}

int runCue(const std::string& name, const Settings& s) {
    std::u16string path = std::u16string(kSoundsFolder) + utf8ToUtf16(name);
    int result = playSound(path.c_str(), kSoundFileName | (s.async ? kSoundAsync : 0));
    std::printf("cue: %s %d\n", name.c_str(), result);
    // playSound reports success as nonzero while a process does so with 0, hence the turn.
    return result ? 0 : kExitFailure;
}

// Saves as an application saves the user's file; a failure prints the device's error code.
int runSave(const std::string& path, const std::string& text) {
    // The error code is read before anything else is called, so that it is still the one the
    // failed save left.
    if (!replaceFile(utf8ToUtf16(path).c_str(), text)) {
        std::printf("save: failed, error %u\n", lastError());
        return kExitFailure;
    }
    std::printf("save: %zu bytes\n", text.size());
    return 0;
}

// Records as the device's recorder does: two buffers taken in turn by polling their done flags.
class Recording {
public:
    explicit Recording(const Settings& s) : m_format(WaveFormat::pcm(s.rate, 1, 16)) {
        // Cut down to whole sample frames, so that the WAV data does not end inside a sample. At
        // 22050 Hz (44100 bytes a second) 333 ms gives 14685 bytes, which becomes 14684.
        m_wanted = static_cast<std::size_t>(uint64_t{m_format.averageBytesPerSecond} * s.ms / 1000);
        m_wanted -= m_wanted % m_format.blockAlign;
        // The buffers are cut to whole frames as well: at 11025 Hz half a second is 11025 bytes,
        // so each buffer gets 11024.
        std::size_t half = m_format.averageBytesPerSecond / 2;  // half a second each
        for (auto& b : m_storage)
            b.resize(half - half % m_format.blockAlign);
    }

    ~Recording() {
        if (m_device)
            closeWaveIn(m_device);  // opened but never run
    }
    Recording(const Recording&) = delete;
    Recording& operator=(const Recording&) = delete;

    uint32_t open() { return openWaveIn(&m_device, 0, &m_format, nullptr, 0); }

    // Appends the first wanted bytes to `file`; false when a write fails.
    bool run(File& file) {
        // Both buffers are queued before the start, so one can fill while the other is being
        // written to the file.
        for (int i = 0; i < 2; ++i) {
            m_headers[i].data = m_storage[i].data();
            m_headers[i].length = static_cast<uint32_t>(m_storage[i].size());
            prepareWaveInHeader(m_device, &m_headers[i]);
            addWaveInBuffer(m_device, &m_headers[i]);
        }
        startWaveIn(m_device);
        bool ok = true;
        // `next` goes 0, 1, 0, ..., the order in which the buffers were queued, which keeps the
        // file in recording order. For 1200 ms at 22050 Hz 52920 bytes are wanted, taken as 22050,
        // 22050 and 8820.
        for (int next = 0; ok && m_written < m_wanted; next = 1 - next) {
            while (!waveHeaderDone(m_headers[next]))
                platform::sleep(10);
            ok = append(file, m_headers[next]);
            // Queued again after its bytes are in the file, since the device will overwrite them.
            // Once enough is written the buffer stays out.
            if (m_written < m_wanted)
                addWaveInBuffer(m_device, &m_headers[next]);
        }
        stopWaveIn(m_device);  // the other buffer comes back; it is past what was asked for
        for (WaveHeader& h : m_headers)
            unprepareWaveInHeader(m_device, &h);
        closeWaveIn(m_device);
        // Cleared so that the destructor does not close the device a second time.
        m_device = nullptr;
        return ok;
    }

    const WaveFormat& format() const { return m_format; }
    std::size_t written() const { return m_written; }

private:
    bool append(File& file, const WaveHeader& h) {
        // The last buffer usually holds more than is still wanted; the rest is left out, so
        // m_written cannot pass m_wanted.
        uint32_t bytes =
            static_cast<uint32_t>(std::min<std::size_t>(h.bytesRecorded, m_wanted - m_written));
        uint32_t done = 0;
        // A short write counts as a failure too, as the final header must give the length of data
        // really in the file.
        if (!file.write(h.data, bytes, &done) || done != bytes)
            return false;
        m_written += bytes;
        return true;
    }

    WaveFormat m_format;
    std::size_t m_wanted = 0;
    std::size_t m_written = 0;
    std::vector<char> m_storage[2];
    WaveHeader m_headers[2];
    WaveInHandle m_device = nullptr;
};

int runRecord(const Settings& s) {
    if (waveInDeviceCount() == 0) {
        std::printf("record: no wave-in device\n");
        return kExitFailure;
    }
    Recording recording(s);
    // The device is opened before the file is created, so a format that is refused does not cost
    // an existing file its contents.
    uint32_t opened = recording.open();
    if (opened == kWaveBadFormat) {
        std::printf("record: no device for this format\n");
        return kExitFailure;
    }
    if (opened != kWaveOk) {
        std::printf("record: cannot open wave-in (result %u)\n", opened);
        return kExitFailure;
    }
    std::u16string path = utf8ToUtf16(s.out);
    File file = File::open(path.c_str(), Access::Write, Disposition::CreateAlways);
    // A placeholder with data length 0 that reserves the room at the start of the file. The length
    // is known after the recording, when the header is made again and written over this one.
    std::string header = wavHeader(recording.format(), 0);
    uint32_t done = 0;
    if (!file.isOpen() || !file.write(header.data(), static_cast<uint32_t>(header.size()), &done)) {
        std::printf("record: cannot create %s\n", s.out.c_str());
        return kExitFailure;
    }
    bool ok = recording.run(file);
    header = wavHeader(recording.format(), static_cast<uint32_t>(recording.written()));
    if (!ok || !file.seek(0, SeekFrom::Begin) ||
        !file.write(header.data(), static_cast<uint32_t>(header.size()), &done)) {
        std::printf("record: cannot write %s\n", s.out.c_str());
        return kExitFailure;
    }
    file.close();
    std::printf("record: %zu bytes\n", recording.written());
    return 0;
}

// One hour of 22,050 Hz mono in 4,096-byte buffers through the sink, eight buffers in turn.
class TimingRun {
public:
    static constexpr std::size_t kBuffer = 4096;
    static constexpr std::size_t kRing = 8;

    int run() {
        WaveFormat format = WaveFormat::pcm(22050, 1, 16);
        WaveOutHandle device = nullptr;
        // `this` goes to the callback, so the object must stay in place until the device is
        // closed; the temporary in main lives until run() returns.
        if (openWaveOut(&device, kWaveMapper, &format, callback,
                        reinterpret_cast<uintptr_t>(this)) != kWaveOk) {
            std::fprintf(stderr, "timing: cannot open wave-out\n");
            return kExitFailure;
        }
        std::vector<char> storage(kBuffer * kRing, 0);
        for (std::size_t i = 0; i < kRing; ++i) {
            m_headers[i].data = storage.data() + i * kBuffer;
            m_headers[i].user = i;
            prepareWaveOutHeader(device, &m_headers[i]);
            // No lock is needed: nothing has been written yet, so no done message can touch the
            // list. `user` is the slot number from 0 here, not the count from 1 that Tone uses.
            m_free.push_back(i);
        }
        // 44100 bytes a second for 3600 s is 158,760,000 bytes: 38,759 full buffers and a last one
        // of 3,136.
        const uint64_t total = uint64_t{format.averageBytesPerSecond} * 3600;
        auto start = std::chrono::steady_clock::now();
        for (uint64_t written = 0; written < total;) {
            // Blocks while all eight slots are queued, so the writer goes no faster than the
            // device gives buffers back.
            std::size_t index = takeFree();
            m_headers[index].length =
                static_cast<uint32_t>(std::min<uint64_t>(kBuffer, total - written));
            written += m_headers[index].length;
            writeWaveOut(device, &m_headers[index]);
        }
        // A slot is in the list when the device is done with it, so taking eight without writing
        // again means that nothing is still queued. This must come before the time is taken and
        // before the headers are unprepared.
        for (std::size_t i = 0; i < kRing; ++i)
            takeFree();
        std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        for (WaveHeader& h : m_headers)
            unprepareWaveOutHeader(device, &h);
        closeWaveOut(device);
        std::printf("timing: 1 h of 22050 Hz mono in 4096-byte buffers took %.3f s\n",
                    took.count());
        return 0;
    }

private:
    static void callback(WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t param,
                         uintptr_t) {
        if (message != kWaveOutDone)
            return;
        auto* self = reinterpret_cast<TimingRun*>(instance);
        {
            std::lock_guard<std::mutex> lock(self->m_mutex);
            self->m_free.push_back(reinterpret_cast<WaveHeader*>(param)->user);
        }
        // One wake-up is enough, as the main thread is the sole waiter in takeFree.
        self->m_changed.notify_one();
    }

    std::size_t takeFree() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return !m_free.empty(); });
        // The slot returned last is taken first. Which one it is makes no difference to the sound,
        // as the whole ring holds the same zero samples.
        std::size_t index = m_free.back();
        m_free.pop_back();
        return index;
    }

    WaveHeader m_headers[kRing];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::size_t> m_free;  // ring slots back from the device; written by its thread
};

bool parseCount(const std::string& value, uint32_t low, uint32_t high, uint32_t& out) {
    char* end = nullptr;
    errno = 0;
    unsigned long long parsed = std::strtoull(value.c_str(), &end, 10);
    // The empty string needs its own test: strtoull would give 0 with `end` on the terminator, and
    // a lower limit of 0 would let it pass. A leading minus is refused because strtoull would wrap
    // the number round instead of failing. `out` is left as it was on refusal.
    if (value.empty() || value[0] == '-' || errno != 0 || *end != '\0' || parsed < low ||
        parsed > high)
        return false;
    out = static_cast<uint32_t>(parsed);
    return true;
}

void addCount(Options& options, const char* name, const char* valueName, const char* help,
              uint32_t low, uint32_t high, uint32_t& target) {
    // The callback keeps the `name` pointer and a reference to `target`, so the name must be a
    // string that lasts, such as a literal, and the target must outlive the options.
    options.add(name, valueName, help, [=, &target](const std::string& value, std::string& error) {
        if (parseCount(value, low, high, target))
            return true;
        error = std::string(name) + " needs a whole number from " + std::to_string(low) + " to " +
                std::to_string(high) + ", not '" + value + "'";
        return false;
    });
}

void addOwnOptions(Options& options, Settings& s) {
    addCount(options, "--rate", "R", "samples per second (default 22050)", 1, 384000, s.rate);
    options.add("--freq", "F", "tone frequency in Hz (default 440)",
                [&s](const std::string& value, std::string& error) {
                    char* end = nullptr;
                    double parsed = std::strtod(value.c_str(), &end);
                    // Written as a negated range so that "nan", which strtod accepts, is refused
                    // as well: every comparison with it is false.
                    if (value.empty() || *end != '\0' || !(parsed >= 0 && parsed <= 100000)) {
                        error = "--freq needs a frequency from 0 to 100000 Hz, not '" + value + "'";
                        return false;
                    }
                    s.frequency = parsed;
                    return true;
                });
    addCount(options, "--ms", "M", "length in ms (default 1000)", 1, 24 * 3600 * 1000, s.ms);
    addCount(options, "--buffers", "B", "buffers to split the tone into (default 8)", 1, 10000,
             s.buffers);
    addCount(options, "--after", "K", "reset: buffers done before the reset (default 3)", 0, 10000,
             s.after);
    addCount(options, "--pause-ms", "P", "pause: how long to pause (default 500)", 0,
             24 * 3600 * 1000, s.pauseMs);
    options.add("--out", "DEVICE-PATH", "record: the WAV file to write",
                [&s](const std::string& value, std::string& error) {
                    s.out = value;
                    return true;
                });
    options.addFlag("--async", "cue: return at once while the cue plays", [&s] { s.async = true; });
    options.addFlag("--timing", "time one hour of audio through the sink",
                    [&s] { s.timing = true; });
}

int badUsage(const std::string& why, const Options& options) {
    std::fprintf(stderr, "platform-demo: %s\n%s%s", why.c_str(), kCommands,
                 options.usage().c_str());
    return kExitUsage;
}

// The bytes a tone of these settings holds in memory (16-bit mono, as Tone makes it).
uint64_t toneBytes(const Settings& s) {
    // For the defaults this is 22050 * 1000 / 1000 * 2 = 44100. The largest rate and length
    // allowed still fit easily in 64 bits.
    return uint64_t{s.rate} * s.ms / 1000 * sizeof(int16_t);
}

// A tone command with its settings checked: the tone must fit in memory.
int runToneCommand(int (*run)(const Settings&), const Settings& s, const Options& options) {
    // Checked before a TonePlayer exists, as its constructor makes the whole tone. A day at 22050
    // Hz would be 3,810,240,000 bytes and is refused. The message spells out kMaxToneBytes in
    // figures, so change the two together.
    if (toneBytes(s) > kMaxToneBytes)
        return badUsage("--rate " + std::to_string(s.rate) + " and --ms " + std::to_string(s.ms) +
                            " make a tone of " + std::to_string(toneBytes(s)) +
                            " bytes; at most 268435456 (256 MiB)",
                        options);
    return run(s);
}

}  // namespace

int main(int argc, char** argv) {
    // Declared before the options, whose callbacks hold references into it and so go first.
    Settings s;
    Options options;
    addOwnOptions(options, s);
    std::vector<std::string> rest;
    std::string error;
    if (!options.parse(argc, argv, rest, error))
        return badUsage(error, options);
    if (options.helpRequested()) {
        std::printf("%s%s", kCommands, options.usage().c_str());
        return 0;
    }
    // Timing is an option and not a command, so it is settled before a missing command is
    // reported.
    if (s.timing)
        return rest.empty() ? TimingRun().run() : badUsage("--timing takes no command", options);
    if (rest.empty())
        return badUsage("no command", options);
    const std::string& command = rest[0];
    // Cannot wrap below zero, since an empty `rest` has been turned away above.
    std::size_t arguments = rest.size() - 1;
    if (command == "cue")
        return arguments == 1 ? runCue(rest[1], s) : badUsage("cue needs one NAME", options);
    if (command == "save")
        return arguments == 2 ? runSave(rest[1], rest[2])
                              : badUsage("save needs DEVICE-PATH and TEXT", options);
    // Commands with arguments of their own were dealt with above; the others take none. An unknown
    // command followed by a word is therefore reported for the word, not for the command.
    if (arguments != 0)
        return badUsage("unexpected " + rest[1], options);
    if (command == "tone")
        return runToneCommand(runTone, s, options);
    // With --after equal to --buffers nothing would be left to reset, and with a larger one
    // runReset would wait for buffers that do not exist.
    if (command == "reset")
        return s.after < s.buffers ? runToneCommand(runReset, s, options)
                                   : badUsage("--after must be below --buffers", options);
    if (command == "pause")
        return runToneCommand(runPause, s, options);
    // Not sent through runToneCommand: a recording goes to the file half a second at a time, so
    // the memory limit for tones does not apply.
    if (command == "record")
        return s.out.empty() ? badUsage("record needs --out", options) : runRecord(s);
    return badUsage("unknown command " + command, options);
}
