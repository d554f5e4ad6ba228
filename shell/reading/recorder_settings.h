// The recorder's settings dialogue: amplification on or off and the sample rate, both kept in
// the parameters saved with the others.
#pragma once

#include <cstdint>
#include <string>

namespace shell {

// The rate after `rate` in the order 11025, 16000, 32000, 44100 (any other value: 11025).
int32_t nextRecordingRate(int32_t rate);

// Why the wave-in device's recording source suits none of the recorder's rates ("22050 Hz; the
// recorder records at ..."); empty when it suits one, or when there is no source.
std::string recordingSourceProblem();

// Two items, switched by next and previous; the select key changes the item's value. Back ends.
void runRecorderSettings();

}  // namespace shell
