// libNivla.so driven through its exports, bound by name as the speech manager binds them.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/audio/audio_settings.h"
#include "platform/audio/wave_out.h"
#include "platform/base/event.h"
#include "platform/base/window_messages.h"
#include "tests/synth/nivla_fixture.h"

namespace {

using Events = std::vector<std::pair<int, int>>;

int recordEvent(int event, int value, void* user) {
    static_cast<Events*>(user)->push_back({event, value});
    return 1;
}

class Nivla : public test::NivlaRoot {};

TEST_F(Nivla, ReportsEveryWordOnceInOrder) {
    NvlEngine* engine = initDefault();
    ASSERT_NE(engine, nullptr);
    struct Case {
        const char16_t* text;
        Events events;
    } cases[] = {
        {u"Ala ma kota.", {{0, 0}, {2, 0}, {2, 4}, {2, 7}, {1, 12}}},
        {u"Tak, nie.", {{0, 0}, {2, 0}, {2, 5}, {1, 9}}},
        {u"Dzień dobry.", {{0, 0}, {2, 0}, {2, 6}, {1, 12}}},
        // Words are counted by spaces: the second half reports the text's end.
        {u"biało-czerwony", {{0, 0}, {2, 0}, {2, 14}, {1, 14}}},
        {u"?!", {{0, 0}, {1, 2}}},
    };
    for (const Case& c : cases) {
        Events events;
        EXPECT_EQ(m_nvl.speak(engine, c.text, recordEvent, &events), 1);
        EXPECT_EQ(events, c.events);
    }
    EXPECT_EQ(m_nvl.terminate(engine), 0);
}

TEST_F(Nivla, ParametersAndTheCallersText) {
    NvlEngine* engine = initDefault();
    ASSERT_NE(engine, nullptr);
    int32_t volume = -1;
    EXPECT_EQ(m_nvl.getParameter(engine, kNvlVolume, &volume), 1);
    EXPECT_EQ(volume, 80);
    int16_t speed = -1, pitch = -1;
    m_nvl.getParameter(engine, kNvlSpeed, &speed);
    m_nvl.getParameter(engine, kNvlPitch, &pitch);
    EXPECT_EQ(speed, 50);
    EXPECT_EQ(pitch, 50);
    int16_t fast = 100;
    EXPECT_EQ(m_nvl.setParameter(engine, kNvlSpeed, &fast), 1);
    m_nvl.getParameter(engine, kNvlSpeed, &speed);
    EXPECT_EQ(speed, 100);
    int32_t untouched = 12345;
    EXPECT_EQ(m_nvl.getParameter(engine, 4, &untouched), 1);
    EXPECT_EQ(untouched, 12345);

    std::u16string text = u"ZAŻÓŁĆ GĘŚLĄ JAŹŃ";
    const std::u16string before = text;
    EXPECT_EQ(m_nvl.speak(engine, text.c_str(), nullptr, nullptr), 1);
    EXPECT_EQ(text, before);
    m_nvl.terminate(engine);
}

TEST_F(Nivla, RefusesWhatItCannotSpeak) {
    NvlEngine* engine = initDefault();
    ASSERT_NE(engine, nullptr);
    std::u16string tooLong(512, u'a');
    EXPECT_EQ(m_nvl.speak(engine, tooLong.c_str(), nullptr, nullptr), 0);
    EXPECT_EQ(m_nvl.speechInProgress(), 0);
    // A second Speak during a Speak (here from its own callback) is refused at once.
    struct Nested {
        test::NivlaExports* nvl;
        NvlEngine* engine;
        int result = -1;
    } nested{&m_nvl, engine};
    auto tryAgain = [](int event, int, void* user) {
        auto* n = static_cast<Nested*>(user);
        if (event == 0)
            n->result = n->nvl->speak(n->engine, u"drugi", nullptr, nullptr);
        return 1;
    };
    EXPECT_EQ(m_nvl.speak(engine, u"pierwszy", tryAgain, &nested), 1);
    EXPECT_EQ(nested.result, 0);
    // A start or end callback that returns 0: Speak returns 0, and the next Speak works.
    auto refuseStart = [](int event, int, void*) { return event == 0 ? 0 : 1; };
    auto refuseEnd = [](int event, int, void*) { return event == 1 ? 0 : 1; };
    EXPECT_EQ(m_nvl.speak(engine, u"tak", refuseStart, nullptr), 0);
    EXPECT_EQ(m_nvl.speak(engine, u"tak", refuseEnd, nullptr), 0);
    EXPECT_EQ(m_nvl.speak(engine, u"tak", nullptr, nullptr), 1);
    EXPECT_EQ(m_nvl.terminate(engine), 0);
    // A terminated engine is a stale handle: every export answers 0.
    int32_t volume = 0;
    EXPECT_EQ(m_nvl.speak(engine, u"tak", nullptr, nullptr), 0);
    EXPECT_EQ(m_nvl.getParameter(engine, kNvlVolume, &volume), 0);
    EXPECT_EQ(m_nvl.setParameter(engine, kNvlVolume, &volume), 0);
    EXPECT_EQ(m_nvl.shutUp(engine), 0);
    EXPECT_EQ(m_nvl.terminate(engine), 0);
    EXPECT_EQ(m_nvl.readComment(engine, u"Ala ma kota.", 0), 0);
    EXPECT_EQ(m_nvl.speak(nullptr, u"tak", nullptr, nullptr), 0);
    EXPECT_EQ(m_nvl.shutUp(nullptr), 0);
}

TEST_F(Nivla, InitRefusesBadFolders) {
    m_root.makeFolder("FlashDisk/Partial");
    for (const char* name : {"daneshort.bin", "adrlong.bin", "dlugvdl.bin", "lenvdl.bin"})
        m_root.writeFile(std::string("FlashDisk/Partial/") + name,
                         m_root.readFile(std::string("Flashdisk/TTS-DATA/NVL/") + name));
    EXPECT_EQ(m_nvl.init(0, u"\\FlashDisk\\Partial"), nullptr);
    // A short file, and a file whose units point outside the code array.
    m_root.makeFolder("FlashDisk/Short");
    m_root.makeFolder("FlashDisk/Corrupt");
    for (const char* name :
         {"daneshort.bin", "adrlong.bin", "intershort.bin", "dlugvdl.bin", "lenvdl.bin"}) {
        std::string bytes = m_root.readFile(std::string("Flashdisk/TTS-DATA/NVL/") + name);
        std::string name16(name);
        m_root.writeFile("FlashDisk/Short/" + name16,
                         name16 == "lenvdl.bin" ? bytes.substr(0, 100) : bytes);
        if (name16 == "adrlong.bin")
            bytes[3] = '\x7F';  // first index of unit 0 far past the end
        m_root.writeFile("FlashDisk/Corrupt/" + name16, bytes);
    }
    EXPECT_EQ(m_nvl.init(0, u"\\FlashDisk\\Short"), nullptr);
    EXPECT_EQ(m_nvl.init(0, u"\\FlashDisk\\Corrupt"), nullptr);
    std::u16string tooLong = u"\\Flashdisk\\TTS-DATA\\NVL\\" + std::u16string(330, u'x');
    EXPECT_EQ(m_nvl.init(0, tooLong.c_str()), nullptr);
    // The files as the build made them, with a longer file read only to its size.
    m_root.writeFile("Flashdisk/TTS-DATA/NVL/lenvdl.bin",
                     m_root.readFile("Flashdisk/TTS-DATA/NVL/lenvdl.bin") + "extra");
    NvlEngine* engine = initDefault();
    EXPECT_NE(engine, nullptr);
    m_nvl.terminate(engine);
}

TEST_F(Nivla, PostsItsProgressToTheWindow) {
    platform::sim::registerWindow(77);
    NvlEngine* engine = initDefault(77);
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(m_nvl.speak(engine, u"Ala ma kota.", nullptr, nullptr), 1);
    std::vector<std::pair<uint32_t, uintptr_t>> messages;
    for (const platform::WindowMessage& m : platform::sim::windowMessages(77))
        messages.push_back({m.message, m.wParam});
    const std::vector<std::pair<uint32_t, uintptr_t>> expected = {
        {0x401, 0}, {0x402, 0}, {0x402, 4}, {0x402, 7}, {0x403, 0}};
    EXPECT_EQ(messages, expected);
    m_nvl.terminate(engine);
    platform::sim::unregisterWindow(77);
}

TEST_F(Nivla, SendsTheGlobalVolumeBeforeEveryBuffer) {
    NvlEngine* engine = initDefault();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(m_nvl.setGlobalVolume(2056), 2056);
    EXPECT_EQ(m_nvl.speak(engine, u"tak", nullptr, nullptr), 1);
    EXPECT_EQ(platform::codecRegister(4), 2056);
    m_nvl.setGlobalVolume(0);
    m_nvl.terminate(engine);
}

// About half a minute of speech in 126 words.
std::u16string halfAMinuteOfText() {
    std::u16string text;
    while (text.size() < 480)
        text += u"Ala ma kota, a kot ma Alę. ";
    return text;
}

// Device time stands still while it lives: a paced device plays nothing meanwhile.
class FrozenClock {
public:
    FrozenClock() { platform::sim::setManualClock(true); }
    ~FrozenClock() { platform::sim::setManualClock(false); }
    FrozenClock(const FrozenClock&) = delete;
    FrozenClock& operator=(const FrozenClock&) = delete;
};

// A Speak's events, and a signal at its first word.
struct Listener {
    Events events;
    platform::Event firstWord{platform::Event::Reset::Manual};

