// Binds the language data's reporting to recorders for one test: trace lines, error entries and
// assertion messages are kept as text, and the parse timer reads a value the test chooses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace test {

class RecordedLanguageLog {
public:
    explicit RecordedLanguageLog(uint32_t timerValue = 0);
    ~RecordedLanguageLog();
    RecordedLanguageLog(const RecordedLanguageLog&) = delete;
    RecordedLanguageLog& operator=(const RecordedLanguageLog&) = delete;

    const std::vector<std::string>& traceLines() const;
    const std::vector<std::string>& errorEntries() const;  // "<source file>: <text>"
    const std::vector<std::string>& assertions() const;
    // Called with each trace line as it is written, so a test can act in mid-parse.
    void onTraceLine(void (*action)(const std::string& line, void* context), void* context);
    int timersLeft() const;  // created and not yet deleted
};

}  // namespace test
