// Shared set-up of the in-process calculator tests: the shipped operations file loaded from a
// temporary device root, recorded logs, and a one-call calculation as the front end makes it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Zeffan.h"
#include "tests/calculator/recorded_logs.h"
#include "tests/support/temp_device_root.h"

namespace testing_support {

struct Calculation {
    bool parsed = false;
    int executed = 0;
    std::vector<double> results;
};

// Reset, new set, parse the whole text, execute, free: the silent calculation of the front end.
Calculation calculate(const std::u16string& text, bool degrees = true);

std::string shippedOperationsFile();  // bytes of data/languages/Polish/math_operations.vdl
std::string utf16File(const std::u16string& text);  // FF FE and UTF-16LE

class CalculatorTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Writes the bytes as the Polish operations file of the temporary root and loads it.
    void loadOperations(const std::string& bytes);

    test::TempDeviceRoot m_root;
    RecordedLogs m_logs;
};

}  // namespace testing_support
