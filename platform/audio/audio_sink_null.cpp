// The null sink: buffers are dropped, at once or at their play time (null:paced).
// Which sink a device gets is the factory's (audio_sink.cpp).

#include "platform/audio/audio_sink_internal.h"

namespace platform::internal {
namespace {

class NullSink : public AudioSink {
public:
    explicit NullSink(bool paced) : m_paced(paced) {}
    bool paced() const override { return m_paced; }
    void write(const char*, std::size_t) override {}
    void close() override {}

private:
    const bool m_paced;
};

}  // namespace

std::unique_ptr<AudioSink> makeNullSink(bool paced) {
    return std::make_unique<NullSink>(paced);
}

}  // namespace platform::internal
