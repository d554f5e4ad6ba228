// A log of whole lines kept in memory (bounded, for tests) and, when set, appended to a host
// file that is flushed line by line, so a power-off in the middle loses nothing written.
// Internal to libplatform: the board log and the serial log are two of them.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/logs/line_ring_internal.h"

namespace platform::internal {

class LineLog {
public:
    explicit LineLog(const char* name) : m_name(name) {}
    // A log that lives for the whole process, with the file an environment variable names.
    static LineLog* fromEnvironment(const char* name, const char* variable);
    ~LineLog();
    LineLog(const LineLog&) = delete;
    LineLog& operator=(const LineLog&) = delete;

    // "" for none; false (errno set) when the file cannot be opened for writing.
    bool setFile(const std::string& hostPath);
    void add(const std::string& line);
    std::vector<std::string> lines() const;
    void clear();

private:
    const char* m_name;  // for the error lines a failing file gets
    mutable std::mutex m_mutex;
    std::FILE* m_file = nullptr;
    bool m_failed = false;
    LineRing m_lines;
};

// Appends the line and a newline to the file and flushes it, so a power-off loses no whole line;
// false when any of it failed. Every line log and the transcript write through this.
bool writeFlushedLine(std::FILE* file, const char* text, std::size_t length);

// "<device ms>" as the logs print it: whole milliseconds since the process started.
std::string deviceMsStamp();

}  // namespace platform::internal
