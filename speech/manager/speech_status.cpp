// The status texts and the logging rule of the speech manager.

#include "speech/manager/speech_status.h"

#include "UlmetBinding.h"

namespace speech {

namespace {

// Passed to the report function as the source name of each entry logStatus writes, whichever
// method stored the code.
constexpr char kSourceName[] = "Rhodal";

// The thread's open call statuses, a chain from the innermost. Static TLS: the library's own
// release at unload opens one, and a dynamic block made that late outlives the library.
__attribute__((tls_model("initial-exec"))) thread_local CallStatus* t_innermost = nullptr;

struct StatusEntry {
    int32_t code;
    const char* text;
};

// The engine's texts, quoted exactly; -3 carries the code page 1252 apostrophe (0x92).
constexpr StatusEntry kStatusTexts[] = {
    {-50, "Not implemented functionality"},
    {-23, "Channel down"},
    {-22, "Active channel"},
    {-21, "Invalid frequency"},
    {-20, "Invalid format"},
    {-19, "Error during audio initialization"},
    {-18, "Too many voices in nscInitChannel voice list"},
    {-17, "The Server rejects the connection request for authorization reason"},
    {-16, "Network connection to the server broken"},
    {-15, "Timeout expired during channel initialisation"},
    {-14, "Error during connection to the server through the network"},
    {-13, "TTS channel not ready for running the next command"},
    {-12, "Attempt to lock an already locked channel"},
    {-11, "Value of a parameter out of the supported range"},
    {-10, "Invalid value for the type of parameter"},
    {-9, "Attempt to start an already started channel in synchronous mode"},
    {-8, "Error during text to speech processing"},
    {-7, "Error during channel initialisation"},
    {-6, "Invalid voice number"},
    {-5, "Incompatible voices in the list"},
    {-4, "Invalid TTS server"},
    {-3, "The channel identifier doesn\x92t correspond to a valid initialised channel"},
    {-2, "Invalid handle"},
    {-1, "Allocation error"},
    {0, "The function returns successfully"},
    {1, "There is no voice with the specified attributes"},
    {2, "Attempt to start an already started asynchronous channel"},
    {3, "Attempt to start or exec a channel with no added text"},
    {4, "The timeout has expired before reception of an event on the dispatcher"},
    {5, "The channel is locked (internal warning)"},
    {6, "The channel is unlocked (internal warning)"},
    {7,
     "No dispatching object was given for a channel, so it will use self defined dispatching "
     "object"},
    {8, "Attempt to delete a dispatch object with active connection"},
    {9, "The channel has received an exit command"},
    {10, "There is no text for the channel (internal warning)"},
    {11, "The channel has received a pause command"},
    {12,
     "The server specified for the nscCreateServerContext or in the configuration file is not "
     "running yet"},
};
// Catches a row lost or added while editing: -50, then -23 to -1, then 0, then 1 to 12 make 1 + 23
// + 1 + 12 = 37 entries.
static_assert(sizeof kStatusTexts / sizeof kStatusTexts[0] == 37, "36 codes and success");

}  // namespace

// Walks the table from the top, as the codes have a gap between -50 and -23 and cannot serve as an
// index. The result is a string literal and not null, so it can be kept or handed to %s without a
// check.
const char* statusText(int32_t code) {
    for (const StatusEntry& entry : kStatusTexts)
        if (entry.code == code)
            return entry.text;
    return "";
}

// Pushes this status on the thread's chain. The destructor puts the outer one back, so statuses
// must close in the reverse order of opening, as objects on the stack do.
CallStatus::CallStatus() : m_outer(t_innermost) {
    t_innermost = this;
}

CallStatus::~CallStatus() {
    t_innermost = m_outer;
}

// Writes to the whole chain, not just its innermost link. A clear() in a nested call therefore
// also sets the outer calls back to 0, and what each outer call returns depends on the last code
// stored before it reads its result.
void CallStatus::record(int32_t code) {
    for (CallStatus* open = t_innermost; open; open = open->m_outer)
        open->m_code = code;
}

void logStatus(int32_t code, const char* method, int line, const char* what) {
    if (code == 0)
        return;
    // Copied once, so the pointer tested is the pointer called.
    const decltype(g_ulmet.ul_reportError) report = g_ulmet.ul_reportError;
    if (!report)
        return;
    // A warning needs a bound verbosity function that returns at least 1; an error is reported
    // whatever the verbosity.
    if (code > 0) {
        const auto verbosity = g_ulmet.ul_getVerbosityLevel;
        if (!verbosity || verbosity() < 1)
            return;
    }
    // For code -19 and what "!initAudio" the entry reads "!initAudio; error: -19 - Error during
    // audio initialization".
    report(method, kSourceName, line, code < 0 ? "%s; error: %d - %s" : "%s; warning: %d - %s",
           what, code, statusText(code));
}

int32_t SpeechStatus::store(int32_t code, const char* method, int line, const char* what) {
    set(code);
    // Logging comes after the code is set, and logStatus drops code 0, so a successful engine call
    // updates the status without an entry.
    logStatus(code, method, line, what);
    return code;
}

}  // namespace speech
