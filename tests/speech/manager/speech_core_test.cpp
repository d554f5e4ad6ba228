// The speech manager's status word and call statuses (a call's result sees its own thread's
// codes only), and both channel kinds' parameter scales in both directions.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "speech/manager/channel_scales.h"
#include "speech/manager/speech_status.h"

namespace {

// The sign decides the kind: negative codes are errors, positive ones warnings, and a cleared word
// is neither.
TEST(SpeechStatusWord, ErrorsAndWarningsAreTold) {
    speech::SpeechStatus status;
    status.set(-7);
    EXPECT_TRUE(status.isError());
    status.set(9);
    EXPECT_TRUE(status.isWarning());
    EXPECT_STREQ(status.text(), "The channel has received an exit command");
    status.clear();
    EXPECT_FALSE(status.isError() || status.isWarning());
}

// A call's status holds what its own thread stored, last one winning, while another thread
// keeps storing into the shared word; a nested call's codes reach the call around it.
TEST(CallStatus, SeesOnlyItsOwnThreadsCodes) {
    speech::SpeechStatus shared;
    std::atomic<bool> stop{false};
    std::atomic<int> stored{0};
    // This thread stores an error without pause, so the shared word soon stops showing what the
    // main thread stored.
    std::thread other([&] {
        while (!stop) {
            shared.set(NSC_E_TTS);
            ++stored;
        }
    });
    {
        speech::CallStatus call;
        shared.set(speech::kStatusExitCommand);
        const int before = stored;
        // Waits for at least 1000 foreign stores and until the shared word holds the foreign code,
        // so the next check runs after the two have really differed.
        while (stored < before + 1000 || shared.get() != NSC_E_TTS)
            std::this_thread::yield();
        EXPECT_EQ(call.get(), speech::kStatusExitCommand);  // the shared word holds the other's
        // The exit command is a warning and leaves the result at 1. The audio error stored further
        // down turns it to 0.
        EXPECT_EQ(call.result(), 1);
        {
            speech::CallStatus inner;
            // A nested call starts at 0 and does not inherit the code its outer call already
            // holds.
            EXPECT_EQ(inner.get(), 0);
            RH_STORE(shared, speech::kStatusAudioInit, "test", "inner");
            EXPECT_EQ(inner.get(), speech::kStatusAudioInit);
            EXPECT_STREQ(inner.text(), "Error during audio initialization");
        }
        EXPECT_EQ(call.get(), speech::kStatusAudioInit);
        EXPECT_EQ(call.result(), 0);
        // Clearing on this thread also clears the call's own status, so the result returns to 1
        // while the other thread goes on storing errors.
        shared.clear();
        EXPECT_EQ(call.result(), 1);
    }
    // Only EXPECTs stand between the thread's start and its join. An ASSERT returning early would
    // destroy a joinable std::thread, which terminates the process.
    stop = true;
    other.join();
}

// (value on the channel's scale, engine value sent, value read back from that engine value)
struct ScaleRow {
    int in;
    int engine;
    int back;
};

TEST(NscChannelScales, VolumeSpeedAndPitch) {
    // Input is held to 1..100, and the rows fit 690 + 655 * (v - 1): 50 gives 690 + 32095 = 32785.
    for (const ScaleRow& r : {ScaleRow{0, 690, 1},
                              {1, 690, 1},
                              {50, 32785, 50},
                              {100, 65535, 100},
                              {250, 65535, 100}}) {
        EXPECT_EQ(speech::nscVolumeToEngine(r.in), r.engine) << r.in;
        EXPECT_EQ(speech::nscVolumeFromEngine(r.engine), r.back) << r.in;
    }
    EXPECT_EQ(speech::nscVolumeFromEngine(0), 0);
    // The two sides of 100 have different slopes: 79 units for ten steps down, 100 for ten up.
    // Fractions are dropped, so -1 takes 7 off and gives 93.
    for (const ScaleRow& r : {ScaleRow{-10, 21, -10},
                              {-11, 21, -10},
                              {-1, 93, -1},
                              {0, 100, 0},
                              {1, 110, 1},
                              {10, 200, 10},
                              {15, 200, 10}}) {
        EXPECT_EQ(speech::nscSpeedToEngine(r.in), r.engine) << r.in;
        EXPECT_EQ(speech::nscSpeedFromEngine(r.engine), r.back) << r.in;
    }
    // Engine values beyond the range sent are held to the ends of the scale.
    EXPECT_EQ(speech::nscSpeedFromEngine(300), 10);
    EXPECT_EQ(speech::nscSpeedFromEngine(0), -10);
    // Pitch spans 59 units down and 90 up, so -1 gives 100 - 5 = 95 and 1 gives 109.
    for (const ScaleRow& r : {ScaleRow{-10, 41, -10},
                              {-1, 95, -1},
                              {0, 100, 0},
                              {1, 109, 1},
                              {10, 190, 10},
                              {20, 190, 10}}) {
        EXPECT_EQ(speech::nscPitchToEngine(r.in), r.engine) << r.in;
        EXPECT_EQ(speech::nscPitchFromEngine(r.engine), r.back) << r.in;
    }
    EXPECT_EQ(speech::nscPitchFromEngine(0), -10);
}

TEST(NvlChannelScales, VolumeSpeedAndPitch) {
    for (const ScaleRow& r : {ScaleRow{0, 1, 1}, {50, 50, 50}, {100, 100, 100}, {101, 100, 100}}) {
        EXPECT_EQ(speech::nvlVolumeToEngine(r.in), r.engine) << r.in;
        EXPECT_EQ(speech::nvlVolumeFromEngine(r.engine), r.back) << r.in;
    }
    // Reading can give 0, though setting never sends less than 1.
    EXPECT_EQ(speech::nvlVolumeFromEngine(-5), 0);
    EXPECT_EQ(speech::nvlVolumeFromEngine(180), 100);
    // Each step is 5 units around 50, so 3 gives 65.
    for (const ScaleRow& r : {ScaleRow{-10, 0, -10},
                              {-20, 0, -10},
                              {0, 50, 0},
                              {3, 65, 3},
                              {10, 100, 10},
                              {12, 100, 10}}) {
        EXPECT_EQ(speech::nvlRateToEngine(r.in), r.engine) << r.in;
        EXPECT_EQ(speech::nvlRateFromEngine(r.engine), r.back) << r.in;
    }
    // 48 lies less than one step below the middle and reads as 0.
    EXPECT_EQ(speech::nvlRateFromEngine(48), 0);
    EXPECT_EQ(speech::nvlRateFromEngine(200), 10);
}

}  // namespace
