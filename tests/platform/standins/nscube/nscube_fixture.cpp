// The engine fixture: everything through the exported calls, as the speech manager makes them.

#include "tests/platform/standins/nscube/nscube_fixture.h"

#include <gtest/gtest.h>

namespace test {
namespace {

int onData(const void* pcm, int32_t bytes, void* user) {
    auto* heard = static_cast<Heard*>(user);
    heard->pcm.append(static_cast<const char*>(pcm), static_cast<std::size_t>(bytes));
    heard->blockSizes.push_back(static_cast<std::size_t>(bytes));
    return bytes;
}

int onEvent(int32_t event, const NscEvent* ev, void* user) {
    auto* heard = static_cast<Heard*>(user);
    heard->events.emplace_back(event, ev->nTextPosition);
    if (event == 1)
        heard->done = true;
    return 0;
}

}  // namespace

NscExecRecord Heard::record() {
    return NscExecRecord{onData,        onEvent, 160, 1, static_cast<int32_t>(buffer.size()),
                         buffer.data(), this};
}

EngineFixture::EngineFixture(const std::vector<std::pair<std::string, std::string>>& voiceFiles) {
    m_root.makeFolder("FlashDisk/TTS-DATA/Voices");
    for (const auto& file : voiceFiles)
        m_root.writeFile("FlashDisk/TTS-DATA/Voices/" + file.first, file.second);
    EXPECT_EQ(nscCreateServerContext(1, 0, "127.0.0.1", &m_context), 0);
    nscSetVoicesPaths(m_context, kVoicesFolder, "");
    EXPECT_EQ(nscCreateDispatcher(&m_dispatcher), 0);
}

EngineFixture::~EngineFixture() {
    for (auto& opened : m_channels) {
        nscUnlockChannel(opened.second);
        nscCloseChannel(m_context, opened.first);
    }
    EXPECT_EQ(nscDeleteDispatcher(m_dispatcher), 0);
    EXPECT_EQ(nscReleaseServerContext(m_context), 0);
}

NscChannel* EngineFixture::openChannel(const char* voice) {
    NscChannelId* id = nullptr;
    NscChannel* channel = nullptr;
    EXPECT_EQ(nscInitChannel(m_context, voice, 0, 0, m_dispatcher, &id), 0) << voice;
    EXPECT_EQ(nscLockChannel(m_context, id, m_dispatcher, &channel), 0) << voice;
    m_channels.emplace_back(id, channel);
    return channel;
}

void EngineFixture::speak(NscChannel* channel, const std::u16string& text, Heard& heard,
                          int maxRounds) {
    ASSERT_EQ(nscExitChannel(channel), 0);
    ASSERT_EQ(nscAddTextW(channel, text.c_str(), text.c_str()), 0);
    NscExecRecord record = heard.record();
    ASSERT_EQ(nscStartChannel(channel, &record), 0);
    ASSERT_TRUE(pumpUntilDone(m_dispatcher, {&heard}, maxRounds));
}

bool pumpUntilDone(NscDispatcher* dispatcher, const std::vector<Heard*>& heard, int maxRounds) {
    for (int round = 0; round < maxRounds; ++round) {
        bool all = true;
        for (const Heard* h : heard)
            all = all && h->done;
        if (all)
            return true;
        if (nscGetandProcess(dispatcher, 10) < 0)
            return false;
    }
    return false;
}

}  // namespace test
