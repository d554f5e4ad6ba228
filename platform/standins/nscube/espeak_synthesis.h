// A text spoken by an espeak-ng voice: a producer thread runs the whole text through the engine
// (serialised with every other text) into a queue; the pumping thread takes blocks from it as
// they come, so the first block is out long before the text is done.
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "nscube_espeak.h"
#include "platform/base/device_thread.h"
#include "platform/standins/nscube/synthesis.h"

namespace nscube {

class EspeakSynthesis : public Synthesis {
public:
    // `wake` is called (from the producer) whenever something new can be pulled.
    EspeakSynthesis(std::string engineVoice, const std::u16string& text,
                    const SpeechSettings& settings, std::function<void()> wake);
    ~EspeakSynthesis() override = default;  // the producer's owner cancels and joins it
    EspeakSynthesis(const EspeakSynthesis&) = delete;
    EspeakSynthesis& operator=(const EspeakSynthesis&) = delete;

    Piece next(char* buffer, std::size_t capacity) override;
    void cancel() override;

private:
    struct Item {
        bool isEvent = false;
        NscEvent event{};
        std::string pcm;       // little-endian 16-bit samples
        std::size_t used = 0;  // bytes of pcm already handed out
    };

    void produce();
    static int sink(const int16_t* samples, int32_t count, const NseMark* marks, int32_t markCount,
                    void* user);
    void push(Item item);  // queues and wakes the pumping side
    int32_t unitPosition(int32_t codePoint) const;

    const std::string m_voice;
    const std::string m_utf8;
    const int32_t m_textUnits;
    std::vector<int32_t>
        m_unitOfCodePoint;  // UTF-16 position of each code point, one past the end last
    const SpeechSettings m_settings;
    const std::function<void()> m_wake;

    std::mutex m_mutex;        // guards the queue and m_finished
    std::deque<Item> m_queue;  // written by the producer, read by next()
    bool m_finished = false;   // the producer queued its last item
    // Last: starts once the rest is built. Its stop flag is the cancel the sink looks at (the
    // producer waits on nothing of ours: espeak-ng calls the sink often).
    platform::DeviceThread m_producer{"espeak producer"};
};

}  // namespace nscube
