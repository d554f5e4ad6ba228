// One text being spoken by one voice: a sequence of events and PCM that a channel pulls from
// its pumping thread. The test voice makes it on demand; espeak-ng fills it from a thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "nscube.h"

namespace nscube {

constexpr int32_t kOutputRate = 22050;  // every voice's PCM: mono, 16-bit

// The channel's parameters when its text started.
struct SpeechSettings {
    int32_t volume = 65535;  // 0..65535
    int32_t speed = 100;     // 21..200
    int32_t pitch = 100;     // 41..190
    int32_t pause = 100;     // 50..400
};

struct Piece {
    enum Kind { Nothing, Event, Pcm, End } kind = Nothing;  // Nothing: not ready yet
    NscEvent event{};
    std::size_t bytes = 0;  // PCM bytes written into the caller's buffer
};

class Synthesis {
public:
    virtual ~Synthesis() = default;
    // Called by one pumping thread at a time. PCM never exceeds `capacity` and never runs past
    // a word's event, which comes first.
    virtual Piece next(char* buffer, std::size_t capacity) = 0;
    // May come from any thread: the rest is not wanted.
    virtual void cancel() {}
};

}  // namespace nscube
