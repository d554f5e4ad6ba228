// Application kit: the shell's applications may include this header.
// One error-log entry from the shell through the common services' ul_reportError.
// Nothing is logged before they are bound; wording, throttling and sounds stay with the callers.
#pragma once

namespace shell {

// The printf-style text as one entry from source:line (callers pass __FILE_NAME__, __LINE__).
void logError(const char* source, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// A user file the device found it could not read whole, before anything is written over it: its
// bytes kept once beside it as NAME.bad (an older copy replaced), and an entry logged that says
// so, or why they could not be kept.
void keepUnreadableFile(const char16_t* path);

// What the shell does with a neighbour that is not there: logged "application '<name>' not built
// yet" and the warning cue played. The caller goes on as if the neighbour had returned at once.
void applicationNotBuilt(const char* name);

}  // namespace shell
