// Speech streams driven through the exports from several threads, as the shell and the book
// thread drive them: stops from another thread, voice changes under load, destroying and
// releasing speaking streams, parameters changed while both engines speak, each call's result
// its own stream's, and the transcript's order.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/base/clock.h"
#include "platform/logs/transcript.h"
#include "tests/speech/manager/rhodal_root.h"
#include "tests/support/build_paths.h"

namespace test {
namespace {

using Clock = std::chrono::steady_clock;

std::size_t threadCount() {
    std::size_t count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)task;
        ++count;
    }
    return count;
}

long long msSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Handler calls per request number.
struct Handled {
    std::mutex mutex;
    std::map<intptr_t, int> calls;
};
Handled g_handled;

int countHandler(int event, int value, void* user) {
    std::lock_guard<std::mutex> lock(g_handled.mutex);
    ++g_handled.calls[reinterpret_cast<intptr_t>(user)];
    return 1;
}

class SpeechStreamTest : public RhodalRoot {
protected:
    void SetUp() override {
        RhodalRoot::SetUp();
        writeVoice("Tia.voice", testVoiceFile("Tia", 1045, "Polish"));
        writeVoice("Tom.voice", testVoiceFile("Tom", 2057, "English"));
        platform::sim::setAudioSink("null:paced");
        platform::sim::clearTranscript();
        platform::sim::clearAudioEvents();
        {
            std::lock_guard<std::mutex> lock(g_handled.mutex);
            g_handled.calls.clear();
        }
        loadLibraries();
        ASSERT_EQ(RH(set_g_hNivlaInstance)(m_nivla), 1);
        ASSERT_EQ(initialize(), 1);
        ASSERT_EQ(RH(rh_getVoicesCount)(), 3);  // NVL, Tia, Tom
    }
    void TearDown() override {
        platform::sim::setAudioSink("null");
        RhodalRoot::TearDown();
    }
    // Waits until the stream speaks; false after ten seconds of host time, which a loaded
    // machine running sanitizer builds side by side may need.
    bool waitSpeaking(SpeechStreamInfo* stream) {
        const auto start = Clock::now();
        while (!RH(rh_isSpeaking)(stream) && msSince(start) < 10000)
            platform::sleep(5);
        return RH(rh_isSpeaking)(stream) != 0;
    }
    bool quietWithin(SpeechStreamInfo* stream, int ms) {
        const auto start = Clock::now();
        while (RH(rh_isSpeaking)(stream) && msSince(start) < ms)
            platform::sleep(1);
        return !RH(rh_isSpeaking)(stream);
    }
    std::vector<std::string> sayTexts() {
        std::vector<std::string> texts;
        for (const std::string& line : platform::sim::transcriptLines())
            if (line.rfind("say\t", 0) == 0)
                texts.push_back(line.substr(line.find('\t', line.find('\t', 4) + 1) + 1));
        return texts;
    }
    // Reinitialises with espeak-ng's Ania beside the test voices (NVL, Ania, Tia, Tom), taking
    // NSC_INJECT as it then stands.
    void addEspeakVoice() {
        m_keepLoaded = true;
        ASSERT_EQ(RH(rh_release)(), 1);
        std::filesystem::copy_file(
            std::string(DEVICE_IMAGE) + "/FlashDisk/TTS-DATA/Acapela_voices/Ania.voice",
            m_root.host("FlashDisk/TTS-DATA/Acapela_voices/Ania.voice"));
        ASSERT_EQ(initialize(), 1);
        ASSERT_EQ(RH(rh_getVoicesCount)(), 4);
        ASSERT_STREQ(RH(rh_getVoiceName)(kAnia), "Ania");
    }
    static constexpr int kNvl = 0, kAnia = 1;
    int handlerCalls() {
        std::lock_guard<std::mutex> lock(g_handled.mutex);
        int total = 0;
        for (const auto& entry : g_handled.calls)
            total += entry.second;
        return total;
    }
};

