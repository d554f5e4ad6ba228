// Report lines through the common services' report log.

#include "shell/reading/conversion_report.h"

#include <VStrings>

#include "UlmetBinding.h"

namespace shell {

namespace {

// Every report line goes to the log function when one is bound, and a conversion's line also goes
// to the innermost ConversionLines of the calling thread. The constructor puts itself into this
// pointer and the destructor puts back the one it replaced, so nested ones must end in reverse
// order, on the thread that made them.
thread_local ConversionLines* t_conversionLines = nullptr;

}  // namespace

ConversionLines::ConversionLines() : m_outer(t_conversionLines) {
    t_conversionLines = this;
}

ConversionLines::~ConversionLines() {
    t_conversionLines = m_outer;
}

void reportReading(const char* source, const std::string& what, const char16_t* path) {
    const decltype(g_ulmet.ul_report_println) report = g_ulmet.ul_report_println;
    if (report == nullptr)
        return;
    report("%s: %s: %s", source, what.c_str(), utf16ToUtf8(path).c_str());
}

void reportConversion(const std::string& what, const char16_t* path) {
    reportReading("Document conversion", what, path);
    // Reached even when no log function is bound, as reportReading then returns quietly, so the
    // kept lines do not depend on the log.
    if (t_conversionLines != nullptr)
        t_conversionLines->m_lines.push_back(what + ": " + utf16ToUtf8(path));
}

std::unique_ptr<ZipArchive> openArchiveToConvert(const char16_t* path) {
    std::unique_ptr<ZipArchive> archive = ZipArchive::open(path);
    if (!archive)
        reportConversion("not a readable archive", path);
    return archive;
}

}  // namespace shell
