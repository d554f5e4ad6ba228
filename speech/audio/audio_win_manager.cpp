// The wave-out audio output. The processing thread fills and writes buffers and waits for
// them with the lock released; stopAudio comes from another thread and works through the stop
// flag first, so a waiting play returns at once. The device thread only calls the done handler
// and sets a buffer's event.

#include "speech/audio/audio_win_manager.h"

#include <VStrings>
#include <algorithm>
#include <cstring>

#include "platform/base/clock.h"
#include "speech/audio/audio_errors.h"
#include "speech/audio/global_volume.h"

namespace {

// Sound arrives in playAudio, which puts the bytes left from the last block and then the new ones
// through feed into a ring of buffers; writeBuffer hands each filled buffer to the device. When
// the device has played one, onWaveOut sets that buffer's event, and waitBuffer consumes it before
// the buffer is filled again. The calls run initAudio, configAudio, any number of plays,
// drainAudio, finishAudio. The operations share their state under m_mutex, while the stop flag,
// the pending marks and the handler are atomics, so that waits and the device's callback can work
// without the lock.
constexpr uint32_t kDoneMessage = 957;
constexpr uint32_t kPollMs = 10;

// If the platform has no text for the code, a fixed English phrase stands in, so the log entry
// still says something.
std::string deviceErrorText(uint32_t result) {
    char16_t text[256];
    if (platform::waveOutErrorText(result, text, 256) != platform::kWaveOk)
        return "error getting error text";
    return utf16ToCp1250(text);
}

}  // namespace

// The sample memory is allocated once, zeroed, and kept for the object's life; the events come
// later, in initAudio.
CAudioWinManager::CAudioWinManager() {
    for (AudioBuffer& buffer : m_buffers) {
        buffer.owner = this;
        buffer.data.reset(new char[kBufferBytes]());
    }
}

CAudioWinManager::~CAudioWinManager() {
    finishAudio();
}

// Integer division drops the odd bits: 12 gives 8 and 20 gives 16. 0 and negative values fall
// below 8 and give 16, so a caller with no preference can pass 0.
int CAudioWinManager::deviceBits(int bitsPerSample) {
    int bits = bitsPerSample / 8 * 8;
    if (bits < 8)
        return 16;
    return std::min(bits, 32);
}

// The lock keeps the handle from being read halfway through an open or close. It is good until the
// next configAudio or finishAudio closes the device.
platform::WaveOutHandle CAudioWinManager::device() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_device;
}

// ---- Operations: 1 on success, 0 on failure

int CAudioWinManager::initAudio(int deviceNumber, AudioDoneHandler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_deviceOpen)
        closeDevice();
    for (AudioBuffer& buffer : m_buffers) {
        buffer.prepared = false;
        // Auto reset lets one wait use up one signal. The events last until finishAudio, so a
        // repeated initAudio finds them and just clears a signal left over.
        if (!buffer.event)
            buffer.event = std::make_unique<platform::Event>(platform::Event::Reset::Auto);
        buffer.event->reset();
        std::memset(buffer.data.get(), 0, kBufferBytes);
        buffer.header = platform::WaveHeader{};
        buffer.pending = false;
        buffer.filled = 0;
    }
    m_current = 0;
    m_carryBytes = 0;
    m_deviceNumber = deviceNumber;
    m_doneHandler = handler;
    // No device is open yet; the mark records that the events exist, which configAudio relies on.
    m_bInitialized = 1;
    return 1;
}

int CAudioWinManager::configAudio(int channels, int sampleRate, int bitsPerSample) {
    if (!m_bInitialized) {
        speech::reportAudioError(__LINE__, "configAudio", "called before initAudio");
        return 0;
    }
    const int bits = deviceBits(bitsPerSample);
    bool open;
    {
        // The lock is taken just to read the flag, because drainAudio locks the same mutex itself
        // and std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(m_mutex);
        open = m_deviceOpen;
    }
    // Sound already queued plays to its end in the old format before the device is reopened in the
    // new one.
    if (open && !drainAudio())
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Asked again, as the lock was free during the drain. Closing comes before clearAll on
    // purpose: closeDevice drops the prepared marks, so clearBuffer makes no unprepare call with a
    // closed handle.
    if (m_deviceOpen) {
        if (!closeDevice())
            return 0;
        for (AudioBuffer& buffer : m_buffers)
            buffer.event->reset();
        clearAll();
    }
    if (!openDevice(channels, sampleRate, bits))
        return 0;
    m_sampleRate = sampleRate;
    m_bytesPerSample = bits / 8;
    // Bytes in one frame: mono at 16 bits gives 2, stereo at 16 bits gives 4. The minimum of 1
    // keeps the remainder in playAudio from dividing by zero when channels is 0.
    m_blockAlign = static_cast<uint32_t>(std::max(1, channels * bits / 8));
    m_stop = false;
    return 1;
}

