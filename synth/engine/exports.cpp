// The nine exports of libNivla.so. Each engine keeps its own state; a registry of live engines
// makes a terminated or foreign handle act like null.
#include <Nivla.h>

#include <map>
#include <memory>
#include <mutex>
#include <type_traits>

#include "platform/base/clock.h"
#include "synth/engine/engine.h"

#define NVL_API extern "C" __attribute__((visibility("default")))

namespace {

constexpr int kMaxFolderChars = 350;
constexpr const char16_t* kDefaultFolder = u"\\FlashDisk\\NVL_TTS\\BIN\\";

std::mutex g_registryMutex;  // guards g_engines
std::map<NvlEngine*, std::shared_ptr<NvlEngine>> g_engines;
std::atomic<int> g_speaking{0};  // engines inside Speak

std::shared_ptr<NvlEngine> live(NvlEngine* engine) {
    if (!engine)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_registryMutex);
    auto it = g_engines.find(engine);
    return it == g_engines.end() ? nullptr : it->second;
}

// Clears the busy flag and forgets the callback on every way out of Speak.
class SpeakScope {
public:
    explicit SpeakScope(NvlEngine& engine) : m_engine(engine) {
        ++g_speaking;
        m_engine.speakingThread = std::this_thread::get_id();
    }
    ~SpeakScope() {
        m_engine.callback = nullptr;
        m_engine.user = nullptr;
        m_engine.speakingThread = std::thread::id();
        m_engine.busy = 0;
        --g_speaking;
    }

private:
    NvlEngine& m_engine;
};

bool hasPolishLetter(char16_t c) {
    static const std::u16string letters =
        u"aąbcćdeęfghijklłmnńoópqrsśtuwvxyzźżAĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUWVXYZŹŻ";
    return letters.find(c) != std::u16string::npos;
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
    std::lock_guard<std::mutex> lock(g_registryMutex);
    g_engines[engine.get()] = engine;
    return engine.get();
}

NVL_API int ShutUp(NvlEngine* handle) {
    std::shared_ptr<NvlEngine> engine = live(handle);
    if (!engine)
        return 0;
    engine->stop = 1;
    // From the speaking thread itself (a callback) waiting would never end.
    if (engine->speakingThread.load() == std::this_thread::get_id())
        return 1;
    engine->audio.reset();
    platform::sleep(1);
    while (engine->busy.load())
        platform::sleep(10);
    return 1;
}

NVL_API int Terminate(NvlEngine* handle) {
    std::shared_ptr<NvlEngine> engine;
    {
        std::lock_guard<std::mutex> lock(g_registryMutex);
        auto it = g_engines.find(handle);
        if (!handle || it == g_engines.end())
            return 0;
        engine = it->second;
        g_engines.erase(it);
    }
    platform::sleep(10);
    engine->stop = 1;
    engine->audio.reset();
    if (engine->speakingThread.load() != std::this_thread::get_id())
        while (engine->busy.load())
            platform::sleep(10);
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
    int idle = 0;
    if (!engine->busy.compare_exchange_strong(idle, 1))
        return 0;
    SpeakScope scope(*engine);
    engine->stop = 0;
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
    while (!engine->audio.allFree() && !engine->stop.load())
        platform::sleep(1);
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