TEST_F(SpeechStreamTest, StopFromAnotherThreadDuringTheBuiltInVoice) {
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(0);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(
        RH(rh_speakWithHandler)(stream, u"Dzień dobry, to jest dość długi tekst do przerwania.",
                                &countHandler, reinterpret_cast<void*>(1)),
        1);
    ASSERT_EQ(RH(rh_speakWithHandler)(stream, u"Ten tekst nie zostanie powiedziany.", &countHandler,
                                      reinterpret_cast<void*>(2)),
              1);
    ASSERT_TRUE(waitSpeaking(stream));
    platform::sleep(100);
    int stopped = 0;
    std::thread stopper([&] { stopped = RH(rh_stop)(stream); });
    stopper.join();
    EXPECT_EQ(stopped, 1);
    EXPECT_TRUE(quietWithin(stream, 100));
    EXPECT_EQ(handlerCalls(), 0);
    EXPECT_EQ(sayTexts().size(), 1u);
    EXPECT_EQ(m_root.errorLog(), "");
    EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
}

TEST_F(SpeechStreamTest, StopFromAnotherThreadCutsTheOutsideVoicesAudio) {
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(1);
    ASSERT_NE(stream, nullptr);
    ASSERT_EQ(RH(rh_speakWithHandler)(stream, std::u16string(150, u'a').c_str(), &countHandler,
                                      reinterpret_cast<void*>(1)),
              1);
    ASSERT_EQ(RH(rh_speakWithHandler)(stream, u"dalej", &countHandler, reinterpret_cast<void*>(2)),
              1);
    ASSERT_TRUE(waitSpeaking(stream));
    platform::sleep(100);
    std::thread stopper([&] { EXPECT_EQ(RH(rh_stop)(stream), 1); });
    stopper.join();
    EXPECT_TRUE(quietWithin(stream, 100));
    EXPECT_EQ(handlerCalls(), 0);
    EXPECT_EQ(sayTexts().size(), 1u);
    bool reset = false;
    for (const std::string& event : platform::sim::audioEvents())
        reset = reset || event.find(" reset ") != std::string::npos;
    EXPECT_TRUE(reset);
    EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
}

TEST_F(SpeechStreamTest, VoiceChangesUnderLoadReachNoDestroyedChannel) {
    platform::sim::setAudioSink("null");
    addEspeakVoice();
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(1);
    ASSERT_NE(stream, nullptr);
    std::atomic<bool> done{false};
    std::thread speaker([&] {
        intptr_t n = 0;
        while (!done)
            RH(rh_speakWithHandler)
        (stream, u"krótki tekst", &countHandler, reinterpret_cast<void*>(++n));
    });
    std::thread stopper([&] {
        while (!done) {
            RH(rh_stop)(stream);
            platform::sleep(3);
        }
    });
    for (int i = 0; i < 200; ++i) {
        if (i % 2)
            EXPECT_EQ(RH(rh_setVoice)(stream, i % 4), 1);
        else
            EXPECT_EQ(RH(rh_changeOnNextAvailableVoice)(stream), 1);
    }
    done = true;
    speaker.join();
    stopper.join();
    std::lock_guard<std::mutex> lock(g_handled.mutex);
    for (const auto& entry : g_handled.calls)
        EXPECT_EQ(entry.second, 1) << "request " << entry.first;
    EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
}

