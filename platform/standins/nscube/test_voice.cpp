// The test voice: samples computed on demand, so pumping costs no thread and no queue.

#include "platform/standins/nscube/test_voice.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace nscube {
namespace {

// Generates tones for a text, one Piece per call of next. The order is event 0, then event 2
// before the PCM of each word, then event 1, and End from there on. m_unit and m_sample carry the
// position between calls, so the samples do not depend on how the caller sizes its buffers.
// Nothing is locked, so calls to next must not overlap.
constexpr double kPi = 3.14159265358979323846;

bool isBlank(char16_t unit) {
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' ';
}

}  // namespace

// The division drops the fraction: speed 100 gives 441 samples per unit, speed 200 gives 220. A
// speed of 0 or less counts as 100, which avoids dividing by zero.
TestVoiceSynthesis::TestVoiceSynthesis(const std::u16string& text, const SpeechSettings& settings,
                                       const PoolAllocator<char16_t>& storage)
    : m_text(text.data(), text.size(), storage),
      m_settings(settings),
      m_samplesPerUnit(
          static_cast<uint32_t>(441 * 100 / (settings.speed > 0 ? settings.speed : 100))) {}

// In "ab cd" this holds for units 0 and 3. A unit past the end gives false, so next can ask right
// after stepping off the last one.
bool TestVoiceSynthesis::wordStartsAt(std::size_t unit) const {
    return unit < m_text.size() && !isBlank(m_text[unit]) &&
           (unit == 0 || isBlank(m_text[unit - 1]));
}

std::size_t TestVoiceSynthesis::wordLength(std::size_t unit) const {
    std::size_t end = unit;
    while (end < m_text.size() && !isBlank(m_text[end]))
        ++end;
    return end - unit;
}

int16_t TestVoiceSynthesis::sampleOf(char16_t unit, uint32_t index) const {
    if (isBlank(unit))
        return 0;
    // For 'a', code 97, at pitch 100 this is 200 + 10 × 47 = 670 Hz. The index restarts with each
    // unit, so each tone begins at zero.
    double frequency = (200.0 + 10.0 * (unit % 50)) * m_settings.pitch / 100.0;
    double amplitude = 8000.0 * m_settings.volume / 65535.0;
    return static_cast<int16_t>(
        std::lround(amplitude * std::sin(2 * kPi * frequency * index / kOutputRate)));
}

Piece TestVoiceSynthesis::next(char* buffer, std::size_t capacity) {
    Piece piece;
    if (!m_started) {
        m_started = true;
        piece.kind = Piece::Event;
        piece.event = NscEvent{0, 0, 0};
        return piece;
    }
    // An empty text comes here straight after event 0 and gives event 1, then End.
    if (m_unit >= m_text.size()) {
        if (m_done) {
            piece.kind = Piece::End;
            return piece;
        }
        m_done = true;
        piece.kind = Piece::Event;
        piece.event = NscEvent{1, static_cast<int32_t>(m_text.size()), 0};
        return piece;
    }
    if (m_sample == 0 && wordStartsAt(m_unit) && !m_wordAnnounced) {
        m_wordAnnounced = true;
        piece.kind = Piece::Event;
        piece.event =
            NscEvent{2, static_cast<int32_t>(m_unit), static_cast<int32_t>(wordLength(m_unit))};
        return piece;
    }
    std::size_t room = capacity / 2;
    std::size_t written = 0;
    while (written < room && m_unit < m_text.size()) {
        if (m_sample == m_samplesPerUnit) {
            ++m_unit;
            m_sample = 0;
            m_wordAnnounced = false;
            // The piece ends short here. For "a b" at speed 100 and a large buffer, the first PCM
            // piece is 'a' and the blank, 882 samples or 1764 bytes; then comes the event for unit
            // 2.
            if (wordStartsAt(m_unit))
                break;  // its event goes first
            continue;
        }
        std::size_t take = std::min<std::size_t>(room - written, m_samplesPerUnit - m_sample);
        for (std::size_t i = 0; i < take; ++i) {
            const int16_t sample = sampleOf(m_text[m_unit], m_sample + static_cast<uint32_t>(i));
            // Little-endian host, as the device.
            std::memcpy(buffer + 2 * (written + i), &sample, 2);
        }
        written += take;
        m_sample += static_cast<uint32_t>(take);
    }
    // The buffer can fill exactly on a unit's last sample. Stepping on now lets the next call
    // start with m_sample at 0, which the word event check needs.
    if (m_unit < m_text.size() && m_sample == m_samplesPerUnit) {
        ++m_unit;
        m_sample = 0;
        m_wordAnnounced = false;
    }
    if (written == 0)
        return next(buffer, capacity);
    piece.kind = Piece::Pcm;
    piece.bytes = written * 2;
    return piece;
}

}  // namespace nscube
