/*
 * Converts volume, speed and pitch between the callers' small ranges and each engine's own scale.
 * Input is clamped before conversion to an engine, and results are clamped on the way back, so
 * out-of-range values end at a limit.
 */
#include "speech/manager/channel_scales.h"

#include <algorithm>

namespace speech {

namespace {

int32_t clampStep(int32_t value) {
    return std::clamp(value, -10, 10);
}

}  // namespace

int32_t nscVolumeToEngine(int32_t volume) {
    volume = std::clamp(volume, 1, 100);
    return volume * 655 + 35;
}

int32_t nscVolumeFromEngine(int32_t value) {
    // 690 gives 990 / 655 = 1 and 65535 gives 100, undoing the forward scale despite truncation.
    return std::clamp((value + 300) / 655, 0, 100);
}

int32_t nscSpeedToEngine(int32_t speed) {
    speed = clampStep(speed);
    if (speed < 0)
        return (speed + 10) * 8 + 21;
    return speed == 0 ? 100 : speed * 10 + 100;
}

int32_t nscSpeedFromEngine(int32_t value) {
    if (value < 100)
        return clampStep((value - 17) / 8 - 10);
    return value == 100 ? 0 : clampStep((value - 95) / 10);
}

int32_t nscPitchToEngine(int32_t pitch) {
    pitch = clampStep(pitch);
    if (pitch < 0)
        return (pitch + 10) * 6 + 41;
    return pitch == 0 ? 100 : pitch * 9 + 100;
}

int32_t nscPitchFromEngine(int32_t value) {
    if (value < 100)
        return clampStep((value - 38) / 6 - 10);
    return value == 100 ? 0 : clampStep((value - 95) / 9);
}

int32_t nvlVolumeToEngine(int32_t volume) {
    return std::clamp(volume, 1, 100);
}

int32_t nvlVolumeFromEngine(int32_t value) {
    return std::clamp(value, 0, 100);
}

int32_t nvlRateToEngine(int32_t value) {
    return (clampStep(value) + 10) * 5;
}

int32_t nvlRateFromEngine(int32_t value) {
    return clampStep((value + 2) / 5 - 10);
}

}  // namespace speech