// Speed, pitch and volume set a thousand times each on the built-in voice and on espeak-ng's
// while both speak, one caller's thread per stream: every call succeeds, the last values read
// back, and both voices speak on.
TEST_F(SpeechStreamTest, ParametersChangeWhileBothEnginesSpeak) {
    addEspeakVoice();
    const std::u16string text =
        u"Dzień dobry, to jest dość długi tekst, który mówią oba głosy, gdy ktoś zmienia "
        u"szybkość, wysokość i głośność mowy tysiąc razy.";
    auto change = [&](int voice, int16_t& speedRead, int16_t& pitchRead, int32_t& volumeRead) {
        SpeechStreamInfo* stream = RH(rh_createSpeechStream)(voice);
        ASSERT_NE(stream, nullptr);
        for (int i = 0; i < 3; ++i)
            ASSERT_EQ(RH(rh_speak)(stream, text.c_str()), 1);
        ASSERT_TRUE(waitSpeaking(stream));
        for (int i = 0; i < 1000; ++i) {
            const int16_t rate = static_cast<int16_t>(i % 101);
            const uint32_t volume = static_cast<uint32_t>(100 - i % 101);
            ASSERT_EQ(RH(rh_setParameter)(stream, kSpeechSpeed, &rate), 1) << i;
            ASSERT_EQ(RH(rh_setParameter)(stream, kSpeechPitch, &rate), 1) << i;
            ASSERT_EQ(RH(rh_setParameter)(stream, kSpeechVolume, &volume), 1) << i;
        }
        EXPECT_TRUE(RH(rh_isSpeaking)(stream));
        EXPECT_EQ(RH(rh_getParameter)(stream, kSpeechSpeed, &speedRead), 1);
        EXPECT_EQ(RH(rh_getParameter)(stream, kSpeechPitch, &pitchRead), 1);
        EXPECT_EQ(RH(rh_getParameter)(stream, kSpeechVolume, &volumeRead), 1);
        EXPECT_EQ(RH(rh_stop)(stream), 1);
        EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
    };
    int16_t speeds[2] = {-1, -1}, pitches[2] = {-1, -1};
    int32_t volumes[2] = {-1, -1};
    std::thread builtin([&] { change(kNvl, speeds[0], pitches[0], volumes[0]); });
    std::thread outside([&] { change(kAnia, speeds[1], pitches[1], volumes[1]); });
    builtin.join();
    outside.join();
    // The last set: 999 % 101 = 90 for speed and pitch (step 8 of -10..10), volume 10.
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(speeds[k], 90) << k;
        EXPECT_EQ(pitches[k], 90) << k;
        EXPECT_EQ(volumes[k], 10) << k;
    }
    EXPECT_EQ(m_root.errorLog(), "");
}

// Two caller's threads, each with streams of its own on one engine, speaking while they are
// stopped, restarted and destroyed. The outside engine refuses every parameter read and every
// dispatcher deletion: those calls fail, on both threads, while the other thread's stops succeed
// in the same moments, and the built-in voice's reads succeed. Each result is its own call's.
TEST_F(SpeechStreamTest, EachCallsResultIsItsOwnStreams) {
    setenv("NSC_INJECT", "nscGetParamChannel=-11,nscDeleteDispatcher=-2", 1);
    addEspeakVoice();
    const std::u16string text =
        u"Dzień dobry, to jest tekst mówiony, gdy inny wątek zatrzymuje "
        u"swój strumień albo go usuwa.";
    auto rounds = [&](int voice, int readResult) {
        for (int round = 0; round < 10; ++round) {
            SpeechStreamInfo* stream = RH(rh_createSpeechStream)(voice);
            ASSERT_NE(stream, nullptr);
            ASSERT_EQ(RH(rh_speak)(stream, text.c_str()), 1);
            ASSERT_TRUE(waitSpeaking(stream));
            for (int i = 0; i < 20; ++i) {
                int16_t speed = 0;
                EXPECT_EQ(RH(rh_getParameter)(stream, kSpeechSpeed, &speed), readResult);
            }
            EXPECT_EQ(RH(rh_stop)(stream), 1) << voice << " round " << round;
            EXPECT_EQ(RH(rh_stopAndSpeak)(stream, text.c_str()), 1) << voice << " round " << round;
            ASSERT_TRUE(waitSpeaking(stream));
            EXPECT_EQ(RH(rh_stop)(stream), 1) << voice << " round " << round;
            EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 0) << voice << " round " << round;
        }
    };
    std::thread builtin([&] { rounds(kNvl, 1); });
    std::thread outside([&] { rounds(kAnia, 0); });
    builtin.join();
    outside.join();
}

