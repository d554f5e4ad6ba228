// Report lines through the common services' report log.

#include "shell/reading/conversion_report.h"

#include <VStrings>

#include "UlmetBinding.h"

namespace shell {

void reportReading(const char* source, const std::string& what, const char16_t* path) {
    const decltype(g_ulmet.ul_report_println) report = g_ulmet.ul_report_println;
    if (report == nullptr)
        return;
    report("%s: %s: %s", source, what.c_str(), utf16ToUtf8(path).c_str());
}

void reportConversion(const std::string& what, const char16_t* path) {
    reportReading("Document conversion", what, path);
}

std::unique_ptr<ZipArchive> openArchiveToConvert(const char16_t* path) {
    std::unique_ptr<ZipArchive> archive = ZipArchive::open(path);
    if (!archive)
        reportConversion("not a readable archive", path);
    return archive;
}

}  // namespace shell
