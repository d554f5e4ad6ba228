// A channel: one voice list, its parameters, its text and the synthesis in progress. Speaking
// starts with nscStartChannel and goes on as the dispatcher pumps; pause, exit and parameters
// may come from other threads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nscube.h"
#include "platform/standins/nscube/block_pool.h"
#include "platform/standins/nscube/synthesis.h"
#include "platform/standins/nscube/voice_file.h"

struct NscChannel : std::enable_shared_from_this<NscChannel> {
    enum class PumpResult { Idle, Waiting, Paused, Delivered };

    explicit NscChannel(std::vector<nscube::VoiceEntry> voices);
    ~NscChannel();

    void setDispatcher(std::shared_ptr<NscDispatcher> dispatcher);
    std::shared_ptr<NscDispatcher> dispatcher();

    int32_t voiceCount() const;
    int32_t infoVoice(int32_t voice, VoiceInfo& info) const;
    int32_t switchVoice(int32_t voice);
    int32_t getParam(int32_t param, int32_t& value) const;
    int32_t setParam(int32_t param, int32_t value);

    int32_t addText(const char16_t* text);
    int32_t start(const NscExecRecord& record);
    int32_t pause();
    int32_t exit();

    // On the dispatcher's thread: delivers pending events and at most one PCM block.
    PumpResult pump();

private:
    enum class State { Idle, Running, Paused };
    std::shared_ptr<nscube::Synthesis> makeSynthesis();  // m_mutex held

    const std::vector<nscube::VoiceEntry> m_voices;
    std::mutex m_pumpMutex;      // one pumping thread at a time
    mutable std::mutex m_mutex;  // guards everything below
    std::shared_ptr<NscDispatcher> m_dispatcher;
    int32_t m_current = 0;  // index into m_voices
    nscube::SpeechSettings m_settings;
    std::u16string m_text;  // added and not yet started
    State m_state = State::Idle;
    NscExecRecord m_record{};
    std::shared_ptr<nscube::BlockPool> m_pool;  // the test voice's syntheses, reused
    std::shared_ptr<nscube::Synthesis> m_synthesis;
    uint64_t m_generation = 0;  // bumped by exit, so a pump in flight drops its result
};
