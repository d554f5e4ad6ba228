// A device root with a voices folder, an engine context over it, and helpers that speak a text
// on a channel and collect what the callbacks delivered.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "nscube.h"
#include "tests/support/temp_device_root.h"

namespace test {

constexpr char kVoicesFolder[] = "\\FlashDisk\\TTS-DATA\\Voices";

// What one channel's callbacks received.
struct Heard {
    std::vector<std::pair<int, int>> events;  // code, text position
    std::vector<std::size_t> blockSizes;
    std::string pcm;
    bool done = false;
    std::vector<char> buffer;  // the engine's buffer for this channel

    explicit Heard(std::size_t bufferBytes = 10000) : buffer(bufferBytes) {}
    NscExecRecord record();
    std::size_t samples() const { return pcm.size() / 2; }
};

class EngineFixture {
public:
    // Writes the voice files (name -> contents) and opens a context on them.
    explicit EngineFixture(const std::vector<std::pair<std::string, std::string>>& voiceFiles);
    ~EngineFixture();

    NscServerContext* context() const { return m_context; }
    NscDispatcher* dispatcher() const { return m_dispatcher; }
    TempDeviceRoot& root() { return m_root; }

    // A locked channel on the fixture's dispatcher (fails the test when it cannot be had).
    NscChannel* openChannel(const char* voice);
    // Exit, add, start, pump until event 1 (or `maxRounds`).
    void speak(NscChannel* channel, const std::u16string& text, Heard& heard,
               int maxRounds = 100000);

private:
    TempDeviceRoot m_root;
    NscServerContext* m_context = nullptr;
    NscDispatcher* m_dispatcher = nullptr;
    std::vector<std::pair<NscChannelId*, NscChannel*>> m_channels;
};

// Pumps until every listed channel heard event 1; false when `maxRounds` ran out.
bool pumpUntilDone(NscDispatcher* dispatcher, const std::vector<Heard*>& heard,
                   int maxRounds = 100000);

inline std::string voiceFile(const std::string& name, const std::string& engine, int lcid = 1045,
                             const std::string& engineVoice = "") {
    return "name=" + name + "\nlcid=" + std::to_string(lcid) + "\nengine=" + engine +
           (engineVoice.empty() ? "" : "\nengine_voice=" + engineVoice) + "\n";
}

}  // namespace test
