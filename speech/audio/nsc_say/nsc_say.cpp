// nsc-say: speaks a text through the speech engine stand-in and the speech audio output, making
// the engine calls in the speech manager's order; or lists the voices of the voices folder.

#include <VStrings>
#include <cstdio>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "nscube.h"
#include "platform/base/options.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "platform/logs/transcript.h"
#include "speech/audio/audio_win_manager.h"

namespace {

// Checks the arguments, starts the engine and collects its voices, then prints them or speaks one
// text with the chosen voice. While speaking, a loop pumps the engine: onData passes each block of
// sound to the audio output and onEvent notes the end of the text, both leaving their results in a
// shared Speaking record that the loop tests. Clean-up runs in reverse order of creation, also
// after a failure: audio, channel, dispatcher, then the server context. The exit status is 0 for
// success, 1 for a failed run and 2 for wrong arguments.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int32_t kEngineBufferBytes = 10000;
constexpr int32_t kPumpTimeoutMs = 10;
// The help text of --voices repeats this path, so the two have to be changed together.
constexpr char kDefaultVoices[] = "\\FlashDisk\\TTS-DATA\\Acapela_voices";
constexpr char kReportLog[] = "\\FlashDisk\\Vondrel\\Reports.log";
constexpr char kErrorLog[] = "\\FlashDisk\\Vondrel\\Errors.log";

struct Request {
    std::string voicesFolder = kDefaultVoices;  // UTF-8 device path
    std::string voice;                          // UTF-8; empty: the first voice
    bool list = false;
    bool events = false;
    std::string text;
};

// What the engine's callbacks share with the pumping loop (one thread).
struct Speaking {
    CAudioWinManager* audio = nullptr;
    bool printEvents = false;
    // Set by event 1; this is what ends the pumping loop in the normal case.
    bool done = false;
    bool audioFailed = false;
    // Counts what the engine delivered, whether or not it could be played.
    long long bytes = 0;
};

// Every engine call goes through here: errors end the program, warnings go on.
class Calls {
public:
    // Zero and positive results both pass, so a caller to whom a certain warning matters has to
    // compare for it. The failure mark stays set, which lets speak report an error that came up
    // during clean-up.
    bool ok(const char* call, int32_t result) {
        if (result < 0) {
            std::fprintf(stderr, "%s: %d\n", call, result);
            m_failed = true;
        }
        return result >= 0;
    }
    bool failed() const { return m_failed; }

private:
    bool m_failed = false;
};

// The engine's names are in code page 1250, while the program prints UTF-8.
std::string utf8Of(const char* cp1250) {
    return utf16ToUtf8(cp1250ToUtf16(cp1250));
}

int onData(const void* pcm, int32_t bytes, void* user) {
    auto* speaking = static_cast<Speaking*>(user);
    speaking->bytes += bytes;
    // With all six output buffers busy this call waits, which holds the engine to the speed of
    // playing. The user value 0 asks for no done call.
    if (!speaking->audio->playAudio(pcm, bytes, 0))
        speaking->audioFailed = true;
    // The block counts as taken even when playing failed; the failure travels in audioFailed,
    // which ends the loop.
    return bytes;
}

int onEvent(int32_t event, const NscEvent* ev, void* user) {
    auto* speaking = static_cast<Speaking*>(user);
    // An event may come without a record; its position is then printed as 0.
    if (speaking->printEvents)
        std::printf("event %d %d\n", event, ev ? ev->nTextPosition : 0);
    if (event == 1)
        speaking->done = true;
    return 0;
}

// Returns 0 to go on, -1 when help was asked for and printed, and the usage status otherwise; main
// turns the -1 into a successful exit.
int parseArguments(int argc, char** argv, Request& request) {
    platform::Options options;
    options.add("--voices", "DEVICE-FOLDER",
                "voices folder (default \\FlashDisk\\TTS-DATA\\Acapela_voices)",
                [&](const std::string& value, std::string&) {
                    request.voicesFolder = value;
                    return true;
                });
    options.add("--voice", "NAME", "the voice to speak with (default: the first)",
                [&](const std::string& value, std::string&) {
                    request.voice = value;
                    return true;
                });
    options.addFlag("--list", "print the voices: index, name, speaker, LCID, ISO code, rate",
                    [&] { request.list = true; });
    options.addFlag("--events", "print the engine's events and the byte count",
                    [&] { request.events = true; });
    std::vector<std::string> rest;
    std::string error;
    // Either --list with no text or exactly one text is accepted, so a sentence of several words
    // has to be quoted to arrive as one argument.
    if (!options.parse(argc, argv, rest, error) || options.helpRequested() ||
        (!request.list && rest.size() != 1) || (request.list && !rest.empty())) {
        if (!error.empty())
            std::fprintf(stderr, "nsc-say: %s\n", error.c_str());
        // Help that was asked for is regular output; after a mistake the same text goes to the
        // error stream.
        std::fprintf(options.helpRequested() ? stdout : stderr,
                     "usage: nsc-say [options] --list\n       nsc-say [options] [--voice NAME] "
                     "[--events] TEXT\n%s",
                     options.usage().c_str());
        return options.helpRequested() && error.empty() ? -1 : kExitUsage;
    }
    if (!rest.empty())
        request.text = rest[0];
    // Checked here because speak later converts the text from UTF-8 to UTF-16.
    if (!isUtf8(request.text)) {
        std::fprintf(stderr, "nsc-say: the text is not UTF-8\n");
        return kExitUsage;
    }
    return 0;
}

// The engine finds no voices in a folder that is not there, as in an empty one: a missing
// folder is named here rather than listed as no voices.
bool voicesFolderExists(const std::string& folder) {
    // A failed lookup is ruled out first, so that its marker value is not read as a set of
    // attribute bits.
    const uint32_t attributes = platform::fileAttributes(utf8ToUtf16(folder).c_str());
    if (attributes != platform::kInvalidAttributes && (attributes & platform::kAttributeFolder))
        return true;
    std::fprintf(stderr, "nsc-say: no voices folder %s\n", folder.c_str());
    return false;
}

// Context, voices folder, voice search: the manager's start. Fills the voice list.
bool startEngine(Calls& calls, const Request& request, NscServerContext*& context,
                 std::vector<VoiceInfo>& voices) {
    // The context is handed out through the reference as soon as it exists, so main can release it
    // even when a later step here fails.
    if (!calls.ok("nscCreateServerContext", nscCreateServerContext(1, 0, "127.0.0.1", &context)))
        return false;
    // The engine gets the folder in code page 1250, the request holds it in UTF-8.
    std::string folder = utf16ToCp1250(utf8ToUtf16(request.voicesFolder));
    if (!calls.ok("nscSetVoicesPaths", nscSetVoicesPaths(context, folder.c_str(), "")))
        return false;
    NscServerInfo info;
    if (!calls.ok("nscGetServerInfo", nscGetServerInfo(context, &info)))
        return false;
    // No voices is not an error here: --list then prints nothing and succeeds, while speaking
    // fails later for want of a voice.
    if (info.nVoiceCount <= 0)
        return true;
    VoiceInfo voice;
    NscVoiceSearch* search = nullptr;
    int32_t result = nscFindFirstVoice(context, nullptr, 0, 0, 0, &voice, &search);
    // Two cases share this exit: a negative result is an error and returns false, a positive one
    // means nothing was found and returns true with the list empty.
    if (!calls.ok("nscFindFirstVoice", result) || result > 0)
        return result > 0;
    while (result == 0) {
        voices.push_back(voice);
        // Stops at the count the server gave, without asking for one voice more; a positive result
        // from the next search ends the loop as well.
        if (static_cast<int32_t>(voices.size()) == info.nVoiceCount)
            break;
        result = nscFindNextVoice(search, &voice);
        if (!calls.ok("nscFindNextVoice", result)) {
            // The search has to be closed on this way out too.
            nscCloseFindVoice(search);
            return false;
        }
    }
    return calls.ok("nscCloseFindVoice", nscCloseFindVoice(search));
}

// Channel open, speaking and close, as a speech stream does it.
bool speak(Calls& calls, const Request& request, NscServerContext* context,
           const VoiceInfo& chosen) {
    NscDispatcher* dispatcher = nullptr;
    if (!calls.ok("nscCreateDispatcher", nscCreateDispatcher(&dispatcher)))
        return false;
    NscChannelId* id = nullptr;
    NscChannel* channel = nullptr;
    // Kept apart from ok, since the clean-up below must unlock and close the channel whenever it
    // was opened, whatever failed afterwards.
    bool opened = calls.ok("nscInitChannel",
                           nscInitChannel(context, chosen.cVoiceName, 0, 0, dispatcher, &id));
    if (opened) {
        int32_t locked = nscLockChannel(context, id, dispatcher, &channel);
        // A locked channel is reported as a warning, which ok lets pass, so it is tested for
        // separately. The channel is then closed without an unlock, as this program did not get
        // the lock.
        opened = calls.ok("nscLockChannel", locked) && locked != NSC_W_LOCKED;
        if (!opened)
            nscCloseChannel(context, id);
    }
    VoiceInfo info;
    // The chain stops at the first failure. nscInfoVoice comes first and fills info, whose sample
    // rate the audio output needs below.
    bool ok =
        opened && calls.ok("nscInfoVoice", nscInfoVoice(channel, 0, &info)) &&
        calls.ok("nscSetParamChannel", nscSetParamChannel(channel, NSC_PARAM_VOLUME, 65535)) &&
        calls.ok("nscSetParamChannel", nscSetParamChannel(channel, NSC_PARAM_SPEED, 100)) &&
        calls.ok("nscSetParamChannel", nscSetParamChannel(channel, NSC_PARAM_PAUSE, 100)) &&
        calls.ok("nscSetParamChannel", nscSetParamChannel(channel, NSC_PARAM_PITCH, 100));

    CAudioWinManager audio;
    // The 0 for the bits makes the output choose 16. No handler is given, as the blocks carry no
    // user value.
    if (ok && !(audio.initAudio(0, nullptr) && audio.configAudio(1, info.nOutputSampleFreq, 0) &&
                audio.resetAudio())) {
        std::fprintf(stderr, "audio output: 0\n");
        ok = false;
    }
    Speaking speaking;
    speaking.audio = &audio;
    speaking.printEvents = request.events;
    std::u16string text = utf8ToUtf16(request.text);
    // The record passes this memory and the address of speaking to the engine, so both must stay
    // in place until the pumping is over.
    std::vector<char> engineBuffer(kEngineBufferBytes);
    if (ok) {
        platform::transcriptSay(0, cp1250ToUtf16(info.cVoiceName), text);
        NscExecRecord record{onData,   onEvent, 160, 1, kEngineBufferBytes, engineBuffer.data(),
                             &speaking};
        ok = calls.ok("nscExitChannel", nscExitChannel(channel)) &&
             calls.ok("nscAddTextW", nscAddTextW(channel, text.c_str(), text.c_str()));
        // When an earlier step failed nothing is started, and NSC_OK keeps the test for missing
        // text from matching.
        const int32_t started = ok ? nscStartChannel(channel, &record) : NSC_OK;
        ok = ok && calls.ok("nscStartChannel", started);
        if (ok && started == NSC_W_NO_TEXT) {
            // Nothing was started, so no end of text will ever come to wait for.
            std::fprintf(stderr, "nsc-say: no text to speak\n");
            ok = false;
        }
        // Ends at the end of the text, at the first block that could not be played or at an engine
        // error. Sound may still be queued at that point.
        while (ok && !speaking.done && !speaking.audioFailed)
            ok = calls.ok("nscGetandProcess", nscGetandProcess(dispatcher, kPumpTimeoutMs));
        if (speaking.audioFailed) {
            std::fprintf(stderr, "playAudio: 0\n");
            ok = false;
        }
        // Lets the queued sound play out; finishAudio resets the device and would cut it off.
        if (audio.initialized() && !audio.drainAudio()) {
            std::fprintf(stderr, "drainAudio: 0\n");
            ok = false;
        }
    }
    // Asks for the initialized mark and not for ok, because initAudio may have succeeded where
    // configAudio then failed.
    if (audio.initialized() && !audio.finishAudio()) {
        std::fprintf(stderr, "finishAudio: 0\n");
        ok = false;
    }
    if (request.events && ok)
        std::printf("bytes %lld\n", speaking.bytes);
    // Undone in reverse: unlock, close, and after that the dispatcher the channel was opened with.
    if (opened) {
        calls.ok("nscUnlockChannel", nscUnlockChannel(channel));
        calls.ok("nscCloseChannel", nscCloseChannel(context, id));
    }
    calls.ok("nscDeleteDispatcher", nscDeleteDispatcher(dispatcher));
    // An error in the clean-up calls makes the result false as well, even though the text was
    // spoken.
    return ok && !calls.failed();
}

}  // namespace

