// Stands in for the common services during in-process tests: keeps the report log and the error
// log as the library wrote them (Windows-1250 bytes) at a chosen verbosity.
#pragma once

#include <string>

namespace testing_support {

class RecordedLogs {
public:
    explicit RecordedLogs(int verbosity = 2);
    ~RecordedLogs();
    RecordedLogs(const RecordedLogs&) = delete;
    RecordedLogs& operator=(const RecordedLogs&) = delete;

    std::string report() const;  // Windows-1250 as written
    std::string errors() const;
    std::string reportUtf8() const;  // converted back, for readable expectations
    void clear();
};

// Windows-1250 bytes of a UTF-8 text: what a Polish line looks like in the logs.
std::string cp1250(const std::string& utf8);

}  // namespace testing_support
