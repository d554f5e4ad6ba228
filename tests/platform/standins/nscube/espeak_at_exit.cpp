// A program that returns from main while an espeak-ng voice is half-way through a long text, its
// producer thread still running; or, with --whole, once the text is made to its end, as the
// yardstick of what making all of it costs. The espeak test drives it as a subprocess.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "nscube.h"
#include "platform/base/options.h"

namespace {

bool g_heardSpeech = false;
bool g_heardEnd = false;

int onData(const void*, int32_t bytes, void*) {
    g_heardSpeech = true;
    return bytes;
}

int onEvent(int32_t event, const NscEvent*, void*) {
    g_heardEnd = g_heardEnd || event == 1;
    return 0;
}

std::vector<char> g_buffer(10000);  // outlives the producer: static

}  // namespace

// espeak-at-exit --root DIR [--whole]: DIR must hold FlashDisk/TTS-DATA/Voices/Ania.voice (an
// espeak voice). Prints "speaking" once the first PCM came and returns with the text still being
// made; with --whole, returns once the text's end came.
int main(int argc, char** argv) {
    bool whole = false;
    platform::Options options;
    options.addFlag("--whole", "return only once the whole text is made", [&] { whole = true; });
    std::vector<std::string> rest;
    std::string error;
    if (!options.parse(argc, argv, rest, error) || !rest.empty()) {
        std::fprintf(stderr, "espeak-at-exit: %s\n", error.empty() ? "bad usage" : error.c_str());
        return 2;
    }
    NscServerContext* context = nullptr;
    NscDispatcher* dispatcher = nullptr;
    NscChannelId* id = nullptr;
    NscChannel* channel = nullptr;
    if (nscCreateServerContext(1, 0, "127.0.0.1", &context) != 0)
        return 1;
    nscSetVoicesPaths(context, "\\FlashDisk\\TTS-DATA\\Voices", "");
    if (nscCreateDispatcher(&dispatcher) != 0 ||
        nscInitChannel(context, "Ania", 0, 0, dispatcher, &id) != 0 ||
        nscLockChannel(context, id, dispatcher, &channel) != 0) {
        std::fprintf(stderr, "espeak-at-exit: no espeak channel\n");
        return 1;
    }
    std::u16string text;
    for (int i = 0; i < 1000; ++i)
        text += u"Dzień dobry, to jest bardzo długi tekst czytany do końca programu. ";
    NscExecRecord record{onData,          onEvent, 160, 1, static_cast<int32_t>(g_buffer.size()),
                         g_buffer.data(), nullptr};
    if (nscAddTextW(channel, text.c_str(), nullptr) != 0 || nscStartChannel(channel, &record) != 0)
        return 1;
    while (!g_heardSpeech || (whole && !g_heardEnd)) {
        if (nscGetandProcess(dispatcher, 10) < 0)
            return 1;
    }
    std::printf("speaking\n");  // still buffered as the program ends
    return 0;
}
