// The doubles' call log: formatting of the arguments and the append to $VONDREL_DOUBLES_LOG.
// Only the doubles read that variable; the device's own libraries never do.

#include "tests/doubles/doubles_log.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "VStrings"

namespace doubles {

namespace {

// Line ends inside a text would split the entry; they are written as \r and \n.
void appendText(std::string& line, const std::string& text) {
    line += " \"";
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else
            line += c;
    }
    line += '"';
}

// With VONDREL_DOUBLES_LOG_STAMPS set, each line starts with the device time in ms, on the
// board log's clock, so a benchmark can time a key to its call. The platform library of the
// process is looked up, not linked: a double must load beside any program.
std::string deviceStamp() {
    const char* wanted = std::getenv("VONDREL_DOUBLES_LOG_STAMPS");
    if (!wanted || !*wanted)
        return "";
    using Clock = double (*)();
    static const auto clock =
        reinterpret_cast<Clock>(::dlsym(RTLD_DEFAULT, "_ZN8platform15deviceElapsedMsEv"));
    if (!clock)
        return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.0f ", clock());
    return text;
}

}  // namespace

void appendArgument(std::string& line, int value) {
    line += " " + std::to_string(value);
}

void appendArgument(std::string& line, double value) {
    char text[64];
    std::snprintf(text, sizeof text, " %g", value);
    line += text;
}

void appendArgument(std::string& line, const char16_t* text) {
    if (!text)
        line += " null";
    else
        appendText(line, utf16ToUtf8(text));
}

void appendArgument(std::string& line, const char* text) {
    if (!text)
        line += " null";
    else
        appendText(line, text);
}

void appendLine(const std::string& line) {
    const char* path = std::getenv("VONDREL_DOUBLES_LOG");
    if (!path || !*path)
        return;
    int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    std::string whole = deviceStamp() + line + "\n";
    ssize_t written = ::write(fd, whole.data(), whole.size());
    (void)written;  // a test double has no one to tell; the test sees the missing line
    ::close(fd);
}

}  // namespace doubles