int CAudioWinManager::playAudio(const void* bytes, int32_t byteCount, uintptr_t userValue) {
    // A null pointer is accepted with a count of 0.
    if (byteCount < 0 || (!bytes && byteCount > 0))
        return 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_deviceOpen) {
        speech::reportAudioError(__LINE__, "playAudio", "the device is not open");
        return 0;
    }
    // A new block ends an earlier stop; with the flag still set writeBuffer would drop the sound
    // and onWaveOut would not call the handler.
    m_stop = false;
    // An empty block leaves before the carry is touched, so a waiting partial frame keeps its
    // place.
    if (byteCount == 0)
        return 1;
    bool failed = false;
    // The bytes carried over go in ahead of the new ones to complete their frame. They are copied
    // out first because feed may release the lock while it waits.
    char carried[sizeof m_carry];
    const std::size_t carriedBytes = m_carryBytes;
    std::memcpy(carried, m_carry, carriedBytes);
    m_carryBytes = 0;
    // A false from feed means a stop, whereas a device error sets failed and lets the feeding go
    // on; hence a stop by itself still returns 1.
    if (!feed(lock, carried, carriedBytes, failed) ||
        !feed(lock, static_cast<const char*>(bytes), static_cast<std::size_t>(byteCount), failed))
        return failed ? 0 : 1;  // stopped while waiting: the rest is not wanted
    // Whole frames go out now; a partial one waits for the next block.
    AudioBuffer& buffer = m_buffers[m_current];
    // With 2-byte frames and 1001 bytes in the buffer, partial is 1: 1000 bytes go out and the
    // last one moves to m_carry, to be joined by the first byte of the next block.
    const uint32_t partial = buffer.filled % m_blockAlign;
    buffer.filled -= partial;
    std::memcpy(m_carry, buffer.data.get() + buffer.filled, partial);
    m_carryBytes = partial;
    // Nothing is left here when the block ended exactly on a full buffer, which feed has already
    // written, or when less than one frame has come in.
    if (buffer.filled > 0) {
        buffer.userValue = userValue;
        if (!writeBuffer(buffer))
            failed = true;
        advance();
    }
    return failed ? 0 : 1;
}

int CAudioWinManager::stopAudio() {
    m_stop = true;  // before the lock: a play waiting for a buffer gives up at once
    // The lock can be had even while a play or drain waits for a buffer, since waitBuffer runs
    // with it released.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_deviceOpen)
        return 1;
    // Pause, let the output settle as long as the device asks, then take every buffer back.
    uint32_t result = platform::pauseWaveOut(m_device);
    // A failed pause is logged and passed over; the reset below is what brings the buffers back.
    if (result != platform::kWaveOk)
        report(__LINE__, "stopAudio (pause)", result);
    // The sleep keeps the lock, so no other operation can write a buffer between the pause and the
    // reset.
    if (const uint32_t settle = platform::waveOutSettleTime(m_device))
        platform::sleep(settle);
    result = platform::resetWaveOut(m_device);
    if (result != platform::kWaveOk)
        report(__LINE__, "stopAudio (reset)", result);
    // The reset hands the queued buffers back through onWaveOut, which sets their events. Left
    // set, such a signal would end the next wait on that buffer before its sound had played.
    for (AudioBuffer& buffer : m_buffers)
        buffer.event->reset();
    // The stop flag stays set after this; the next playAudio, resetAudio or successful configAudio
    // clears it.
    clearAll();
    return result == platform::kWaveOk ? 1 : 0;
}

int CAudioWinManager::drainAudio() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_deviceOpen) {
        speech::reportAudioError(__LINE__, "drainAudio", "the device is not open");
        return 0;
    }
    bool failed = false;
    m_carryBytes = 0;  // half a frame cannot be played
    AudioBuffer& current = m_buffers[m_current];
    // A part-filled buffer has to be written now, as no later block will complete it.
    if (current.filled > 0) {
        if (!writeBuffer(current))
            failed = true;
        advance();
    }
    // The waits run unlocked so that stopAudio can get in and end them. Buffers that are not
    // pending return at once, and a drain cut short by a stop still counts as success.
    lock.unlock();
    for (AudioBuffer& buffer : m_buffers)
        waitBuffer(buffer);
    lock.lock();
    m_buffers[m_current].filled = 0;
    return failed ? 0 : 1;
}

