// The nine exports of libNivla.so. Each engine keeps its own state; a registry of live engines
// makes a terminated or foreign handle act like null, and stops every Speak as the process ends.
#include <Nivla.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/base/clock.h"
#include "synth/engine/engine.h"

#define NVL_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kMaxFolderChars = 350;
constexpr const char16_t* kDefaultFolder = u"\\FlashDisk\\NVL_TTS\\BIN\\";
// How long the process end waits for a Speak to return before it says so; it waits on then.
constexpr std::chrono::milliseconds kExitStopDeadline{2000};

// The registry. Its lock and the ending flag have no destructor, so they stay usable to the
// process's last instant: a call that comes after the containers are gone sees the flag first.
std::mutex g_registryMutex;  // guards the three below
bool g_ending = false;       // the process is ending (or the library unloading): handles refused
std::map<NvlEngine*, std::shared_ptr<NvlEngine>> g_engines;  // the live engines
std::vector<std::shared_ptr<NvlEngine>> g_inSpeak;  // engines inside Speak, terminated or not
std::atomic<int> g_speaking{0};                     // engines inside Speak

std::shared_ptr<NvlEngine> live(NvlEngine* engine) {
    if (!engine)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    if (g_ending)
        return nullptr;
    auto it = g_engines.find(engine);
    return it == g_engines.end() ? nullptr : it->second;
}

// One Speak's hold on its engine: the busy flag, the count and the registry's list, undone on
// every way out, and the callback forgotten then. Refused while another Speak runs on the
// engine, and once the process is ending. Clears the stop flag as Speak begins.
class SpeakScope {
public:
    explicit SpeakScope(std::shared_ptr<NvlEngine> engine) : m_engine(std::move(engine)) {
        if (!m_engine->gate.enter())
            return;
        {
            std::lock_guard<std::mutex> lock(g_registryMutex);
            if (g_ending) {
                m_engine->gate.leave();
                return;
            }
            // Under the lock: the exit stop, which finds the engine listed, sets it after this.
            m_engine->stop = 0;
            g_inSpeak.push_back(m_engine);
        }
        ++g_speaking;
        m_engine->speakingThread = std::this_thread::get_id();
        m_entered = true;
    }
    ~SpeakScope() {
        if (!m_entered)
            return;
        m_engine->callback = nullptr;
        m_engine->user = nullptr;
        m_engine->speakingThread = std::thread::id();
        --g_speaking;
        {
            std::lock_guard<std::mutex> lock(g_registryMutex);
            g_inSpeak.erase(std::find(g_inSpeak.begin(), g_inSpeak.end(), m_engine));
        }
        m_engine->gate.leave();  // last: a ShutUp waiting returns with everything above done
    }
    SpeakScope(const SpeakScope&) = delete;
    SpeakScope& operator=(const SpeakScope&) = delete;

    bool entered() const { return m_entered; }

private:
    std::shared_ptr<NvlEngine> m_engine;
    bool m_entered = false;
};

// Sets the stop flag and resets the audio, which wakes the speaking thread's waits to see it.
// False, with only the flag set, on the speaking thread itself (from a callback): its Speak
// cannot return before the caller does, so it must not be waited for.
bool stopSpeak(NvlEngine& engine) {
    engine.stop = 1;
    if (engine.speakingThread.load() == std::this_thread::get_id())
        return false;
    engine.audio.reset();
    return true;
}

// As the process ends (or the library unloads): refuses every handle from now on, stops every
// Speak under way and waits until each has returned, but one on the exiting thread itself.
// Built by the first Init after the audio device and the tables, so it is destroyed before them
// and the Speaks stop while all they use still stands; the registry, built as the library
// loaded, outlives it.
class StopSpeakingAtExit {
public:
    StopSpeakingAtExit() = default;
    ~StopSpeakingAtExit() {
        std::vector<std::shared_ptr<NvlEngine>> speaking;
        {
            std::lock_guard<std::mutex> lock(g_registryMutex);
            g_ending = true;
            speaking = g_inSpeak;
        }
        for (const std::shared_ptr<NvlEngine>& engine : speaking) {
            if (!stopSpeak(*engine) || engine->gate.waitForReturn(kExitStopDeadline))
                continue;
            std::fprintf(stderr, "nivla: a Speak has not returned within %lld ms; waiting\n",
                         static_cast<long long>(kExitStopDeadline.count()));
            engine->gate.waitForReturn();
        }
    }
    StopSpeakingAtExit(const StopSpeakingAtExit&) = delete;
    StopSpeakingAtExit& operator=(const StopSpeakingAtExit&) = delete;
};

void stopSpeakingAtExit() {
    static StopSpeakingAtExit guard;
}

bool hasPolishLetter(char16_t c) {
    constexpr std::u16string_view letters =
        u"aąbcćdeęfghijklłmnńoópqrsśtuwvxyzźżAĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUWVXYZŹŻ";
    return letters.find(c) != std::u16string_view::npos;
}

}  // namespace

