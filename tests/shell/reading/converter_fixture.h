// The converters' tests: a device root with a documents folder, and the converted text read back
// as characters after its FF FE.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/shell/reading/zip_writer.h"
#include "tests/support/temp_device_root.h"

namespace test {

class ConverterTest : public testing::Test {
protected:
    ConverterTest() { root.makeFolder("FlashDisk/Dokumenty"); }

    // The device path of a document in the folder.
    static std::u16string device(const std::u16string& name) {
        return u"\\FlashDisk\\Dokumenty\\" + name;
    }
    std::string host(const std::string& name) const {
        return root.host("FlashDisk/Dokumenty/" + name);
    }
    void writeFile(const std::string& name, const std::string& bytes) const {
        root.writeFile("FlashDisk/Dokumenty/" + name, bytes);
    }
    bool writeArchive(const std::string& name, const ZipItems& items) const {
        return writeZip(host(name), items);
    }
    // The converted text's characters; fails the test when it lacks FF FE or is missing.
    std::u16string converted(const std::string& name) const;
    // The folder's file names, sorted.
    std::vector<std::string> listing() const;

    TempDeviceRoot root;
};

}  // namespace test
