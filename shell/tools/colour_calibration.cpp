// The calibration: the integration time found again, then every factory colour measured in
// turn into a new table. Files change only when the whole walk ended by itself, so leaving it
// keeps the user's taught colours and the table.

#include <optional>
#include <string>
#include <utility>

#include "platform/base/clock.h"
#include "shell/core/app_keys.h"
#include "shell/core/message_text.h"
#include "shell/core/parameter_files.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/colour_files.h"
#include "shell/tools/colour_names.h"
#include "shell/tools/colour_sensor.h"
#include "shell/tools/colour_speech.h"
#include "shell/tools/colour_tester.h"

namespace shell {

namespace {

constexpr int kIntroMessage = 147;
constexpr int kDoneMessage = 148;
constexpr int kFailedMessage = 150;
constexpr int kFirstColourMessage = 501;

std::string lowBytes(const std::u16string& text) {
    std::string bytes;
    for (char16_t unit : text)
        bytes += static_cast<char>(unit & 0xFF);
    return bytes;
}

// The factory list of a calibration: one line per factory colour, the measured ones with their
// labels, the rest zero and unlabelled.
std::string factoryText(const ColourTable& table, const std::u16string& names, int measured) {
    std::string text;
    for (int i = 0; i < kFactoryColours; ++i) {
        std::optional<std::u16string> label;
        if (i < measured)
            label = factoryLabel(names, i);
        const ColourRecord record =
            i < measured ? table.records[static_cast<std::size_t>(i)] : ColourRecord{};
        text += factoryLine(label ? lowBytes(*label) + "." : std::string(), record);
    }
    return text;
}

// Speaks a label and waits for the measuring key: 'p' repeats it. False on kmBack or a sleep.
bool awaitMeasuringKey(const std::u16string& spoken) {
    for (;;) {
        speakText(shellState().speech.systemStream, spoken.c_str());
        int key = nextColourKey();
        if (key == 0 || isBackKey(key))
            return false;
        if (key != u'p')
            return true;
    }
}

void sayFailed() {
    sayColourMessageAndWait(kFailedMessage);
}

}  // namespace

int calibrateColours() {
    ShellState& state = shellState();
    ColourState& s = colourState();
    sayColourMessageAndWait(kIntroMessage);
    MessageText factoryNames =
        loadTextResource(u"colors_names_ini.vdl", state.speech.languageFolder.c_str());
    if (!factoryNames) {
        sayFailed();
        return 0;
    }
    const std::u16string names(factoryNames.get());
    sayColourMessage(kFirstColourMessage);
    const int first = nextColourKey();
    if (first == 0 || isBackKey(first))
        return 0;
    state.parameters.toolsOption = rangeIntegrationTime(readColourSensor, platform::sleep);
    saveParameters();

    ColourTable measured;
    measured.count = s.table.count;
    int reached = 0;
    for (; reached < kFactoryColours; ++reached) {
        stopSpeaking(state.speech.systemStream);
        std::optional<std::u16string> label = factoryLabel(names, reached);
        if (!label)
            break;
        if (!awaitMeasuringKey(*label + u"."))
            return 0;
        const ColourReading reading = measureAveraged();
        std::swap(measured, s.table);  // the diagnostic match runs over the new records
        matchColour(reached - 1, reading.red, reading.green, reading.blue, 1);
        std::swap(measured, s.table);
        measured.records[static_cast<std::size_t>(reached)] =
            colourOf(reading.red, reading.green, reading.blue);
    }
    if (saveCalibration(factoryText(measured, names, reached)) && loadColours() != 0)
        sayColourMessageAndWait(kDoneMessage);
    else
        sayFailed();
    return 1;
}

}  // namespace shell