NVL_API NvlEngine* Init(uint32_t window, const char16_t* folder) {
    std::u16string dataFolder = folder ? folder : kDefaultFolder;
    if (dataFolder.size() > static_cast<std::size_t>(kMaxFolderChars))
        return nullptr;
    auto engine = std::make_shared<NvlEngine>();
    engine->window = window;
    if (!engine->audio.open())
        return nullptr;
    engine->volume = 80;
    auto units = std::make_shared<nvl::UnitData>();
    if (nvl::loadUnitFiles(dataFolder, units.get(), nullptr) != 0) {
        engine->audio.close();
        return nullptr;
    }
    engine->units = units;
    nvl::prepareTables();
    stopSpeakingAtExit();  // after the device and the tables: see StopSpeakingAtExit
    std::lock_guard<std::mutex> lock(g_registryMutex);
    if (g_ending) {
        engine->audio.close();
        return nullptr;
    }
    g_engines[engine.get()] = engine;
    return engine.get();
}

NVL_API int ShutUp(NvlEngine* handle) {
    std::shared_ptr<NvlEngine> engine = live(handle);
    if (!engine)
        return 0;
    if (stopSpeak(*engine))
        engine->gate.waitForReturn();
    return 1;
}

NVL_API int Terminate(NvlEngine* handle) {
    std::shared_ptr<NvlEngine> engine;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        if (!handle || g_ending)
            return 0;
        auto it = g_engines.find(handle);
        if (it == g_engines.end())
            return 0;
        engine = it->second;
        g_engines.erase(it);
    }
    platform::sleep(10);
    engine->stop = 1;
    engine->audio.reset();
    if (engine->speakingThread.load() != std::this_thread::get_id())
        engine->gate.waitForReturn();
    return static_cast<int>(engine->audio.close());
}

NVL_API int GetParameter(NvlEngine* handle, int type, void* value) {
    std::shared_ptr<NvlEngine> engine = live(handle);
    if (!engine)
        return 0;
    if (!value)
        return 1;
    if (type == kNvlVolume)
        *static_cast<int32_t*>(value) = engine->volume.load();
    else if (type == kNvlSpeed)
        *static_cast<int16_t*>(value) = engine->speed.load();
    else if (type == kNvlPitch)
        *static_cast<int16_t*>(value) = engine->pitch.load();
    return 1;
}

NVL_API int SetParameter(NvlEngine* handle, int type, void* value) {
    std::shared_ptr<NvlEngine> engine = live(handle);
    if (!engine)
        return 0;
    if (!value)
        return 1;
    if (type == kNvlVolume)
        engine->volume.store(*static_cast<int32_t*>(value));
    else if (type == kNvlSpeed)
        engine->speed.store(*static_cast<int16_t*>(value));
    else if (type == kNvlPitch)
        engine->pitch.store(*static_cast<int16_t*>(value));
    return 1;
}

NVL_API int Speak(NvlEngine* handle, const char16_t* text, NvlSpeakCallback callback, void* user) {
    std::shared_ptr<NvlEngine> engine = live(handle);
    if (!engine)
        return 0;
    SpeakScope scope(engine);
    if (!scope.entered())
        return 0;
    // The caller's text is read, never written.
    if (!nvl::toCodePage1250(text, engine->text))
        return 0;
    nvl::notifyWindow(*engine, kNvlMessageStart, 0);
    if (callback && callback(0, 0, user) == 0)
        return 0;
    engine->callback = callback;
    engine->user = user;
    nvl::nameSingleCharacter(engine->text);
    nvl::synthesizeText(*engine);
    nvl::notifyWindow(*engine, kNvlMessageEnd, 0);
    if (callback && callback(1, engine->textLength, user) == 0)
        return 0;
    engine->audio.waitUntilAllFree(engine->stop);
    return 1;
}

NVL_API int Speech_in_progress(void) {
    return g_speaking.load() > 0 ? 1 : 0;
}

NVL_API int16_t nvl_setGlobalVolume(int16_t volume) {
    nvl::setGlobalVolume(volume);
    return volume;
}

NVL_API int przeczytaj_komentarz(NvlEngine* handle, const char16_t* text, int skip) {
    std::shared_ptr<NvlEngine> engine = live(handle);
    if (!engine || !text || !text[0] || !text[1])
        return 0;
    ShutUp(handle);
    const char16_t* p = text;
    for (int dots = 0; dots < skip && *p; ++p)
        if (*p == u'.')
            ++dots;
    while (*p && !hasPolishLetter(*p))
        ++p;
    if (!*p)
        return 0;
    char16_t sentence[nvl::kTextBuffer];
    int n = 0;
    while (p[n] && n < nvl::kMaxTextChars) {
        sentence[n] = p[n];
        if (p[n++] == u'.')
            break;
    }
    sentence[n] = 0;
    Speak(handle, sentence, nullptr, nullptr);
    return 1;
}

// The definitions have exactly the types the binders cast to.
static_assert(std::is_same<decltype(&Init), NvlInitFn>::value, "Init");
static_assert(std::is_same<decltype(&Terminate), NvlTerminateFn>::value, "Terminate");
static_assert(std::is_same<decltype(&ShutUp), NvlShutUpFn>::value, "ShutUp");
static_assert(std::is_same<decltype(&GetParameter), NvlGetParameterFn>::value, "GetParameter");
static_assert(std::is_same<decltype(&SetParameter), NvlSetParameterFn>::value, "SetParameter");
static_assert(std::is_same<decltype(&Speak), NvlSpeakFn>::value, "Speak");
static_assert(std::is_same<decltype(&Speech_in_progress), NvlSpeechInProgressFn>::value, "busy");
static_assert(std::is_same<decltype(&przeczytaj_komentarz), NvlReadCommentFn>::value, "comment");
static_assert(std::is_same<decltype(&nvl_setGlobalVolume), NvlSetGlobalVolumeFn>::value, "volume");
