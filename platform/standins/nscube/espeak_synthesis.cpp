// The espeak-ng side of a channel: UTF-8 for espeak-ng (its 16-bit input gives silence in 1.51),
// the channel's parameters in espeak-ng's units, and its word marks back in UTF-16 positions.

#include "platform/standins/nscube/espeak_synthesis.h"

#include <VStrings>
#include <algorithm>
#include <cstring>

#include "platform/standins/nscube/espeak_engine.h"

namespace nscube {
namespace {

// 100 is espeak-ng's own default for every parameter: 175 words a minute, pitch 50, volume 100.
NseSettings espeakSettings(const SpeechSettings& s) {
    NseSettings settings;
    settings.wordsPerMinute = std::clamp(175 * s.speed / 100, 80, 450);
    settings.pitch = std::clamp(50 * s.pitch / 100, 0, 100);
    settings.volume = std::clamp(static_cast<int32_t>(int64_t{100} * s.volume / 65535), 0, 200);
    settings.wordGap = s.pause > 100 ? (s.pause - 100) / 10 : 0;
    return settings;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

EspeakSynthesis::EspeakSynthesis(std::string engineVoice, const std::u16string& text,
                                 const SpeechSettings& settings, std::function<void()> wake)
    : m_voice(std::move(engineVoice)),
      m_utf8(utf16ToUtf8(text)),
      m_textUnits(static_cast<int32_t>(text.size())),
      m_settings(settings),
      m_wake(std::move(wake)) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        m_unitOfCodePoint.push_back(static_cast<int32_t>(i));
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1]))
            ++i;  // a pair is one code point; a lone surrogate became U+FFFD, also one
    }
    m_unitOfCodePoint.push_back(m_textUnits);
    Item started;
    started.isEvent = true;
    started.event = NscEvent{0, 0, 0};
    m_queue.push_back(std::move(started));
    m_producer.start([this] { produce(); });
}

void EspeakSynthesis::cancel() {
    m_producer.requestStop();
}

int32_t EspeakSynthesis::unitPosition(int32_t codePoint) const {
    if (codePoint < 0)
        return 0;
    if (static_cast<std::size_t>(codePoint) >= m_unitOfCodePoint.size())
        return m_textUnits;
    return m_unitOfCodePoint[codePoint];
}

void EspeakSynthesis::push(Item item) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_queue.push_back(std::move(item));
    }
    if (m_wake)
        m_wake();
}

int EspeakSynthesis::sink(const int16_t* samples, int32_t count, const NseMark* marks,
                          int32_t markCount, void* user) {
    auto* self = static_cast<EspeakSynthesis*>(user);
    if (self->m_producer.stopRequested())
        return 1;
    int32_t from = 0;
    auto pushSamples = [&](int32_t to) {
        if (to <= from)
            return;
        Item pcm;
        pcm.pcm.assign(reinterpret_cast<const char*>(samples + from),
                       static_cast<std::size_t>(to - from) * 2);
        self->push(std::move(pcm));
        from = to;
    };
    for (int32_t i = 0; i < markCount; ++i) {
        pushSamples(marks[i].sample);  // a word's event comes before its samples
        Item word;
        word.isEvent = true;
        int32_t start = self->unitPosition(marks[i].textPosition);
        int32_t end = self->unitPosition(marks[i].textPosition + marks[i].length);
        word.event = NscEvent{2, start, end - start};
        self->push(std::move(word));
    }
    pushSamples(count);
    return 0;
}

void EspeakSynthesis::produce() {
    int result = EspeakEngine::instance().speak(m_voice, m_utf8, espeakSettings(m_settings),
                                                &EspeakSynthesis::sink, this);
    if (result < 0) {
        Item failed;  // the caller still gets its end, after the error
        failed.isEvent = true;
        failed.event = NscEvent{5, 0, 0};
        push(std::move(failed));
    }
    if (result != 1) {
        Item done;
        done.isEvent = true;
        done.event = NscEvent{1, m_textUnits, 0};
        push(std::move(done));
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_finished = true;
    }
    if (m_wake)
        m_wake();
}

Piece EspeakSynthesis::next(char* buffer, std::size_t capacity) {
    Piece piece;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_queue.empty()) {
        piece.kind = m_finished ? Piece::End : Piece::Nothing;
        return piece;
    }
    if (m_queue.front().isEvent) {
        piece.kind = Piece::Event;
        piece.event = m_queue.front().event;
        m_queue.pop_front();
        return piece;
    }
    // PCM up to the buffer's size or the next event, whichever comes first; whole samples.
    capacity -= capacity % 2;
    while (piece.bytes < capacity && !m_queue.empty() && !m_queue.front().isEvent) {
        Item& front = m_queue.front();
        std::size_t take = std::min(capacity - piece.bytes, front.pcm.size() - front.used);
        std::memcpy(buffer + piece.bytes, front.pcm.data() + front.used, take);
        piece.bytes += take;
        front.used += take;
        if (front.used == front.pcm.size())
            m_queue.pop_front();
    }
    piece.kind = Piece::Pcm;
    return piece;
}

}  // namespace nscube
