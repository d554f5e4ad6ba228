// Tests what copyTcs does when its allocation fails. The nothrow operator new[] is replaced here,
// so this binary stands apart from the other text-helper tests.

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <string>

#include "VStrings"
#include "tests/common/recording_shell_assert.h"

namespace {

std::atomic<bool> g_failNothrowArrays{false};  // set by a test, read by operator new[]

}  // namespace

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    if (g_failNothrowArrays)
        return nullptr;
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

namespace {

TEST(OutOfMemory, CopyTcsReportsAndLeavesTheDestination) {
    testing_support::clearRecordedAssertions();
    char16_t kept[] = u"kept";
    char16_t* dest = kept;
    g_failNothrowArrays = true;
    const int result = copyTcs(&dest, u" text ");
    g_failNothrowArrays = false;

    EXPECT_EQ(0, result);
    EXPECT_EQ(kept, dest);
    const auto reports = testing_support::recordedAssertions();
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("VStrings", reports[0].source);
    EXPECT_EQ("Not enough memory to allocate: '*pptcsDest'!", reports[0].message);

    // With memory the same call succeeds, so the failure above came from the allocation.
    EXPECT_EQ(1, copyTcs(&dest, u" text "));
    EXPECT_EQ(std::u16string(u"text"), dest);
    freeUnlessShared(dest, kept);
}

}  // namespace
