// Readings of the colour sensor through the board library.

#include "shell/tools/colour_sensor.h"

#include "shell/core/shell_state.h"

namespace shell {

namespace {
constexpr int kReadingsPerMeasurement = 4;
}

ColourReading readColourSensor(int integrationMs) {
    int red = 0, green = 0, blue = 0;
    // With no driver bound the channels stay 0, which colourOf treats as dark, so nothing is
    // matched.
    if (auto* get = shellState().boundFunctions.keyboard.RGB_get)
        get(integrationMs, &red, &green, &blue);
    return {static_cast<float>(red), static_cast<float>(green), static_cast<float>(blue)};
}

ColourReading measureAveraged() {
    // Read once, so that the four readings share one integration time even if the setting changes
    // meanwhile.
    const int time = shellState().parameters.toolsOption;
    ColourReading sum;
    for (int i = 0; i < kReadingsPerMeasurement; ++i) {
        const ColourReading one = readColourSensor(time);
        sum.red += one.red;
        sum.green += one.green;
        sum.blue += one.blue;
    }
    return {sum.red / kReadingsPerMeasurement, sum.green / kReadingsPerMeasurement,
            sum.blue / kReadingsPerMeasurement};
}

int rangeIntegrationTime(const ColourReader& read, const std::function<void(uint32_t)>& pause) {
    int time = 1;
    float mean = 0;
    // The mean starts at 0, so at least one reading is taken.
    while (mean < kRangingTarget && time < kRangingLimit) {
        const ColourReading reading = read(time);
        mean = (reading.red + reading.green + reading.blue) / 3;
        ++time;
        pause(kRangingPauseMs);
    }
    // The time was already raised after the last reading. If 40 ms reaches the target, time stands
    // at 41 and 40 is returned; if none does, the loop stops at 200 and returns 199, the last time
    // tried.
    return time - 1;
}

}  // namespace shell
