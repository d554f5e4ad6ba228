// The saved places' tests on both sides (the core's table and file, the places application's
// actions): record bytes as the file holds them, the current folder and file, and a fixture with
// an empty table over a device root.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "shell/core/places.h"
#include "tests/support/temp_device_root.h"

namespace test {

constexpr char kPlacesFile[] = "FlashDisk/Vondrel_parametry/moje_lokalizacje.vdl";

// A record's bytes: path and name each padded with zeros to their fields.
std::string recordBytes(const std::u16string& path, const std::u16string& name);
// A terminated text as a string, to compare.
std::u16string text(const char16_t* units);
void setCurrent(const std::u16string& folder, const std::u16string& file);

class Places : public testing::Test {
protected:
    void SetUp() override;
    // Places named Ala, bajka, Ania in the file and loaded.
    void loadThree();
    static const shell::PlaceTable& table();

    TempDeviceRoot root;
};

}  // namespace test
