// Channel state: texts are copied in, parameters apply from the next text on, and pausing keeps
// the synthesis where it stood so a later start goes on with the rest.

#include "platform/standins/nscube/channel.h"

#include "platform/standins/nscube/dispatcher.h"
#include "platform/standins/nscube/espeak_synthesis.h"
#include "platform/standins/nscube/test_voice.h"

namespace {

struct ParamRange {
    int32_t id;
    int32_t low;
    int32_t high;
    int32_t nscube::SpeechSettings::*field;
};

constexpr ParamRange kParams[] = {
    {NSC_PARAM_PAUSE, 50, 400, &nscube::SpeechSettings::pause},
    {NSC_PARAM_SPEED, 21, 200, &nscube::SpeechSettings::speed},
    {NSC_PARAM_VOLUME, 0, 65535, &nscube::SpeechSettings::volume},
    {NSC_PARAM_PITCH, 41, 190, &nscube::SpeechSettings::pitch},
};

const ParamRange* findParam(int32_t id) {
    for (const ParamRange& range : kParams) {
        if (range.id == id)
            return &range;
    }
    return nullptr;
}

}  // namespace

NscChannel::NscChannel(std::vector<nscube::VoiceEntry> voices)
    : m_voices(std::move(voices)), m_pool(std::make_shared<nscube::BlockPool>()) {}

NscChannel::~NscChannel() = default;

void NscChannel::setDispatcher(std::shared_ptr<NscDispatcher> dispatcher) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dispatcher = std::move(dispatcher);
}

std::shared_ptr<NscDispatcher> NscChannel::dispatcher() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dispatcher;
}

int32_t NscChannel::voiceCount() const {
    return static_cast<int32_t>(m_voices.size());
}

int32_t NscChannel::infoVoice(int32_t voice, VoiceInfo& info) const {
    if (voice < 0 || voice >= voiceCount())
        return NSC_E_VOICE_NUMBER;
    info = m_voices[voice].info;
    return NSC_OK;
}

int32_t NscChannel::switchVoice(int32_t voice) {
    if (voice < 0 || voice >= voiceCount())
        return NSC_E_VOICE_NUMBER;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_current = voice;
    return NSC_OK;
}

int32_t NscChannel::getParam(int32_t param, int32_t& value) const {
    const ParamRange* range = findParam(param);
    if (!range)
        return NSC_E_INVALID_VALUE;
    std::lock_guard<std::mutex> lock(m_mutex);
    value = m_settings.*(range->field);
    return NSC_OK;
}

int32_t NscChannel::setParam(int32_t param, int32_t value) {
    const ParamRange* range = findParam(param);
    if (!range)
        return NSC_E_INVALID_VALUE;
    if (value < range->low || value > range->high)
        return NSC_E_OUT_OF_RANGE;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.*(range->field) = value;
    return NSC_OK;
}

int32_t NscChannel::addText(const char16_t* text) {
    if (!text)
        return NSC_E_INVALID_VALUE;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text += text;
    return NSC_OK;
}

std::shared_ptr<nscube::Synthesis> NscChannel::makeSynthesis() {
    const nscube::VoiceEntry& voice = m_voices[m_current];
    if (voice.engine == nscube::Engine::Test) {
        // Object, count and text all in the pool's blocks: no allocation once warm.
        const nscube::PoolAllocator<char16_t> storage(m_pool);
        return std::allocate_shared<nscube::TestVoiceSynthesis>(storage, m_text, m_settings,
                                                                storage);
    }
    std::weak_ptr<NscDispatcher> dispatcher = m_dispatcher;
    return std::make_unique<nscube::EspeakSynthesis>(voice.engineVoice, m_text, m_settings,
                                                     [dispatcher] {
                                                         if (auto d = dispatcher.lock())
                                                             d->wake();
                                                     });
}

int32_t NscChannel::start(const NscExecRecord& record) {
    if (record.nBufferSize < 2 || !record.pBuffer)
        return NSC_E_INVALID_VALUE;
    std::shared_ptr<NscDispatcher> dispatcher;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state == State::Running)
            return NSC_W_ALREADY_STARTED;
        if (m_state == State::Idle) {
            if (m_text.empty())
                return NSC_W_NO_TEXT;
            m_synthesis = makeSynthesis();
            m_text.clear();
        }
        m_record = record;
        m_state = State::Running;
        dispatcher = m_dispatcher;
    }
    if (dispatcher)
        dispatcher->wake();
    return NSC_OK;
}

int32_t NscChannel::pause() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == State::Running)
        m_state = State::Paused;
    return NSC_OK;
}

int32_t NscChannel::exit() {
    std::shared_ptr<nscube::Synthesis> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_generation;
        m_state = State::Idle;
        m_text.clear();
        dropped = std::move(m_synthesis);
    }
    if (dropped)
        dropped->cancel();
    return NSC_OK;  // `dropped` goes here, or with the pump that still holds it
}

NscChannel::PumpResult NscChannel::pump() {
    std::lock_guard<std::mutex> pumping(m_pumpMutex);
    std::shared_ptr<nscube::Synthesis> synthesis;
    NscExecRecord record;
    uint64_t generation;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_state == State::Paused)
            return PumpResult::Paused;
        if (m_state != State::Running || !m_synthesis)
            return PumpResult::Idle;
        synthesis = m_synthesis;
        record = m_record;
        generation = m_generation;
    }
    auto finish = [&] {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_generation == generation) {
            m_state = State::Idle;
            m_synthesis.reset();
        }
    };
    bool delivered = false;
    for (;;) {
        nscube::Piece piece = synthesis->next(static_cast<char*>(record.pBuffer),
                                              static_cast<std::size_t>(record.nBufferSize));
        switch (piece.kind) {
            case nscube::Piece::Nothing:
                return delivered ? PumpResult::Delivered : PumpResult::Waiting;
            case nscube::Piece::End:
                finish();
                return delivered ? PumpResult::Delivered : PumpResult::Idle;
            case nscube::Piece::Pcm:
                if (record.pfnData)
                    record.pfnData(record.pBuffer, static_cast<int32_t>(piece.bytes), record.pUser);
                return PumpResult::Delivered;
            case nscube::Piece::Event: {
                delivered = true;
                if (piece.event.nCode == 1)
                    finish();  // before the callback: the caller may start the next text in it
                if (record.pfnEvent)
                    record.pfnEvent(piece.event.nCode, &piece.event, record.pUser);
                if (piece.event.nCode == 1)
                    return PumpResult::Delivered;
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_generation != generation || m_state != State::Running)
                    return PumpResult::Delivered;  // paused or exited from the callback
                break;
            }
        }
    }
}
