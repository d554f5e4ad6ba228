// One generated device root for the whole benchmark run: the test language folder of
// make-test-language, with a short_keys.vdl of 192 entries. The benchmarks are the callers'.
#pragma once

#include "tests/support/temp_device_root.h"

namespace test {

constexpr const char16_t* kBenchLanguageFolder = u"\\FlashDisk\\Vondrel\\Languages\\Polish\\";

// Made at the first call; exits the run when the generator fails.
TempDeviceRoot& benchLanguageRoot();

}  // namespace test