TEST_F(SpeechStreamTest, DestroyAndReleaseEndSpeakingStreamsQuickly) {
    SpeechStreamInfo* first = RH(rh_createSpeechStream)(1);
    ASSERT_NE(first, nullptr);
    RH(rh_speak)(first, std::u16string(170, u'a').c_str());
    ASSERT_TRUE(waitSpeaking(first));
    auto start = Clock::now();
    EXPECT_EQ(RH(rh_destroySpeechStream)(first), 1);
    EXPECT_LT(msSince(start), 400);

    const std::size_t threadsBefore = threadCount();
    SpeechStreamInfo* streams[3] = {RH(rh_createSpeechStream)(0), RH(rh_createSpeechStream)(1),
                                    RH(rh_createSpeechStream)(2)};
    for (SpeechStreamInfo* stream : streams) {
        ASSERT_NE(stream, nullptr);
        RH(rh_speak)(stream, u"Dzień dobry, to jest tekst mówiony przez trzy strumienie naraz.");
    }
    for (SpeechStreamInfo* stream : streams)
        ASSERT_TRUE(waitSpeaking(stream));
    start = Clock::now();
    EXPECT_EQ(RH(rh_release)(), 1);
    EXPECT_LT(msSince(start), 1000);
    EXPECT_EQ(threadCount(), threadsBefore);  // no processing or device thread is left
    for (SpeechStreamInfo* stream : streams) {
        EXPECT_EQ(RH(rh_speak)(stream, u"po"), 0);
        EXPECT_EQ(RH(rh_isSpeaking)(stream), 0);
        EXPECT_EQ(RH(rh_getVoiceNum)(stream), -1);
        EXPECT_EQ(RH(rh_getLanguageDescriptor)(stream), nullptr);
        EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
    }
    EXPECT_EQ(RH(rh_stop)(nullptr), 0);
    EXPECT_EQ(RH(rh_getVoiceNum)(nullptr), -1);
}

// Calls are ordered by tickets taken just before and just after each one: a stop whose window
// ends before a text's window begins cannot have dropped it.
TEST_F(SpeechStreamTest, TranscriptKeepsQueueOrderUnderRandomStops) {
    platform::sim::setAudioSink("null");
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(1);
    ASSERT_NE(stream, nullptr);
    struct Window {
        long begin, end;
    };
    std::atomic<long> ticket{0};
    std::atomic<bool> done{false};
    std::vector<Window> stops;  // the stopper's own, read after the join
    std::thread stopper([&] {
        std::mt19937 random(7);
        while (!done) {
            std::this_thread::sleep_for(std::chrono::microseconds(random() % 20000));
            const long begin = ticket++;
            RH(rh_stop)(stream);
            stops.push_back({begin, ticket++});
        }
    });
    constexpr int kRaced = 1000, kAfter = 10;  // the last ones are queued after the last stop
    std::vector<Window> texts(kRaced + kAfter);
    std::atomic<bool> lastSpoken{false};
    auto speak = [&](int i) {
        const std::string number = std::to_string(i);
        const std::u16string text = u"t " + std::u16string(number.begin(), number.end());
        texts[i].begin = ticket++;
        const int result = i + 1 < kRaced + kAfter
                               ? RH(rh_speak)(stream, text.c_str())
                               : RH(rh_speakWithHandler)(
                                     stream, text.c_str(),
                                     [](int, int, void* user) {
                                         static_cast<std::atomic<bool>*>(user)->store(true);
                                         return 1;
                                     },
                                     &lastSpoken);
        texts[i].end = ticket++;
        return result;
    };
    for (int i = 0; i < kRaced; ++i) {
        ASSERT_EQ(speak(i), 1);
        // Paced on the host clock, so stops fall all along the queue.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    done = true;
    stopper.join();
    for (int i = kRaced; i < kRaced + kAfter; ++i)
        ASSERT_EQ(speak(i), 1);
    for (int wait = 0; wait < 2000 && !lastSpoken; ++wait)
        platform::sleep(10);
    ASSERT_TRUE(lastSpoken);
    ASSERT_FALSE(stops.empty());

    std::vector<int> spoken;
    for (const std::string& text : sayTexts())
        spoken.push_back(std::stoi(text.substr(text.find(' ') + 1)));
    ASSERT_FALSE(spoken.empty());
    for (std::size_t k = 1; k < spoken.size(); ++k)
        EXPECT_GT(spoken[k], spoken[k - 1]) << "queue order";
    // Every text missing from the transcript has a stop that may have come after it and before
    // the next text that was spoken: only a stop drops, and it drops the whole queue.
    std::vector<bool> present(texts.size(), false);
    for (int number : spoken)
        present[number] = true;
    int lost = 0;
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
        if (present[i])
            continue;
        ++lost;
        int next = i + 1;
        while (next < static_cast<int>(texts.size()) && !present[next])
            ++next;
        ASSERT_LT(next, static_cast<int>(texts.size())) << "the last texts came after every stop";
        const bool stopBetween = std::any_of(stops.begin(), stops.end(), [&](const Window& stop) {
            return stop.end > texts[i].begin && stop.begin < texts[next].end;
        });
        EXPECT_TRUE(stopBetween) << "text " << i << " lost with no stop before text " << next;
    }
    for (int i = kRaced; i < kRaced + kAfter; ++i)
        EXPECT_TRUE(present[i]) << "text " << i << " queued after the last stop";
    std::printf("%d of %zu texts dropped by %zu stops\n", lost, texts.size(), stops.size());
    EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
}

