// The wave-out device: PCM buffers queued by callers, played in order on a device thread that
// marks each done and calls back; where the sound goes is the audio sink (audio_settings.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/base/export.h"
#include "platform/audio/wave_types.h"

namespace platform {

struct WaveOutDevice;
using WaveOutHandle = WaveOutDevice*;

// Runs on the device's thread: kWaveOutOpened, kWaveOutDone (param1 = the WaveHeader*),
// kWaveOutClosed. It may write buffers; reset and close from it return kWaveHandleBusy.
using WaveOutCallback = void (*)(WaveOutHandle device, uint32_t message, uintptr_t instance,
                                 uintptr_t param1, uintptr_t param2);

PLATFORM_API uint32_t waveOutDeviceCount();  // 1: the board's codec
// Device kWaveMapper or 0; the callback may be null (callers then poll the DONE flags).
PLATFORM_API uint32_t openWaveOut(WaveOutHandle* device, uint32_t deviceId,
                                  const WaveFormat* format, WaveOutCallback callback,
                                  uintptr_t instance);
PLATFORM_API uint32_t prepareWaveOutHeader(WaveOutHandle device, WaveHeader* header);
PLATFORM_API uint32_t unprepareWaveOutHeader(WaveOutHandle device, WaveHeader* header);
PLATFORM_API uint32_t writeWaveOut(WaveOutHandle device, WaveHeader* header);
PLATFORM_API uint32_t pauseWaveOut(WaveOutHandle device);
PLATFORM_API uint32_t restartWaveOut(WaveOutHandle device);
// Returns every queued buffer, the playing one included, done and called back, before it
// returns; clears a pause.
PLATFORM_API uint32_t resetWaveOut(WaveOutHandle device);
// kWaveStillPlaying while buffers are queued.
PLATFORM_API uint32_t closeWaveOut(WaveOutHandle device);
// How long a stop waits between pausing and resetting the device, so its output can settle
// before the buffers are taken back: 0 for every sink here (a reset is click-free), settable
// per device for hardware that needs it. Milliseconds; 0 for a closed or foreign handle.
PLATFORM_API uint32_t setWaveOutSettleTime(WaveOutHandle device, uint32_t milliseconds);
PLATFORM_API uint32_t waveOutSettleTime(WaveOutHandle device);
// Low word left, high word right, 0xFFFF full; applied by the real sink only, logged as
// "volume=0x%08X" in the event log whatever the sink.
PLATFORM_API uint32_t setWaveOutVolume(WaveOutHandle device, uint32_t volume);
// The number n of an open device, as its capture file waveout-<n>.wav and its event lines
// ("waveout<n>") say; 0 for a closed or foreign handle.
PLATFORM_API int waveOutNumber(WaveOutHandle device);
PLATFORM_API uint32_t waveOutErrorText(uint32_t result, char16_t* text, uint32_t capacity);

// Device-level messages: kCodecRegisterMessage stores and logs a codec register write.
PLATFORM_API uint32_t waveOutMessage(uint32_t deviceId, uint32_t message, uintptr_t param1,
                                     uintptr_t param2);
// The last value written to a codec register (0 before any write).
PLATFORM_API uint16_t codecRegister(uint32_t reg);
// How many writes have changed a codec register's value: a writer that finds the count moved
// since its own write knows another writer has set the register meanwhile.
PLATFORM_API uint32_t codecRegisterChanges(uint32_t reg);

}  // namespace platform