// Makes no reset call to the device, unlike stopAudio: it unprepares and empties the buffers and
// lifts the stop flag, and 0 means that some header could not be unprepared.
int CAudioWinManager::resetAudio() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_deviceOpen) {
        m_stop = false;
        return 1;
    }
    for (AudioBuffer& buffer : m_buffers) {
        if (!buffer.event)
            buffer.event = std::make_unique<platform::Event>(platform::Event::Reset::Auto);
        buffer.event->reset();
    }
    const bool cleared = clearAll();
    m_stop = false;
    return cleared ? 1 : 0;
}

int CAudioWinManager::finishAudio() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_deviceOpen) {
        // Anything still queued comes back first: a device is never left playing freed memory.
        platform::resetWaveOut(m_device);
        // Headers have to be unprepared while their device is still open, so this comes before the
        // close.
        clearAll();
        if (!closeDevice())
            return 0;  // its thread may still call back: the events stay
    }
    // The device's thread sets these events, so they go only once the device is closed; the next
    // initAudio makes new ones.
    for (AudioBuffer& buffer : m_buffers)
        buffer.event.reset();
    m_bInitialized = 0;
    return 1;
}

// ---- Helpers

void CAudioWinManager::report(int line, const char* operation, uint32_t result) {
    speech::reportAudioError(line, operation, deviceErrorText(result).c_str());
}

bool CAudioWinManager::openDevice(int channels, int sampleRate, int bits) {
    // Negative values are raised to 0 first, as the conversion to unsigned would turn them into
    // huge ones.
    platform::WaveFormat format = platform::WaveFormat::pcm(
        static_cast<uint32_t>(std::max(sampleRate, 0)),
        static_cast<uint16_t>(std::max(channels, 0)), static_cast<uint16_t>(bits));
    uint32_t deviceId =
        m_deviceNumber == 0 ? platform::kWaveMapper : static_cast<uint32_t>(m_deviceNumber - 1);
    // The callback gets this object's address as its instance value, so the object must stay where
    // it is while the device is open.
    uint32_t result =
        platform::openWaveOut(&m_device, deviceId, &format, &CAudioWinManager::onWaveOut,
                              reinterpret_cast<uintptr_t>(this));
    if (result != platform::kWaveOk) {
        m_device = nullptr;
        report(__LINE__, "configAudio (open)", result);
        return false;
    }
    m_deviceOpen = true;
    return true;
}

bool CAudioWinManager::closeDevice() {
    // A wave-out device refuses to close while buffers are queued, which is why configAudio drains
    // and finishAudio resets beforehand. On failure the handle and the open mark are kept.
    uint32_t result = platform::closeWaveOut(m_device);
    if (result != platform::kWaveOk) {
        report(__LINE__, "finishAudio (close)", result);
        return false;
    }
    m_device = nullptr;
    m_deviceOpen = false;
    for (AudioBuffer& buffer : m_buffers)
        buffer.prepared = false;  // headers belong to the closed device
    return true;
}

bool CAudioWinManager::writeBuffer(AudioBuffer& buffer) {
    // A stop is no error: the buffer is not sent or marked pending, and the caller's advance moves
    // past it.
    if (m_stop)
        return true;
    // The header of the previous round is unprepared here and not in onWaveOut, because wave-out
    // calls made from the device's callback can deadlock.
    if (buffer.prepared) {
        uint32_t result = platform::unprepareWaveOutHeader(m_device, &buffer.header);
        if (result != platform::kWaveOk) {
            report(__LINE__, "playAudio (unprepare)", result);
            return false;
        }
        buffer.prepared = false;
    }
    buffer.header = platform::WaveHeader{};
    buffer.header.data = buffer.data.get();
    buffer.header.length = buffer.filled;
    // onWaveOut finds its way back to the buffer through this field.
    buffer.header.user = reinterpret_cast<uintptr_t>(&buffer);
    uint32_t result = platform::prepareWaveOutHeader(m_device, &buffer.header);
    if (result != platform::kWaveOk) {
        report(__LINE__, "playAudio (prepare)", result);
        return false;
    }
    buffer.prepared = true;
    // The low 16 bits pass unchanged: a volume word of -10 is sent as 65526. It is read afresh for
    // each buffer, so a change is heard from the next one written.
    const auto volume = static_cast<uint16_t>(static_cast<int16_t>(speech::globalVolume()));
    platform::waveOutMessage(0, platform::kCodecRegisterMessage, 4, volume);
    result = platform::writeWaveOut(m_device, &buffer.header);
    if (result != platform::kWaveOk) {
        report(__LINE__, "playAudio (write)", result);
        return false;
    }
    // The device may have finished already; that does no harm, as the event holds its signal until
    // waitBuffer asks for it.
    buffer.pending = true;
    if (m_stop) {  // stopped meanwhile: take it back
        platform::resetWaveOut(m_device);
        buffer.pending = false;
        buffer.filled = 0;
    }
    return true;
}

