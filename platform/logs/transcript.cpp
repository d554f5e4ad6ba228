// The transcript writer: escapes fields, builds whole lines and hands each one, under one lock, to
// the file, stdout and memory. What a line says is the caller's (the speech manager, sound cues).

#include "platform/logs/transcript.h"

#include <VStrings>
#include <cstdio>
#include <mutex>

#include "platform/logs/line_log_internal.h"
#include "platform/logs/line_ring_internal.h"
#include "platform/base/settings.h"
#include "platform/base/settings_internal.h"

namespace platform {
namespace {

struct TranscriptState {
    std::mutex mutex;           // one line at a time, whole, to every destination
    std::FILE* file = nullptr;  // the --transcript file, kept open in append mode
    std::string filePath;       // for the one error line a failing file gets
    bool fileFailed = false;    // a write failed: said once, then the file is left alone
    bool toStdout = false;      // the terminal front end prints the transcript
    internal::LineRing lines;   // for tests
    std::string line;           // the line being written: reused, so speaking allocates nothing
    std::string scratch;        // a field in UTF-8 before escaping
};

// Never destroyed: threads still speaking while the process exits may write a last line.
TranscriptState& state() {
    static TranscriptState* s = new TranscriptState;
    return *s;
}

// Appends the field, escaped, to s.line; mutex held.
void appendField(TranscriptState& s, const std::u16string& field) {
    s.scratch.clear();
    appendUtf16AsUtf8(s.scratch, field);
    std::string& out = s.line;
    for (char c : s.scratch) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                out += c;
        }
    }
}

// Mutex held; the line is in s.line.
void writeLine(TranscriptState& s) {
    const std::string& line = s.line;
    if (s.file && !s.fileFailed) {
        if (!internal::writeFlushedLine(s.file, line.data(), line.size())) {
            // Speech goes on without its transcript file; say so once.
            std::fprintf(stderr, "transcript: cannot write %s\n", s.filePath.c_str());
            s.fileFailed = true;
        }
    }
    if (s.toStdout) {
        internal::writeFlushedLine(stdout, line.data(), line.size());
    }
    s.lines.push(line.data(), line.size());
}

}  // namespace

void transcriptSay(int stream, const std::u16string& voice, const std::u16string& text) {
    ensureConfigured();  // VONDREL_TRANSCRIPT for programs without options
    TranscriptState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    char number[16];
    std::snprintf(number, sizeof number, "%d", stream);
    s.line.assign("say\t").append(number).append("\t");
    appendField(s, voice);
    s.line += '\t';
    appendField(s, text);
    writeLine(s);
}

void transcriptCue(const std::u16string& path, bool async) {
    ensureConfigured();
    TranscriptState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.line.assign("cue\t");
    appendField(s, path);
    s.line.append("\t").append(async ? "async" : "sync");
    writeLine(s);
}

void transcriptEvent(const std::string& text) {
    ensureConfigured();
    TranscriptState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.line.assign("event\t").append(text);
    writeLine(s);
}

namespace internal {

bool transcriptConfigure(const std::string& hostPath) {
    TranscriptState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.file)
        std::fclose(s.file);
    s.file = nullptr;
    s.filePath = hostPath;
    s.fileFailed = false;
    if (hostPath.empty())
        return true;
    s.file = std::fopen(hostPath.c_str(), "ae");
    return s.file != nullptr;
}

}  // namespace internal

namespace sim {

bool setTranscriptFile(const std::string& hostPath) {
    ensureConfigured();  // so the environment cannot override this later
    return internal::transcriptConfigure(hostPath);
}

void setTranscriptToStdout(bool on) {
    TranscriptState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.toStdout = on;
}

std::vector<std::string> transcriptLines() {
    TranscriptState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.lines.lines();
}

void clearTranscript() {
    TranscriptState& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.lines.clear();
}

}  // namespace sim

}  // namespace platform
