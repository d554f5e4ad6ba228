// The wave-in device for the recorder: device 0 exists only when a recording source is set
// (--audio-in FILE, a 16-bit mono PCM WAV). Buffers fill at the clock's pace, silence after the
// file's end; callers poll the DONE flags or take kWaveInData callbacks. While started with no
// buffer queued the source runs on: those samples are lost, logged "wavein<n> overrun bytes=<n>".
#pragma once

#include <cstdint>

#include "platform/base/export.h"
#include "platform/audio/wave_types.h"

namespace platform {

struct WaveInDevice;
using WaveInHandle = WaveInDevice*;

using WaveInCallback = void (*)(WaveInHandle device, uint32_t message, uintptr_t instance,
                                uintptr_t param1, uintptr_t param2);

PLATFORM_API uint32_t waveInDeviceCount();  // 0 without a recording source
// The source's own format (the only one device 0 opens with); false without a source.
PLATFORM_API bool waveInSourceFormat(WaveFormat& format);
// kWaveBadDeviceId without a source or for ids other than 0 / kWaveMapper; kWaveBadFormat for
// any format but the source's.
PLATFORM_API uint32_t openWaveIn(WaveInHandle* device, uint32_t deviceId, const WaveFormat* format,
                                 WaveInCallback callback, uintptr_t instance);
PLATFORM_API uint32_t prepareWaveInHeader(WaveInHandle device, WaveHeader* header);
PLATFORM_API uint32_t unprepareWaveInHeader(WaveInHandle device, WaveHeader* header);
PLATFORM_API uint32_t addWaveInBuffer(WaveInHandle device, WaveHeader* header);
PLATFORM_API uint32_t startWaveIn(WaveInHandle device);
// Both return every queued buffer done, the one being filled with the bytes it got.
PLATFORM_API uint32_t stopWaveIn(WaveInHandle device);
PLATFORM_API uint32_t resetWaveIn(WaveInHandle device);
PLATFORM_API uint32_t closeWaveIn(WaveInHandle device);

}  // namespace platform
