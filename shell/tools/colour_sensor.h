// The colour sensor as the recognizer uses it: averaged readings at the integration time of the
// settings, and the ranging that finds that time. The board driver's RGB_get is the reader.
#pragma once

#include <cstdint>
#include <functional>

namespace shell {

struct ColourReading {
    float red = 0, green = 0, blue = 0;
};

// One reading of the three channels at an integration time (ms).
using ColourReader = std::function<ColourReading(int integrationMs)>;

// The bound driver's RGB_get (zeros when the board library is not there).
ColourReading readColourSensor(int integrationMs);
// Four readings averaged per channel, at the settings' integration time (parameter 26).
ColourReading measureAveraged();

constexpr int kRangingTarget = 286;  // the channel mean a good integration time reaches
constexpr int kRangingLimit = 200;
constexpr uint32_t kRangingPauseMs = 500;

// From 1 ms up: a reading at each time, then a pause, until the channel mean of the last
// reading reaches 286 or the time 200; gives the first time that reached it, or 199.
int rangeIntegrationTime(const ColourReader& read, const std::function<void(uint32_t)>& pause);

}  // namespace shell