// The stream's thread held back from a run's first request, as a loaded machine may hold it;
// streams created while the guard lives take the delay.
class LateThread {
public:
    explicit LateThread(const char* ms) { setenv("RH_TEST_TAKE_DELAY_MS", ms, 1); }
    ~LateThread() { unsetenv("RH_TEST_TAKE_DELAY_MS"); }
};

// Every call that queues text reads as speaking and processing in the very instant it returns,
// on the built-in voice and the test voice, and each text is then spoken. The thread takes each
// text late, as on a loaded machine: a quick thread could otherwise have spoken the whole text
// on the instant sink before the first read, and a flag that turns 1 only when the thread takes
// the text would pass unseen.
TEST_F(SpeechStreamTest, SpeakingFromTheMomentATextIsQueued) {
    LateThread late("100");
    platform::sim::setAudioSink("null");
    const struct {
        const char* call;
        std::function<int(SpeechStreamInfo*)> speak;
        const char* said;
    } calls[] = {
        {"rh_speak", [&](SpeechStreamInfo* s) { return RH(rh_speak)(s, u"Ala"); }, "Ala"},
        {"rh_stopAndSpeak", [&](SpeechStreamInfo* s) { return RH(rh_stopAndSpeak)(s, u"ma"); },
         "ma"},
        {"rh_speakWithHandler",
         [&](SpeechStreamInfo* s) {
             return RH(rh_speakWithHandler)(s, u"kota", &countHandler, nullptr);
         },
         "kota"},
        {"rh_speakChar", [&](SpeechStreamInfo* s) { return RH(rh_speakChar)(s, u'%', 0); },
         "procent"},
        {"rh_speakTextWithFiltering",
         [&](SpeechStreamInfo* s) {
             return RH(rh_speakTextWithFiltering)(s, u"Tak", 0, 0, nullptr, nullptr);
         },
         "Tak"},
    };
    for (int voice : {kNvl, 1}) {
        SpeechStreamInfo* stream = RH(rh_createSpeechStream)(voice);
        ASSERT_NE(stream, nullptr);
        for (const auto& row : calls) {
            platform::sim::clearTranscript();
            ASSERT_EQ(row.speak(stream), 1) << row.call << " voice " << voice;
            EXPECT_EQ(RH(rh_isSpeaking)(stream), 1) << row.call << " voice " << voice;
            EXPECT_EQ(RH(rh_isProcessing)(stream), 1) << row.call << " voice " << voice;
            EXPECT_TRUE(quietWithin(stream, 10000)) << row.call << " voice " << voice;
            EXPECT_EQ(RH(rh_isProcessing)(stream), 0) << row.call << " voice " << voice;
            EXPECT_EQ(sayTexts(), std::vector<std::string>{row.said})
                << row.call << " voice " << voice;
        }
        EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
    }
    EXPECT_EQ(handlerCalls(), 2);
}

