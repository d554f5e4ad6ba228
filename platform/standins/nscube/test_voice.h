// The deterministic test voice: each UTF-16 unit of the text is 441 × 100 / speed samples at
// 22,050 Hz; a blank (TAB, LF, CR, space) is silence, any other unit a sine of
// (200 + 10 × (unit mod 50)) × pitch / 100 Hz at amplitude 8000 × volume / 65535.
// Events: 0 first, 2 before each word's first unit, 1 with the text length last.
#pragma once

#include <string>

#include "platform/standins/nscube/block_pool.h"
#include "platform/standins/nscube/synthesis.h"

namespace nscube {

class TestVoiceSynthesis : public Synthesis {
public:
    using Text = std::basic_string<char16_t, std::char_traits<char16_t>, PoolAllocator<char16_t>>;

    // The text is copied into the pool's storage.
    TestVoiceSynthesis(const std::u16string& text, const SpeechSettings& settings,
                       const PoolAllocator<char16_t>& storage);
    Piece next(char* buffer, std::size_t capacity) override;

private:
    bool wordStartsAt(std::size_t unit) const;
    std::size_t wordLength(std::size_t unit) const;
    // Sample `index` of one unit, computed where it is written: no table to allocate.
    int16_t sampleOf(char16_t unit, uint32_t index) const;

    const Text m_text;
    const SpeechSettings m_settings;
    const uint32_t m_samplesPerUnit;
    bool m_started = false;        // event 0 sent
    std::size_t m_unit = 0;        // unit being spoken
    uint32_t m_sample = 0;         // samples of it already delivered
    bool m_wordAnnounced = false;  // event 2 of the word starting at m_unit sent
    bool m_done = false;           // event 1 sent
};

}  // namespace nscube
