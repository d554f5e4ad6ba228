// The binder's shellAssert bound to a recorder for tests: every false assertion is kept, so a
// test can check that a failure was reported once, from which source and with which message.
// Link recording_shell_assert to use it.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

struct RecordedAssertion {
    int condition;
    std::string source;
    int line;
    std::string message;  // the format filled with its arguments
};

void clearRecordedAssertions();
std::vector<RecordedAssertion> recordedAssertions();

}  // namespace testing_support
