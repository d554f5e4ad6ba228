// Window messages: recorded for a registered window, in order; window 0 and unknown windows
// receive nothing.
#include <gtest/gtest.h>

#include "platform/base/window_messages.h"

namespace {

using namespace platform;

TEST(WindowMessages, OnlyRegisteredWindowsReceiveThemInOrder) {
    EXPECT_FALSE(postWindowMessage(0, 0x401, 0, 0));
    EXPECT_FALSE(postWindowMessage(4242, 0x401, 0, 0));
    sim::registerWindow(4242);
    EXPECT_TRUE(postWindowMessage(4242, 0x401, 0, 0));
    EXPECT_TRUE(postWindowMessage(4242, 0x402, 17, 5));
    std::vector<WindowMessage> got = sim::windowMessages(4242);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].message, 0x401u);
    EXPECT_EQ(got[1].message, 0x402u);
    EXPECT_EQ(got[1].wParam, 17u);
    EXPECT_EQ(got[1].lParam, 5);
    sim::clearWindowMessages(4242);
    EXPECT_TRUE(sim::windowMessages(4242).empty());
    sim::unregisterWindow(4242);
    EXPECT_FALSE(postWindowMessage(4242, 0x403, 0, 0));
    EXPECT_TRUE(sim::windowMessages(4242).empty());
}

}  // namespace