// Called without the lock, so it keeps to the event and the atomics.
void CAudioWinManager::waitBuffer(AudioBuffer& buffer) {
    if (!buffer.pending)
        return;
    while (!m_stop && buffer.event) {
        // The short wait bounds how long a stop goes unnoticed to about 10 ms.
        if (buffer.event->wait(kPollMs) == platform::kWaitObject0) {
            buffer.pending = false;
            return;
        }
    }
    // Given up on a stop: the device may still hold the buffer or be calling back with it, so
    // it stays pending (not refilled) until the stop's reset has returned and cleared it.
}

bool CAudioWinManager::clearBuffer(AudioBuffer& buffer) {
    // If the device will not release the header, the buffer is left exactly as it was, pending
    // mark included.
    if (buffer.prepared) {
        uint32_t result = platform::unprepareWaveOutHeader(m_device, &buffer.header);
        if (result != platform::kWaveOk) {
            report(__LINE__, "resetAudio (unprepare)", result);
            return false;
        }
        buffer.prepared = false;
    }
    // Clears just the bytes last written, so it must come before the header, which holds their
    // count, is emptied.
    std::memset(buffer.data.get(), 0, buffer.header.length);
    buffer.header = platform::WaveHeader{};
    buffer.pending = false;
    buffer.filled = 0;
    return true;
}

bool CAudioWinManager::clearAll() {
    bool cleared = true;
    // One buffer that fails does not keep the others from being cleared.
    for (AudioBuffer& buffer : m_buffers) {
        if (!clearBuffer(buffer))
            cleared = false;
    }
    m_current = 0;
    m_carryBytes = 0;
    return cleared;
}

// After buffer 5 comes buffer 0. The zero fill count marks the buffer as newly entered, which is
// what makes feed check whether it is still playing.
void CAudioWinManager::advance() {
    m_current = (m_current + 1) % kBufferCount;
    m_buffers[m_current].filled = 0;
}

// Spreads the bytes over as many buffers as they need: 150000 bytes into an empty buffer send two
// full ones of 65536 and leave 18928 in the third. The lock is held on entry and on return.
bool CAudioWinManager::feed(std::unique_lock<std::mutex>& lock, const char* bytes,
                            std::size_t count, bool& failed) {
    while (count > 0) {
        AudioBuffer& buffer = m_buffers[m_current];
        // The wait is needed just on entering a buffer; once it holds new bytes it cannot be with
        // the device.
        if (buffer.filled == 0 && buffer.pending) {
            lock.unlock();
            waitBuffer(buffer);
            lock.lock();
            if (m_stop)
                return false;
        }
        std::size_t take = std::min<std::size_t>(count, kBufferBytes - buffer.filled);
        std::memcpy(buffer.data.get() + buffer.filled, bytes, take);
        buffer.filled += static_cast<uint32_t>(take);
        bytes += take;
        count -= take;
        if (buffer.filled == kBufferBytes) {  // full: out it goes, the block goes on in the next
            if (!writeBuffer(buffer))
                failed = true;
            advance();
        }
    }
    return true;
}

void CAudioWinManager::onWaveOut(platform::WaveOutHandle, uint32_t message, uintptr_t instance,
                                 uintptr_t param1, uintptr_t) {
    // Opening and closing the device send messages too, and those carry no header. No lock is
    // taken in this method: stopAudio holds m_mutex while its reset brings the buffers back
    // through here, and each would wait for the other.
    if (message != platform::kWaveOutDone)
        return;
    auto* self = reinterpret_cast<CAudioWinManager*>(instance);
    auto* header = reinterpret_cast<platform::WaveHeader*>(param1);
    auto* buffer = reinterpret_cast<AudioBuffer*>(header->user);
    // Read once, so the handler tested is the handler called.
    AudioDoneHandler handler = self->m_doneHandler;
    if (handler && buffer->userValue != 0 && !self->m_stop)
        handler(buffer->userValue, kDoneMessage, self);
    // Set last: from here on the processing thread may refill the buffer and overwrite its user
    // value.
    buffer->event->set();
}
