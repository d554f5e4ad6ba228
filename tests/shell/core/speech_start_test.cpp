// Start-up's streams and voice choice over a fake speech manager: which stream prompts and
// reading use, how saved voice indexes are clamped, and that each stream is destroyed once.

#include <gtest/gtest.h>

#include <vector>

#include "shell/core/shell_state.h"
#include "shell/core/speech_start.h"

namespace {

using shell::StreamStart;

// The fake speech manager's voices and what was asked of it.
struct FakeSpeech {
    int voices = 0;
    // When false, creation fails for voice 0 alone; higher voices still get a stream.
    bool voiceZeroStream = true;
    char handles[8] = {};  // stream handles are the addresses of these
    // Both the count of successful creations and the index of the next handle, so one test can
    // make at most eight streams between resets.
    int created = 0;
    std::vector<SpeechStreamInfo*> destroyed;
    std::vector<std::pair<SpeechStreamInfo*, int>> voiceSet;
} g_fake;

int fakeVoicesCount() {
    return g_fake.voices;
}
SpeechStreamInfo* fakeCreate(int voice) {
    if (voice == 0 && !g_fake.voiceZeroStream)
        return nullptr;
    // The pointer serves only as an identity to compare; nothing reads through it. A refused voice
    // 0 returns earlier and does not use up a handle.
    return reinterpret_cast<SpeechStreamInfo*>(&g_fake.handles[g_fake.created++]);
}
int fakeDestroy(SpeechStreamInfo* stream) {
    // Duplicates are kept on purpose of the count: a stream destroyed twice makes the list longer
    // than the number created.
    g_fake.destroyed.push_back(stream);
    return 1;
}
int fakeSetVoice(SpeechStreamInfo* stream, int voice) {
    g_fake.voiceSet.emplace_back(stream, voice);
    return 1;
}
void* fakeDescriptor(SpeechStreamInfo* stream) {
    // Handing back the stream itself lets a test tell from a descriptor which stream it was asked
    // for.
    return stream;
}
int fakeVoiceLanguage(int index) {
    // The result differs for each index, so it shows which voice the language was read from.
    return 1045 + index;
}

class SpeechStart : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears the records and the handle counter, so the counts checked later belong to one
        // start only.
        g_fake = FakeSpeech{};
        shell::SpeechTable& t = shell::shellState().boundFunctions.speech;
        t.rh_getVoicesCount = fakeVoicesCount;
        t.rh_createSpeechStream = fakeCreate;
        t.rh_destroySpeechStream = fakeDestroy;
        t.rh_setVoice = fakeSetVoice;
        t.rh_getLanguageDescriptor = fakeDescriptor;
        t.rh_getVoiceLanguage = fakeVoiceLanguage;
    }
    void TearDown() override {
        // Must come before the table is cleared, since releasing goes through the bound
        // rh_destroySpeechStream.
        shell::releaseSpeechStreams();
        shell::shellState().boundFunctions.speech = shell::SpeechTable{};
    }
};

