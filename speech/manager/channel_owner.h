// What a speech channel may reach of the stream that owns it, and nothing more: the shared
// status word (each store also reaches the call statuses open on the storing thread), the engine's
// dispatcher and server context, the audio output with its playing flag, the engine's data buffer,
// the built-in voice's data folder, and the request being spoken. CSpeechStream implements it;
// tests use a small owner of their own.
#pragma once

#include <atomic>
#include <string>

#include "nscube.h"
#include "speech/manager/speaking_info.h"
#include "speech/manager/speech_status.h"

class CAudioManager;
class CLanguageDescriptor;

class ChannelOwner {
public:
    static constexpr int kEngineBufferBytes = 10000;

    virtual speech::SpeechStatus& status() = 0;
    virtual NscServerContext* serverContext() = 0;
    virtual NscDispatcher* dispatcher() = 0;
    virtual CAudioManager* audioManager() = 0;
    virtual std::atomic<int>& audioPlaying() = 0;
    virtual void* engineBuffer() = 0;  // kEngineBufferBytes
    virtual std::u16string builtinDataFolder() = 0;

protected:
    ~ChannelOwner() = default;
};
