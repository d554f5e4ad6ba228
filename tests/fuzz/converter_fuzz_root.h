// The converters' fuzz targets: a device root with one documents folder, a document written
// there from the input, and the check that a conversion leaves nothing but its converted text.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include <VStrings>

#include "tests/fuzz/fuzz_root.h"

namespace fuzz {

class ConverterRoot : public TempRoot {
public:
    explicit ConverterRoot(const std::string& name) : TempRoot(name) {
        std::filesystem::create_directories(folder() + "/FlashDisk/Dokumenty");
    }
    std::string host(const std::string& name) const {
        return folder() + "/FlashDisk/Dokumenty/" + name;
    }
    static std::u16string device(const std::string& name) {
        return u"\\FlashDisk\\Dokumenty\\" + utf8ToUtf16(name);
    }
    // Empties the folder and writes the document.
    void writeDocument(const std::string& name, const std::string& bytes) const {
        std::error_code ignored;
        for (const auto& entry :
             std::filesystem::directory_iterator(folder() + "/FlashDisk/Dokumenty", ignored))
            std::filesystem::remove_all(entry.path(), ignored);
        std::ofstream(host(name), std::ios::binary | std::ios::trunc) << bytes;
    }
    // After a conversion of `document` with `result`: the folder holds the document and, only
    // on success, the converted text with its mark; the root holds nothing else.
    void requireOnlyConvertedText(const std::string& document, const std::string& converted,
                                  int result) const {
        int files = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(folder() + "/FlashDisk/Dokumenty")) {
            const std::string name = entry.path().filename().string();
            require(name == document || (result == 1 && name == converted));
            ++files;
        }
        require(files == (result == 1 ? 2 : 1));
        int top = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder())) {
            require(entry.path().filename() == "FlashDisk");
            ++top;
        }
        require(top == 1);
        if (result == 1) {
            std::ifstream in(host(converted), std::ios::binary);
            char mark[2] = {};
            in.read(mark, 2);
            require(in.gcount() == 2 && mark[0] == '\xFF' && mark[1] == '\xFE');
        }
    }
};

}  // namespace fuzz
