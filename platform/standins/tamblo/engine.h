// The MP3 engine behind the tmb_ exports: one file at a time, played on one engine thread that
// decodes, shapes (tempo, gain) and queues PCM to its own wave-out device and calls the status
// callback. Decoding and shaping are mp3_source / audio_shaper; the exports are tamblo_api.cpp.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Tamblo.h"
#include "platform/audio/wave_out.h"
#include "platform/standins/tamblo/audio_shaper.h"
#include "platform/standins/tamblo/mp3_source.h"

namespace tamblo {

class Engine {
public:
    // The one engine of the process, built on first use.
    static Engine& instance();

    ~Engine();

    // Stops a playback without a callback and joins the engine thread; a later call starts it
    // again. For the library's detach. With `final` (the process or the library is ending) no
    // thread starts again: a later call runs on its caller's thread.
    void shutdown(bool final = false);

    int initialize(const char* errorLog, const char16_t* tempName);
    int release();  // stops (status 1) and forgets the file; the engine stays usable
    int play(const char16_t* path, int32_t startMs, TmbStatusCallback callback);
    int startFrom(int32_t track, int32_t ms);
    int stop();
    int pause();
    int resume();
    int pauseResume();
    int replay();
    int rewind(int32_t deltaMs);

    int setTempo(double factor);
    int setGainDb(double dB);

    int isPlaying();
    int isProgressing();
    int32_t trackDuration();
    int32_t trackTime();
    int32_t trackNum();
    int vtempFilePath(char16_t* dest, const char16_t* path);
    int32_t recordedDuration(const char16_t* path);

    // A line in the engine's error log (the path tmb_initialize gave), with the local time,
    // written in UTF-8.
    void logError(const std::u16string& text);

private:
    Engine() = default;

    static constexpr std::size_t kSlots = 4;  // buffers in flight on the device

    // Where the sound is: the end of the buffers played whole, then the queued ones, which
    // play back to back from `since` on the device clock. Computed at any moment, so the time
    // is exact to the ms even when the engine thread has not yet seen a buffer come back.
    struct Position {
        int64_t doneSample = 0;              // where the buffers seen back end (or a jump landed)
        std::size_t queued = 0;              // buffers on the device, in playing order:
        std::array<int64_t, kSlots> ends{};  // the file sample each ends at
        std::array<double, kSlots> outMs{};  // its play time
        double since = 0;                    // device ms the first began (moved on by pauses)
        bool paused = false;
        double pausedAt = 0;
        int64_t sampleAt(double nowMs) const;
        void push(int64_t end, double ms, double nowMs);
        void pop(double doneAtMs);  // the first came back at that time
    };

    struct Slot {
        platform::WaveHeader header;
        std::vector<int16_t> pcm;
        int64_t endSample = 0;  // file sample where its audio ends
        double outMs = 0;       // its play time
        double doneAt = 0;      // device ms it came back (guarded by m_mutex)
        uint64_t order = 0;     // write order
        bool inFlight = false;
    };
    struct Command {
        std::function<int()> work;
        int result = 0;
        bool done = false;
    };

    // Runs `work` on the engine thread and returns its result; called on that thread (from a
    // status callback) it runs at once, so no call ever waits for itself.
    int call(std::function<int()> work);
    void run();

    // ---- On the engine thread only
    int playNow(const std::u16string& path, int32_t startMs, TmbStatusCallback callback);
    int startPlayback(std::unique_ptr<Mp3Source> source, int32_t startMs);
    bool stopPlayback(bool report);
    int pauseNow();
    int resumeNow();
    void jumpTo(int64_t sample);
    void finish();
    void pump();
    bool collectDone();  // false when a callback changed the playback
    void fill();
    void freeSlots();
    void closeDevice();
    void publish();
    void emit(int32_t status, int32_t valueMs);
    int32_t playedMs() const;
    static void onDevice(platform::WaveOutHandle device, uint32_t message, uintptr_t instance,
                         uintptr_t param1, uintptr_t param2);

    std::mutex m_mutex;                  // guards the block below
    std::condition_variable m_wake;      // work for the engine thread
    std::condition_variable m_finished;  // a command was done
    std::deque<Command*> m_commands;
    bool m_deviceNews = false;  // a buffer came back
    bool m_quit = false;
    bool m_final = false;     // no engine thread starts any more
    bool m_stopping = false;  // a shutdown is joining the thread: calls wait for it
    std::thread::id m_threadId;
    std::string m_errorLog;                // 8-bit device path, empty: none
    std::u16string m_tempName = u"VTemp";  // the temporary subfolder's name
    bool m_publishedPlaying = false;       // what the queries answer
    bool m_publishedProgressing = false;
    Position m_publishedPosition;
    long m_publishedRate = 0;
    int32_t m_publishedDurationMs = 0;
    bool m_publishedLoaded = false;

    std::thread m_thread;  // joined by shutdown

    std::atomic<double> m_tempo{1.0};
    std::atomic<double> m_gainDb{0.0};

    // ---- The playback, touched by the engine thread only
    std::u16string m_path;  // the loaded file, as given
    TmbStatusCallback m_callback = nullptr;
    bool m_loaded = false;
    std::unique_ptr<Mp3Source> m_source;
    std::unique_ptr<AudioShaper> m_shaper;
    platform::WaveOutHandle m_device = nullptr;
    std::array<Slot, kSlots> m_slots;
    std::vector<int16_t> m_decoded;  // one chunk as decoded
    std::size_t m_inFlight = 0;      // slots on the device
    uint64_t m_order = 0;            // write counter
    uint64_t m_generation = 0;       // moves at every start, jump and stop
    int64_t m_decodedSample = 0;
    Position m_position;
    bool m_eof = false;
    bool m_paused = false;
};

}  // namespace tamblo