// A stop that comes before the thread has taken a text drops it: silent at once and nothing
// spoken. A text queued after that speaks on a poll as the shell's (100 ms, then every 100 ms)
// until the run that spoke it has ended.
TEST_F(SpeechStreamTest, AStopBeforeTheThreadTookATextLeavesSilence) {
    LateThread late("300");
    for (int voice : {kNvl, 1}) {
        platform::sim::clearTranscript();
        SpeechStreamInfo* stream = RH(rh_createSpeechStream)(voice);
        ASSERT_NE(stream, nullptr);
        ASSERT_EQ(RH(rh_speakWithHandler)(stream, u"Nie", &countHandler, nullptr), 1);
        EXPECT_EQ(RH(rh_isSpeaking)(stream), 1) << voice;
        EXPECT_EQ(RH(rh_stop)(stream), 1) << voice;
        EXPECT_EQ(RH(rh_isSpeaking)(stream), 0) << voice;
        EXPECT_EQ(RH(rh_isProcessing)(stream), 0) << voice;
        platform::sleep(500);  // past the thread's delay
        EXPECT_EQ(RH(rh_isSpeaking)(stream), 0) << voice;
        EXPECT_TRUE(sayTexts().empty()) << voice;
        EXPECT_EQ(handlerCalls(), 0) << voice;

        ASSERT_EQ(RH(rh_stopAndSpeak)(stream, u"Tak"), 1);
        int polls = 0;
        platform::sleep(100);
        while (RH(rh_isSpeaking)(stream) && polls++ < 100)
            platform::sleep(100);
        EXPECT_GE(polls, 2) << voice;  // the delay alone outlasts the first pause
        EXPECT_EQ(sayTexts(), std::vector<std::string>{"Tak"}) << voice;
        EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
    }
}

// A stop right after queueing may find the text queued, taken but not yet begun by the
// voice, or being spoken: in every case the stop returns and the stream falls silent within
// moments.
TEST_F(SpeechStreamTest, AStopRightAfterQueueingIsNeverLost) {
    const std::u16string text(170, u'a');
    for (int voice : {kNvl, 1}) {
        SpeechStreamInfo* stream = RH(rh_createSpeechStream)(voice);
        ASSERT_NE(stream, nullptr);
        for (int i = 0; i < 30; ++i) {
            ASSERT_EQ(RH(rh_speak)(stream, text.c_str()), 1);
            std::this_thread::sleep_for(std::chrono::microseconds(i * 50));
            const auto start = Clock::now();
            ASSERT_EQ(RH(rh_stop)(stream), 1);
            EXPECT_TRUE(quietWithin(stream, 1000)) << "voice " << voice << " round " << i;
            EXPECT_LT(msSince(start), 1000) << "voice " << voice << " round " << i;
        }
        EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
    }
}

