// Timings of the spoken texts (Release build): line 999 of the generated system messages, a
// message answered from the cache, and an answer composed in the speech buffer.

#include <benchmark/benchmark.h>

#include <string>

#include "shell/core/shell_state.h"
#include "shell/core/message_lines.h"
#include "shell/core/message_text.h"
#include "shell/core/speech_buffer.h"
#include "shell/core/text_lines.h"
#include "tests/shell/core/bench_language_root.h"

namespace {

// system_comments.vdl of the generated folder as start-up loads it. Letters are told by the
// stand-in test of an unbound speech manager: one call per character before the first letter,
// as with rh_isLetter.
shell::MessageText& systemMessages() {
    static shell::MessageText text = [] {
        test::benchLanguageRoot();
        return shell::loadTextResource(u"system_comments.vdl", test::kBenchLanguageFolder);
    }();
    return text;
}

void CopyTextLine999(benchmark::State& state) {
    const char16_t* text = systemMessages().get();
    int copied = 0;
    for (auto _ : state) {
        copied = shell::copyTextLine(text, 999);
        benchmark::DoNotOptimize(copied);
    }
    if (copied != 1 ||
        std::u16string(shell::shellState().spokenTexts.messageLineBuffer.data()) != u"m999.")
        state.SkipWithError("line 999 not copied");
}
BENCHMARK(CopyTextLine999)->Unit(benchmark::kMicrosecond);

// What speakCachedMessage does before its speech call, for a message already cached.
void CachedMessage(benchmark::State& state) {
    shell::ShellState& core = shell::shellState();
    core.menuTexts.systemComments.reset(systemMessages().release());
    core.messageCache.empty();
    shell::cachedMessageText(134);
    const char16_t* line = nullptr;
    for (auto _ : state) {
        line = shell::cachedMessageText(134);
        benchmark::DoNotOptimize(line);
    }
    if (line == nullptr || std::u16string(line) != u"m134.")
        state.SkipWithError("message 134 not cached");
    systemMessages().reset(core.menuTexts.systemComments.release());
}
BENCHMARK(CachedMessage)->Unit(benchmark::kNanosecond);

// A key's answer: message 109 (cached in the text, not in MessageCache) and a number.
void ComposeMessageAndNumber(benchmark::State& state) {
    shell::ShellState& core = shell::shellState();
    core.menuTexts.systemComments.reset(systemMessages().release());
    for (auto _ : state) {
        shell::clearSpeechBuffer();
        shell::appendMessage(109);
        shell::appendNumber(65);
        benchmark::DoNotOptimize(core.spokenTexts.speechBuffer.length);
    }
    if (std::u16string(core.spokenTexts.speechBuffer.text.data()) != u"m109. 65")
        state.SkipWithError("answer not composed");
    systemMessages().reset(core.menuTexts.systemComments.release());
}
BENCHMARK(ComposeMessageAndNumber)->Unit(benchmark::kNanosecond);

}  // namespace
