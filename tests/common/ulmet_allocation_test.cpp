// The allocation-failure handler the library installs when it is loaded: one critical entry,
// then the failure itself, so operator new never retries for ever.

#include "Ulmet.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

#include "tests/common/ulmet_test_root.h"

namespace {

// Stops at the opening quote of the source path, so the tests do not depend on the path or line
// that follows.
const std::string kEntryStart = std::string(test::kStamp) +
                                " - Critical Error: Allocation failed; coalescing heap!\n"
                                "Source file: \"";

class AllocationFailure : public ::testing::Test {
protected:
    // Without log paths the library writes nothing, so reporting must start before the handler
    // runs. TearDown stops it while m_root still exists.
    void SetUp() override { ul_initReporting(0, test::kReportLog, test::kErrorLog); }
    void TearDown() override { ul_initReporting(0, nullptr, nullptr); }
    test::UlmetTestRoot m_root;
};

TEST_F(AllocationFailure, HandlerWritesOneEntryAndThrows) {
    std::new_handler handler = std::get_new_handler();
    ASSERT_NE(handler, nullptr) << "installed when the library was loaded";
    EXPECT_THROW(handler(), std::bad_alloc);
    const std::string log = m_root.errorLog();
    // rfind from position 0 can match only at the very start, so this checks that the log begins
    // with the entry.
    EXPECT_EQ(log.rfind(kEntryStart, 0), 0u) << log;
    EXPECT_EQ(log.find(" - Critical Error", kEntryStart.size()), std::string::npos) << "one entry";
    EXPECT_EQ(log.back(), '\n');
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif

TEST_F(AllocationFailure, ImpossibleNothrowAllocationReturnsNullAtOnce) {
    if (kSanitizedAllocator)
        GTEST_SKIP() << "the sanitizer's allocator bypasses new-handlers";
    // volatile hides the size from the compiler, which could otherwise reject or remove the
    // allocation. The handler's bad_alloc ends the attempt, and the nothrow form turns it into
    // null.
    volatile std::size_t impossible = SIZE_MAX / 2;
    char* block = new (std::nothrow) char[impossible];
    EXPECT_EQ(block, nullptr);
    delete[] block;
    EXPECT_EQ(m_root.errorLog().rfind(kEntryStart, 0), 0u);
}

}  // namespace
