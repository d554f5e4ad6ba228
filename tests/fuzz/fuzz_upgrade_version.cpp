// The version text of an upgrade archive's name ("Upgrade 9.45 nowa.zip" gives "9.45 nowa.zip"),
// UTF-8 in. What must hold: a version is 0 (none) or major x 100 + minor, read from the text
// before its first blank, and the same version written plainly ("M.mm") reads back the same.

#include <cstddef>
#include <cstdint>
#include <string>

#include <VStrings>

#include "shell/system/sd_upgrade.h"
#include "tests/fuzz/fuzz_root.h"

using fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256)
        return 0;
    const std::u16string text = utf8ToUtf16(std::string(reinterpret_cast<const char*>(data), size));
    const int version = shell::parseUpgradeVersion(text);
    require(version >= 0 && version <= 99999 * 100 + 99);
    if (version == 0)
        return 0;
    require(text.size() <= 20);
    const std::u16string first = text.substr(0, text.find(u' '));
    require(shell::parseUpgradeVersion(first) == version);
    require(shell::parseUpgradeVersion(first + u" x.zip") == version || first.size() > 14);
    char plain[16];
    std::snprintf(plain, sizeof plain, "%d.%02d", version / 100, version % 100);
    require(shell::parseUpgradeVersion(utf8ToUtf16(plain)) == version);
    return 0;
}