    static int onEvent(int event, int value, void* user) {
        auto* self = static_cast<Listener*>(user);
        self->events.push_back({event, value});
        if (event == 2)
            self->firstWord.set();
        return 1;
    }
};

// The captured sound is the device's measure: the text speaks for about half a minute, and a
// ShutUp that let it run on would leave all of it in the capture.
TEST_F(Nivla, ShutUpFromAnotherThreadEndsALongSpeakEarly) {
    const std::string captures = m_root.host("captures");
    m_root.makeFolder("captures");
    platform::sim::setAudioSink("wav:" + captures);
    NvlEngine* engine = initDefault();
    ASSERT_NE(engine, nullptr);
    const std::u16string longText = halfAMinuteOfText();
    Listener listener;
    std::atomic<int> result{-1};
    std::thread speaker(
        [&] { result = m_nvl.speak(engine, longText.c_str(), &Listener::onEvent, &listener); });
    listener.firstWord.wait(platform::kInfinite);
    EXPECT_EQ(m_nvl.shutUp(engine), 1);
    EXPECT_EQ(m_nvl.speechInProgress(), 0);
    speaker.join();
    EXPECT_EQ(result.load(), 1);
    m_nvl.terminate(engine);
    platform::sim::setAudioSink("null");  // closes the capture
    ASSERT_GE(listener.events.size(), 3u);
    EXPECT_EQ(listener.events.back(), std::make_pair(1, static_cast<int>(longText.size())));
    EXPECT_LT(listener.events.size() - 2, 100u) << "words spoken, of the text's 126";
    std::uintmax_t captured = 0;  // 14,000 16-bit samples a second, and the headers
    for (const auto& file : std::filesystem::directory_iterator(captures))
        captured += file.file_size();
    EXPECT_GT(captured, 0u);
    EXPECT_LT(captured, 14000u * 2 * 10) << "bytes: more than ten of the text's thirty seconds";
}

TEST_F(Nivla, ShutUpTakesNoDeviceTime) {
    platform::sim::setAudioSink("null:paced");
    NvlEngine* engine = initDefault();
    ASSERT_NE(engine, nullptr);
    const std::u16string longText = halfAMinuteOfText();
    Listener listener;
    int result = -1;
    {
        // With the clock frozen the queued buffers never play: the Speak waits for free ones,
        // and a ShutUp that slept or polled on the device clock would never return.
        FrozenClock frozen;
        std::thread speaker(
            [&] { result = m_nvl.speak(engine, longText.c_str(), &Listener::onEvent, &listener); });
        listener.firstWord.wait(platform::kInfinite);
        auto shutUp = std::async(std::launch::async, [&] { return m_nvl.shutUp(engine); });
        // Host time only guards against a hang; the clock has not moved at all.
        const bool returned =
            shutUp.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        EXPECT_TRUE(returned) << "ShutUp waited for device time";
        if (returned) {
            EXPECT_EQ(m_nvl.speechInProgress(), 0);
        }
        platform::sim::setManualClock(false);  // a ShutUp that waits on the clock finishes now
        EXPECT_EQ(shutUp.get(), 1);
        speaker.join();
    }
    EXPECT_EQ(result, 1);
    // Start, some words in order, end: cut short, as any ShutUp cuts a text.
    ASSERT_GE(listener.events.size(), 3u);
    EXPECT_EQ(listener.events.front(), std::make_pair(0, 0));
    EXPECT_EQ(listener.events.back(), std::make_pair(1, static_cast<int>(longText.size())));
    Events words(listener.events.begin() + 1, listener.events.end() - 1);
    EXPECT_TRUE(std::all_of(words.begin(), words.end(), [](auto e) { return e.first == 2; }));
    EXPECT_EQ(std::adjacent_find(words.begin(), words.end(), std::greater_equal<>()), words.end())
        << "each word once, in order";
    EXPECT_LT(words.size(), 100u);  // of the text's 126 words
    m_nvl.terminate(engine);
}

TEST_F(Nivla, SpeakSleepsWhileItsBuffersPlay) {
    platform::sim::setAudioSink("null:paced");
    platform::sim::setTimeScale(4);  // about half a second of host time
    platform::sim::clearAudioEvents();
    NvlEngine* engine = initDefault();
    ASSERT_NE(engine, nullptr);
    int result = -1;
    long wakeUps = -1;
    std::thread speaker([&] {
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        result = m_nvl.speak(engine, u"Ala ma kota, a kot ma Alę.", nullptr, nullptr);
        getrusage(RUSAGE_THREAD, &after);
        wakeUps = after.ru_nvcsw - before.ru_nvcsw;
    });
    speaker.join();
    EXPECT_EQ(result, 1);
    long buffers = 0;
    for (const std::string& line : platform::sim::audioEvents())
        buffers += line.find(" write ") != std::string::npos;
    ASSERT_GT(buffers, 20);
    // About one wake-up per buffer that comes back; polling every millisecond of device time
    // wakes hundreds of times over the text's two seconds.
    EXPECT_LE(wakeUps, 2 * buffers + 20) << buffers << " buffers";
    m_nvl.terminate(engine);
}

TEST_F(Nivla, ShutUpFromTheSpeakCallbackStopsWithoutWaitingForItself) {
    NvlEngine* engine = initDefault();
    ASSERT_NE(engine, nullptr);
    struct Stopper {
        test::NivlaExports* nvl;
        NvlEngine* engine;
        int words = 0, shutUp = -1;
    } stopper{&m_nvl, engine};
    auto stopAtFirstWord = [](int event, int, void* user) {
        auto* s = static_cast<Stopper*>(user);
        if (event == 2 && s->words++ == 0)
            s->shutUp = s->nvl->shutUp(s->engine);
        return 1;
    };
    EXPECT_EQ(m_nvl.speak(engine, u"Ala ma kota, a kot ma Alę.", stopAtFirstWord, &stopper), 1);
    EXPECT_EQ(stopper.shutUp, 1);
    EXPECT_EQ(stopper.words, 1);
    EXPECT_EQ(m_nvl.speechInProgress(), 0);
    EXPECT_EQ(m_nvl.speak(engine, u"tak", nullptr, nullptr), 1);
    m_nvl.terminate(engine);
}

TEST_F(Nivla, TwoEnginesAreIndependent) {
    NvlEngine* first = initDefault();
    NvlEngine* second = initDefault();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    int32_t quiet = 10;
    m_nvl.setParameter(first, kNvlVolume, &quiet);
    int32_t volume = 0;
    m_nvl.getParameter(second, kNvlVolume, &volume);
    EXPECT_EQ(volume, 80);
    // Stopping and closing one leaves the other speaking.
    EXPECT_EQ(m_nvl.shutUp(first), 1);
    EXPECT_EQ(m_nvl.terminate(first), 0);
    Events events;
    EXPECT_EQ(m_nvl.speak(second, u"Tak, nie.", recordEvent, &events), 1);
    EXPECT_EQ(events.size(), 4u);
    EXPECT_EQ(m_nvl.terminate(second), 0);
}

TEST_F(Nivla, ReadsOneSentenceOfAComment) {
    NvlEngine* engine = initDefault();
    ASSERT_NE(engine, nullptr);
    const char16_t* text = u"Pierwsze zdanie. Drugie zdanie.";
    EXPECT_EQ(m_nvl.readComment(engine, text, 0), 1);
    EXPECT_EQ(m_nvl.readComment(engine, text, 1), 1);
    EXPECT_EQ(m_nvl.readComment(engine, text, 2), 0);
    EXPECT_EQ(m_nvl.readComment(engine, u"x", 0), 0);
    m_nvl.terminate(engine);
}

}  // namespace
