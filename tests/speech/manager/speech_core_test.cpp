// The speech manager's tables: every status text, and both channel kinds' parameter scales in
// both directions.

#include <gtest/gtest.h>

#include <string>

#include "speech/manager/channel_scales.h"
#include "speech/manager/speech_status.h"

namespace {

TEST(SpeechStatusTexts, EveryCodeHasItsEngineTextAndOthersNone) {
    const struct {
        int code;
        const char* text;
    } table[] = {
        {-50, "Not implemented functionality"},
        {-23, "Channel down"},
        {-22, "Active channel"},
        {-21, "Invalid frequency"},
        {-20, "Invalid format"},
        {-19, "Error during audio initialization"},
        {-18, "Too many voices in nscInitChannel voice list"},
        {-17, "The Server rejects the connection request for authorization reason"},
        {-16, "Network connection to the server broken"},
        {-15, "Timeout expired during channel initialisation"},
        {-14, "Error during connection to the server through the network"},
        {-13, "TTS channel not ready for running the next command"},
        {-12, "Attempt to lock an already locked channel"},
        {-11, "Value of a parameter out of the supported range"},
        {-10, "Invalid value for the type of parameter"},
        {-9, "Attempt to start an already started channel in synchronous mode"},
        {-8, "Error during text to speech processing"},
        {-7, "Error during channel initialisation"},
        {-6, "Invalid voice number"},
        {-5, "Incompatible voices in the list"},
        {-4, "Invalid TTS server"},
        {-3, "The channel identifier doesn\x92t correspond to a valid initialised channel"},
        {-2, "Invalid handle"},
        {-1, "Allocation error"},
        {0, "The function returns successfully"},
        {1, "There is no voice with the specified attributes"},
        {2, "Attempt to start an already started asynchronous channel"},
        {3, "Attempt to start or exec a channel with no added text"},
        {4, "The timeout has expired before reception of an event on the dispatcher"},
        {5, "The channel is locked (internal warning)"},
        {6, "The channel is unlocked (internal warning)"},
        {7,
         "No dispatching object was given for a channel, so it will use self defined "
         "dispatching object"},
        {8, "Attempt to delete a dispatch object with active connection"},
        {9, "The channel has received an exit command"},
        {10, "There is no text for the channel (internal warning)"},
        {11, "The channel has received a pause command"},
        {12,
         "The server specified for the nscCreateServerContext or in the configuration file is "
         "not running yet"},
    };
    for (const auto& row : table)
        EXPECT_STREQ(speech::statusText(row.code), row.text) << row.code;
    for (int code : {100, -24, -49, 13, -51})
        EXPECT_STREQ(speech::statusText(code), "") << code;
    EXPECT_EQ(std::string(speech::statusText(-3)).find('\x92'), 28u);
}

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

// (value on the channel's scale, engine value sent, value read back from that engine value)
struct ScaleRow {
    int in;
    int engine;
    int back;
};

TEST(NscChannelScales, VolumeSpeedAndPitch) {
    for (const ScaleRow& r : {ScaleRow{0, 690, 1},
                              {1, 690, 1},
                              {50, 32785, 50},
                              {100, 65535, 100},
                              {250, 65535, 100}}) {
        EXPECT_EQ(speech::nscVolumeToEngine(r.in), r.engine) << r.in;
        EXPECT_EQ(speech::nscVolumeFromEngine(r.engine), r.back) << r.in;
    }
    EXPECT_EQ(speech::nscVolumeFromEngine(0), 0);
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
    EXPECT_EQ(speech::nscSpeedFromEngine(300), 10);
    EXPECT_EQ(speech::nscSpeedFromEngine(0), -10);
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
    EXPECT_EQ(speech::nvlVolumeFromEngine(-5), 0);
    EXPECT_EQ(speech::nvlVolumeFromEngine(180), 100);
    for (const ScaleRow& r : {ScaleRow{-10, 0, -10},
                              {-20, 0, -10},
                              {0, 50, 0},
                              {3, 65, 3},
                              {10, 100, 10},
                              {12, 100, 10}}) {
        EXPECT_EQ(speech::nvlRateToEngine(r.in), r.engine) << r.in;
        EXPECT_EQ(speech::nvlRateFromEngine(r.engine), r.back) << r.in;
    }
    EXPECT_EQ(speech::nvlRateFromEngine(48), 0);
    EXPECT_EQ(speech::nvlRateFromEngine(200), 10);
}

}  // namespace
