#include "shell/reading/recording_filter.h"

#include <algorithm>
#include <cstdlib>

namespace shell {

namespace {

// A jump from s[i] to s[i+1] more than three times the distance from s[i] to a sample ahead
// is a click, not sound.
bool isSpike(const int16_t* s, std::size_t i, std::size_t count, std::size_t ahead) {
    if (i + ahead >= count)
        return false;
    const int jump = std::abs(int(s[i + 1]) - int(s[i]));
    return jump > 3 * std::abs(int(s[i + ahead]) - int(s[i]));
}

// At most 20000 the buffer is quiet enough to double; a silent one stays as it is.
int gainFor(int peak) {
    return peak > 0 && peak <= 20000 ? 2 : 1;
}

}  // namespace

void filterRecordedBuffer(int16_t* samples, std::size_t count, uint32_t sampleRate, bool amplify) {
    const bool filter32 = sampleRate == 32000;
    const bool filter44 = sampleRate == 44100;
    int minimum = 0;
    int maximum = 0;
    for (std::size_t i = 0; i < count; ++i) {
        minimum = std::min(minimum, int(samples[i]));
        maximum = std::max(maximum, int(samples[i]));
        if (!filter32 && !filter44)
            continue;
        if (isSpike(samples, i, count, 2) || (filter44 && isSpike(samples, i, count, 3)))
            samples[i + 1] = samples[i];
    }
    if (!amplify)
        return;
    const int gain = gainFor(std::max(maximum, -minimum));
    if (gain == 1)
        return;
    for (std::size_t i = 0; i < count; ++i)
        samples[i] = int16_t(std::clamp(int(samples[i]) * gain, -32767, 32767));
}

}  // namespace shell