// Each text is queued while the run before it drains its audio (the thread has worked through
// the queue, its run not ended): the stream reads as speaking without a gap until the new
// text's handler, so the old run's end never clears the newer text's flag.
TEST_F(SpeechStreamTest, ARunsEndKeepsANewerTextSpeaking) {
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(1);
    ASSERT_NE(stream, nullptr);
    std::atomic<int> handled{0};
    const SpeakHandler count = [](int, int, void* user) {
        ++*static_cast<std::atomic<int>*>(user);
        return 1;
    };
    int drained = 0;
    for (int i = 0; i < 20; ++i) {
        const int before = handled.load();
        ASSERT_EQ(RH(rh_speakWithHandler)(stream, u"Ala ma kota", count, &handled), 1);
        const auto start = Clock::now();
        int gaps = 0;
        // A silence counts only if the handler had still not run after it was seen: the
        // thread may be held between the two reads while the text is spoken and drained.
        while (handled.load() == before && msSince(start) < 10000) {
            const bool speaking = RH(rh_isSpeaking)(stream) != 0;
            gaps += !speaking && handled.load() == before ? 1 : 0;
        }
        ASSERT_NE(handled.load(), before) << "text " << i;
        EXPECT_EQ(gaps, 0) << "text " << i;
        // The handler comes before the audio has played out: wait for the drain to begin.
        while (RH(rh_isProcessing)(stream) && msSince(start) < 10000)
            std::this_thread::yield();
        drained += RH(rh_isSpeaking)(stream);
    }
    EXPECT_GT(drained, 10);  // most texts were indeed queued into a draining run
    EXPECT_TRUE(quietWithin(stream, 10000));
    EXPECT_EQ(sayTexts().size(), 20u);
    EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
}

// A book read through a share of the prompts' stream: the stream's own handle neither waits for
// the share's text nor stops it, and its stopAndSpeak is said at once, the share's text taken
// back and said again, whole, after it (its handler once); the share's stop leaves the own texts.
TEST_F(SpeechStreamTest, AShareGivesWayToTheStreamsOwnTexts) {
    const std::u16string reading = u"Czytanie książki trwa dłużej niż odpowiedź na klawisz.";
    const std::string readingUtf8 = "Czytanie książki trwa dłużej niż odpowiedź na klawisz.";
    for (int voice : {kNvl, 1}) {
        SCOPED_TRACE(voice);
        platform::sim::clearTranscript();
        {
            std::lock_guard<std::mutex> lock(g_handled.mutex);
            g_handled.calls.clear();
        }
        SpeechStreamInfo* own = RH(rh_createSpeechStream)(voice);
        ASSERT_NE(own, nullptr);
        SpeechStreamInfo* share = RH(rh_shareSpeechStream)(own);
        ASSERT_NE(share, nullptr);
        EXPECT_EQ(RH(rh_shareSpeechStream)(share), nullptr);
        EXPECT_EQ(RH(rh_getVoiceNum)(share), voice);

        ASSERT_EQ(RH(rh_speakWithHandler)(share, reading.c_str(), &countHandler,
                                          reinterpret_cast<void*>(1)),
                  1);
        const auto start = Clock::now();
        while (sayTexts().empty() && msSince(start) < 10000)
            platform::sleep(1);
        ASSERT_EQ(sayTexts(), std::vector<std::string>{readingUtf8}) << "the reading began";
        EXPECT_EQ(RH(rh_isSpeaking)(own), 0);
        EXPECT_EQ(RH(rh_stop)(own), 1);
        EXPECT_EQ(RH(rh_isSpeaking)(share), 1) << "the own handle's stop left the reading";

        ASSERT_EQ(RH(rh_stopAndSpeak)(own, u"Odpowiedź."), 1);
        EXPECT_EQ(RH(rh_isSpeaking)(own), 1);
        EXPECT_TRUE(quietWithin(own, 10000));
        EXPECT_TRUE(quietWithin(share, 10000));
        EXPECT_EQ(sayTexts(), (std::vector<std::string>{readingUtf8, "Odpowiedź.", readingUtf8}));
        EXPECT_EQ(handlerCalls(), 1);

        // The share's stop drops its own texts only.
        ASSERT_EQ(RH(rh_speak)(own, u"Komunikat."), 1);
        ASSERT_EQ(RH(rh_speak)(share, u"Dalej."), 1);
        EXPECT_EQ(RH(rh_stop)(share), 1);
        EXPECT_EQ(RH(rh_isSpeaking)(share), 0);
        EXPECT_EQ(RH(rh_isSpeaking)(own), 1);
        EXPECT_TRUE(quietWithin(own, 10000));
        EXPECT_EQ(sayTexts().back(), "Komunikat.");

        EXPECT_EQ(RH(rh_destroySpeechStream)(share), 1);
        EXPECT_EQ(RH(rh_speak)(share, u"Nic."), 0) << "a freed share";
        ASSERT_EQ(RH(rh_speak)(own, u"Koniec."), 1);
        EXPECT_TRUE(quietWithin(own, 10000));
        EXPECT_EQ(RH(rh_destroySpeechStream)(own), 1);
    }
    EXPECT_EQ(m_root.errorLog(), "");
}

