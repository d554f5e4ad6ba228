// Line logs: memory plus an optional flushed file.

#include "platform/logs/line_log_internal.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/base/clock.h"

namespace platform::internal {

LineLog::~LineLog() {
    if (m_file)
        std::fclose(m_file);
}

LineLog* LineLog::fromEnvironment(const char* name, const char* variable) {
    LineLog* log = new LineLog(name);  // never destroyed: threads may log while the process ends
    const char* path = std::getenv(variable);
    // An unset or empty variable leaves the log in memory only. After a failed open the log is
    // still returned and keeps its lines in memory.
    if (path && *path && !log->setFile(path))
        std::fprintf(stderr, "%s: cannot write %s: %s\n", name, path, std::strerror(errno));
    return log;
}

bool LineLog::setFile(const std::string& hostPath) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The old file is closed first, so a failed open leaves the log without a file rather than
    // still writing to the previous one.
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_failed = false;
    if (hostPath.empty())
        return true;
    // Mode "w" empties an existing file, so setting the same path again drops what was written
    // there.
    m_file = std::fopen(hostPath.c_str(), "w");
    return m_file != nullptr;
}

void LineLog::add(const std::string& line) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_file && !m_failed) {
        if (!writeFlushedLine(m_file, line.data(), line.size())) {
            std::fprintf(stderr, "%s: write failed\n", m_name);
            // Ends file writes, and with them the error lines, until setFile resets it; memory
            // still gets this line and later ones.
            m_failed = true;
        }
    }
    m_lines.push(line.data(), line.size());
}

std::vector<std::string> LineLog::lines() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.lines();
}

void LineLog::clear() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
}

bool writeFlushedLine(std::FILE* file, const char* text, std::size_t length) {
    // The flush result counts too: fwrite may only have filled the buffer, so a full disk can
    // first show here.
    return std::fwrite(text, 1, length, file) == length && std::fputc('\n', file) != EOF &&
           std::fflush(file) == 0;
}

std::string deviceMsStamp() {
    return std::to_string(static_cast<long long>(std::floor(deviceElapsedMs())));
}

}  // namespace platform::internal
