// A program that ends while the built-in voice speaks a long text: from main, through exit(), or
// from the voice's own word callback. The exit test drives it as a subprocess and reads its output.

#include <Nivla.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/event.h"
#include "platform/base/library_loader.h"
#include "platform/base/options.h"
#include "synth/engine/binding.h"

namespace {

// About half a minute of speech: far longer than the program lives.
std::u16string longText() {
    std::u16string text;
    while (text.size() < 480)
        text += u"Ala ma kota, a kot ma Alę. ";
    return text;
}

// Speaks on a thread of its own and says when the first word has been heard. A static built before
// the voice is bound: destroyed only after the voice has stopped its Speak at exit, it joins a
// thread that has returned by then, and prints what Speak returned.
class Speaker {
public:
    ~Speaker() {
        if (!m_thread.joinable())
            return;
        m_thread.join();
        std::printf("speak returned %d\n", m_result);
    }

    void start(const nvl::NivlaBinding& nvl, NvlEngine* engine) {
        m_thread = std::thread([this, nvl, engine] {
            const std::u16string text = longText();
            m_result = nvl.speak(engine, text.c_str(), &Speaker::onEvent, this);
        });
    }

    void waitForFirstWord() { m_firstWord.wait(platform::kInfinite); }

private:
    static int onEvent(int event, int, void* user) {
        if (event == 2)
            static_cast<Speaker*>(user)->m_firstWord.set();
        return 1;
    }

    platform::Event m_firstWord{platform::Event::Reset::Manual};
    int m_result = -1;
    std::thread m_thread;
};

// The callback of a Speak on the main thread: ends the program at the first word.
int exitAtFirstWord(int event, int, void*) {
    if (event == 2) {
        std::printf("speaking\n");
        std::exit(0);
    }
    return 1;
}

}  // namespace

// nivla-at-exit [common options] [--exit | --in-callback]: binds the device's libNivla.so, starts
// a long text speaking on a thread, prints "speaking" at its first word and returns from main
// (--exit: calls exit) while it speaks. --in-callback: main speaks the text and its word callback
// calls exit. Status 1 when the voice cannot be bound or started.
int main(int argc, char** argv) {
    enum class Ending { Return, Exit, InCallback } ending = Ending::Return;
    platform::Options options;
    options.addFlag("--exit", "end through exit() rather than returning from main",
                    [&] { ending = Ending::Exit; });
    options.addFlag("--in-callback", "speak on the main thread; the word callback calls exit()",
                    [&] { ending = Ending::InCallback; });
    std::vector<std::string> rest;
    std::string error;
    if (!options.parse(argc, argv, rest, error) || !rest.empty()) {
        std::fprintf(stderr, "nivla-at-exit: %s\n", error.empty() ? "bad usage" : error.c_str());
        return 2;
    }
    static Speaker speaker;  // before the voice: see Speaker
    platform::LibraryHandle library = platform::loadLibrary(u"\\FlashDisk\\Vondrel\\Nivla.dll");
    nvl::NivlaBinding nvl;
    if (!library || !nvl::bindNivla(library, &nvl)) {
        std::fprintf(stderr, "nivla-at-exit: cannot bind the voice\n");
        return 1;
    }
    NvlEngine* engine = nvl.init(0, u"\\Flashdisk\\TTS-DATA\\NVL\\");
    if (!engine) {
        std::fprintf(stderr, "nivla-at-exit: the voice does not start\n");
        return 1;
    }
    if (ending == Ending::InCallback) {
        const std::u16string text = longText();
        nvl.speak(engine, text.c_str(), &exitAtFirstWord, nullptr);
        std::fprintf(stderr, "nivla-at-exit: the text ended before its first word\n");
        return 1;
    }
    speaker.start(nvl, engine);
    speaker.waitForFirstWord();
    // Stdout is a file or a pipe here, so this line is still in its buffer as the program ends.
    std::printf("speaking\n");
    if (ending == Ending::Exit)
        std::exit(0);
    return 0;
}