TEST_F(SpeechStart, PicksTheStreamsAndClampsTheSavedVoices) {
    // The first three values index the picks array below and must keep its order. None appears
    // only in the row that does not start, where picks is not used.
    enum Pick { Base, SystemVoice, ReadingVoice, None };
    const struct {
        const char* label;
        int voices;
        bool voiceZeroStream;
        int systemIndex, readingIndex;
        StreamStart result;
        int firstVoiceIndex, systemAfter, readingAfter;
        Pick system, reading;
        // Streams are made even when they are not picked: with three voices and indexes 0 both
        // roles use the base stream, yet three are created. Without a stream for voice 0 only the
        // two others remain.
        int streamsMade;
    } kCases[] = {
        {"one voice: everything on voice 0's stream", 1, true, 0, 0, StreamStart::Started, 0, 0, 0,
         Base, Base, 1},
        {"one voice, a saved index past it", 1, true, 1, 0, StreamStart::Started, 0, 0, 0, Base,
         Base, 1},
        {"one voice and no stream for it", 1, false, 0, 0, StreamStart::NoVoiceZeroStream, 0, 0, 0,
         None, None, 0},
        {"three voices, indexes 0: both on the base stream", 3, true, 0, 0, StreamStart::Started, 0,
         0, 0, Base, Base, 3},
        {"an index equal to the count falls back", 3, true, 3, 2, StreamStart::Started, 0, 0, 2,
         Base, ReadingVoice, 3},
        {"no stream for voice 0: indexes 0 become 1", 3, false, 0, 0, StreamStart::Started, 1, 1, 1,
         SystemVoice, ReadingVoice, 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.label);
        // The framework calls SetUp once per test, not per row, so it is repeated here to give
        // each row fresh counters. The row before has already released its streams at the end of
        // the loop body.
        SetUp();
        shell::ShellState& state = shell::shellState();
        g_fake.voices = c.voices;
        g_fake.voiceZeroStream = c.voiceZeroStream;
        state.parameters.systemVoiceIndex = c.systemIndex;
        state.parameters.readingVoiceIndex = c.readingIndex;
        // Set to 1 so that the 0 expected afterwards proves the start cleared it, in the failing
        // row too.
        state.parameters.bluetoothUnavailable = 1;

        EXPECT_EQ(shell::startSpeechStreams(), c.result);
        // A reference, so the check after the release sees the cleared stream and not an old copy.
        const shell::SpeechState& s = state.speech;
        EXPECT_EQ(state.parameters.bluetoothUnavailable, 0);
        if (c.result == StreamStart::Started) {
            EXPECT_EQ(s.firstVoiceIndex, c.firstVoiceIndex);
            EXPECT_EQ(state.parameters.systemVoiceIndex, c.systemAfter);
            EXPECT_EQ(state.parameters.readingVoiceIndex, c.readingAfter);
            SpeechStreamInfo* const picks[] = {s.baseStream, s.systemVoiceStream,
                                               s.readingVoiceStream};
            EXPECT_EQ(s.systemStream, picks[c.system]);
            EXPECT_EQ(s.readingStream, picks[c.reading]);
            // Needed besides the comparison with picks, which would also pass if both pointers
            // were null.
            EXPECT_NE(s.systemStream, nullptr);
            EXPECT_EQ(s.systemLanguageDescriptor, s.systemStream);
            EXPECT_EQ(s.readingLanguageDescriptor, s.readingStream);
            // Uses the index after clamping: in the last row a saved 0 has become 1, so 1046 is
            // expected.
            EXPECT_EQ(s.systemVoiceLanguage, 1045 + c.systemAfter);
        }
        EXPECT_EQ(g_fake.created, c.streamsMade);
        // Also run for the row that did not start, where nothing was created and nothing may be
        // destroyed.
        shell::releaseSpeechStreams();
        EXPECT_EQ(g_fake.destroyed.size(), static_cast<std::size_t>(c.streamsMade))
            << "each stream destroyed once, shared or not";
        EXPECT_EQ(s.systemStream, nullptr);
    }
}

TEST_F(SpeechStart, AVoiceOtherThanZeroIsSetOnItsOwnStream) {
    g_fake.voices = 3;
    shell::ShellState& state = shell::shellState();
    state.parameters.systemVoiceIndex = 2;
    state.parameters.readingVoiceIndex = 1;
    ASSERT_EQ(shell::startSpeechStreams(), StreamStart::Started);
    const shell::SpeechState& s = state.speech;
    // The whole list is compared, so the order counts, system before reading, and a voice set on
    // the base stream would fail the test.
    EXPECT_EQ(g_fake.voiceSet, (std::vector<std::pair<SpeechStreamInfo*, int>>{
                                   {s.systemVoiceStream, 2}, {s.readingVoiceStream, 1}}));
}

}  // namespace