int main(int argc, char** argv) {
    Request request;
    int status = parseArguments(argc, argv, request);
    if (status != 0)
        return status < 0 ? 0 : status;
    loadCommonLibrary();  // errors of the audio output go to Errors.log when the library is there
    // The pointer is null when the common library could not be bound; the program then runs
    // without the logs.
    if (g_ulmet.ul_initReporting)
        g_ulmet.ul_initReporting(0, kReportLog, kErrorLog);

    Calls calls;
    NscServerContext* context = nullptr;
    std::vector<VoiceInfo> voices;
    // The folder is checked first, so with a missing one no engine context is made and there is
    // none to release at the end.
    bool ok =
        voicesFolderExists(request.voicesFolder) && startEngine(calls, request, context, voices);
    if (ok && request.list) {
        // One voice a line with tabs between the fields; the index counts from 0.
        for (std::size_t i = 0; i < voices.size(); ++i)
            std::printf("%zu\t%s\t%s\t%d\t%s\t%d\n", i, utf8Of(voices[i].cVoiceName).c_str(),
                        utf8Of(voices[i].cSpeakerName).c_str(), voices[i].nLanguage,
                        utf8Of(voices[i].cISOCode).c_str(), voices[i].nOutputSampleFreq);
    } else if (ok) {
        const VoiceInfo* chosen = nullptr;
        // Converted to the engine's code page, as the names are compared byte for byte, including
        // upper and lower case.
        std::string wanted = utf16ToCp1250(utf8ToUtf16(request.voice));
        for (const VoiceInfo& voice : voices) {
            // The first match wins, and with no name given that is the first voice in the list.
            // The pointer stays good because the list no longer grows.
            if (!chosen && (wanted.empty() || wanted == voice.cVoiceName))
                chosen = &voice;
        }
        if (!chosen) {
            std::fprintf(stderr, "nsc-say: no voice '%s' in %s\n", request.voice.c_str(),
                         request.voicesFolder.c_str());
            ok = false;
        } else {
            ok = speak(calls, request, context, *chosen);
        }
    }
    // The release stands before the && so that it also runs when ok is already false.
    if (context)
        ok = calls.ok("nscReleaseServerContext", nscReleaseServerContext(context)) && ok;
    std::fflush(stdout);
    // Comes after speak has returned and its audio output is gone, since the output reports errors
    // through this library.
    releaseCommonLibrary();
    return ok ? 0 : kExitFailure;
}