TEST_F(SpeechStreamTest, BlankTextsAndBadArguments) {
    SpeechStreamInfo* stream = RH(rh_createSpeechStream)(1);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(
        RH(rh_speakWithHandler)(stream, u" \t\r\n", &countHandler, reinterpret_cast<void*>(9)), 1);
    EXPECT_EQ(handlerCalls(), 1);  // at once, on this thread
    EXPECT_EQ(RH(rh_stopAndSpeak)(stream, u""), 1);
    EXPECT_EQ(RH(rh_speakTextWithFiltering)(stream, u"", 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(RH(rh_speakSubTextWithFiltering)(stream, u"abc", 5, 9, 0, 0, nullptr, nullptr), 0);
    EXPECT_EQ(RH(rh_speakSubTextWithFiltering)(stream, u"abc", 1, 900, 0, 0, nullptr, nullptr), 1);
    EXPECT_EQ(RH(rh_speakChar)(stream, u'\0', 0), 1);
    EXPECT_EQ(RH(rh_speak)(stream, nullptr), 0);
    EXPECT_EQ(RH(przeczytaj_komentarz)(stream, u"x", 0), 0);
    EXPECT_EQ(RH(przeczytaj_komentarz)(stream, u"1\t", 0), 1);
    EXPECT_EQ(RH(rh_setVoice)(stream, 3), 0);
    EXPECT_EQ(RH(rh_setVoiceByName)(stream, ""), 0);
    EXPECT_EQ(RH(rh_createSpeechStreamForVoiceName)(""), nullptr);
    EXPECT_EQ(RH(rh_createSpeechStream)(-1), nullptr);
    // Parameters on the 0..100 scale, through the channel's -10..10.
    for (const auto& row : {std::pair<int16_t, int16_t>{100, 100}, {0, 0}, {52, 50}, {7, 5}}) {
        int16_t in = row.first, out = -1;
        ASSERT_EQ(RH(rh_setParameter)(stream, 2, &in), 1);
        ASSERT_EQ(RH(rh_getParameter)(stream, 2, &out), 1);
        EXPECT_EQ(out, row.second) << row.first;
    }
    uint32_t volume = 250;
    int32_t read = -1;
    ASSERT_EQ(RH(rh_setParameter)(stream, 1, &volume), 1);
    ASSERT_EQ(RH(rh_getParameter)(stream, 1, &read), 1);
    EXPECT_EQ(read, 100);
    EXPECT_EQ(RH(rh_changeOnNextAvailableVoice)(stream), 1);
    EXPECT_EQ(RH(rh_changeOnNextAvailableVoice)(stream), 1);
    EXPECT_EQ(RH(rh_getVoiceNum)(stream), 0);  // wrapped
    const std::u16string path = RH(rh_getLanguageDirectoryPath)(stream);
    EXPECT_EQ(path, u"\\FlashDisk\\Vondrel\\Languages\\Polish");
    void* descriptor = RH(rh_getLanguageDescriptor)(stream);
    EXPECT_EQ(RH(rh_getLangCodeOfDescriptor)(descriptor), 1045);
    EXPECT_EQ(RH(rh_isUppercase)(descriptor, u'Ć'), 1);
    EXPECT_EQ(RH(rh_isDigit)(nullptr, u'1'), 0);
    EXPECT_EQ(RH(rh_destroySpeechStream)(stream), 1);
}

}  // namespace
}  // namespace test
