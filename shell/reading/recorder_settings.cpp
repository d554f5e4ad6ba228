// Item 0 is the amplification (messages 249, 250, 251), item 1 the sample rate (message 456).

#include "shell/reading/recorder_settings.h"

#include <algorithm>
#include <iterator>

#include "platform/audio/wave_in.h"
#include "shell/core/app_keys.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

// Runs a spoken two-item dialogue that edits the recorder's parameters in place, and checks the
// wave-in source's rate against the same table of rates. runRecorderSettings holds only the item
// number; sayItem and changeItem read the values from the shared parameters, so what is spoken is
// what is stored. A change counts at once, and leaving with back does not undo it.
constexpr int kAmplificationItem = 249;
constexpr int kAmplificationOn = 250;
constexpr int kAmplificationOff = 251;
constexpr int kRateItem = 456;
// The order here is both the order the select key steps through and the order in the problem text.
constexpr int32_t kRates[] = {11025, 16000, 32000, 44100};

int amplificationWord() {
    return shellState().parameters.recorderOption ? kAmplificationOn : kAmplificationOff;
}

void sayItem(int item) {
    clearSpeechBuffer();
    if (item == 0) {
        appendMessage(kAmplificationItem);
        appendMessage(amplificationWord());
    } else {
        appendMessage(kRateItem);
        appendNumber(shellState().parameters.recordingSampleRate);
    }
    speakComposed();
}

void changeItem(int item) {
    Parameters& p = shellState().parameters;
    if (item == 0) {
        // Any nonzero value counts as on and becomes 0. The word is looked up after the change, so
        // the new state is said.
        p.recorderOption = p.recorderOption ? 0 : 1;
        saySystemMessage(amplificationWord());
        return;
    }
    p.recordingSampleRate = nextRecordingRate(p.recordingSampleRate);
    clearSpeechBuffer();
    appendNumber(p.recordingSampleRate);
    speakComposed();
}

}  // namespace

int32_t nextRecordingRate(int32_t rate) {
    constexpr int count = sizeof(kRates) / sizeof(kRates[0]);
    for (int i = 0; i < count; ++i)
        if (kRates[i] == rate)
            return kRates[(i + 1) % count];
    // A stored rate outside the table, such as 22050, returns to the list at 11025.
    return kRates[0];
}

std::string recordingSourceProblem() {
    platform::WaveFormat format;
    // With no source format to compare there is nothing to report, so the answer is empty, as for
    // a suitable rate.
    if (!platform::waveInSourceFormat(format))
        return "";
    const auto rate = static_cast<int32_t>(format.samplesPerSecond);
    if (std::find(std::begin(kRates), std::end(kRates), rate) != std::end(kRates))
        return "";
    std::string rates;
    // The separator goes before each rate but the first, with " or " before the last: 11025,
    // 16000, 32000 or 44100.
    for (std::size_t i = 0; i < std::size(kRates); ++i) {
        if (i > 0)
            rates += i + 1 == std::size(kRates) ? " or " : ", ";
        rates += std::to_string(kRates[i]);
    }
    return std::to_string(format.samplesPerSecond) + " Hz; the recorder records at " + rates +
           " Hz";
}

void runRecorderSettings() {
    int item = 0;
    sayItem(item);
    for (;;) {
        const int key = getKey(kKeyWaitMs);
        // A key of 0 ends the dialogue just as back does.
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return;
        if (isEntryKey(key, KeySlot::kmNext) || isEntryKey(key, KeySlot::kmPrevious)) {
            item = 1 - item;  // two items: either way is the other one
            sayItem(item);
        } else if (key == kSelectKey) {
            changeItem(item);
        } else {
            // Keys the dialogue has no use for are passed on, and the current item stays.
            offerGlobalKey(key);
        }
    }
}

}  // namespace shell
