// A device root holding the libraries fv-play loads, and books made in it by make-daisy-book.
// The including test defines MAKE_DAISY_BOOK and DEVICE_IMAGE_DIR.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/build_paths.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_device_root.h"

class DaisyBookFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.makeFolder("FlashDisk/Vondrel");
        for (const char* library :
             {"libUlmet.so", "libTamblo.so", "libFaroven.so", "libplatform.so.1"})
            std::filesystem::copy_file(std::string(DEVICE_IMAGE_DIR) + "/" + library,
                                       m_root.host(std::string("FlashDisk/Vondrel/") + library));
    }

    // The book \FlashDisk\Books\<name>, made with make-daisy-book's options.
    void makeBook(const std::string& name, std::vector<std::string> options) {
        options.insert(options.begin(), MAKE_DAISY_BOOK);
        options.push_back(m_root.host("FlashDisk/Books/" + name));
        const test::ProgramRun made = test::runProgram(options, m_root.path());
        ASSERT_EQ(made.status, 0) << made.err;
    }

    test::TempDeviceRoot m_root;
};
