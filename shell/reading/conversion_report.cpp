// Report lines through the common services' report log.

#include "shell/reading/conversion_report.h"

#include <VStrings>

#include "UlmetBinding.h"

namespace shell {

void reportConversion(const std::string& what, const char16_t* path) {
    const decltype(g_ulmet.ul_report_println) report = g_ulmet.ul_report_println;
    if (report == nullptr)
        return;
    report("Document conversion: %s: %s", what.c_str(), utf16ToUtf8(path).c_str());
}

}  // namespace shell
