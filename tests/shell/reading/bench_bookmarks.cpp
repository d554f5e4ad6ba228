// Benchmarks of the bookmark speech over a fake library of 10,000 bookmarks (Release build): a
// browser step (the next fitting bookmark found by a full scan, as a slow library would, then
// announced) and a reached bookmark announced by the position callback. Speech is a fake that
// only takes the text, so the figures are the shell's own work.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "shell/core/shell_state.h"
#include "shell/reading/book_callbacks.h"
#include "shell/reading/bookmark_speech.h"
#include "tests/shell/core/text_fakes.h"

namespace {

constexpr int kBookmarks = 10000;

struct FakeMark {
    int32_t number;
    std::u16string label;
};
std::vector<FakeMark> g_marks;
std::size_t g_said = 0;

FakeMark* fake(FvBookmark* b) {
    return reinterpret_cast<FakeMark*>(b);
}
FvBookmark* handle(std::size_t i) {
    return reinterpret_cast<FvBookmark*>(&g_marks[i]);
}
bool fits(const FakeMark& m, int32_t filter) {
    return (filter & shell::kPartLabel) == 0 || !m.label.empty();
}

int fakeSpeak(SpeechStreamInfo*, const char16_t* text) {
    g_said += std::char_traits<char16_t>::length(text);
    return 1;
}
int fakeIsSpeaking(SpeechStreamInfo*) {
    return 0;
}
int fakeStop(SpeechStreamInfo*) {
    return 1;
}
// A scan from the first bookmark on every call: the step stays cheap even then.
FvBookmark* fakeNext(FvBookmark* from, int32_t filter, FvBookmarkList*) {
    bool passed = false;
    for (std::size_t i = 0; i < g_marks.size(); ++i) {
        if (passed && fits(g_marks[i], filter))
            return handle(i);
        passed = passed || handle(i) == from;
    }
    return nullptr;
}

void setUp() {
    g_marks.clear();
    for (int i = 0; i < kBookmarks; ++i)
        g_marks.push_back({i + 1, i % 3 == 0 ? u"etykieta " + std::u16string(1, u'a' + i % 26)
                                             : std::u16string()});
    shell::ShellState& state = shell::shellState();
    state.boundFunctions.speech.rh_stopAndSpeak = fakeSpeak;
    state.boundFunctions.speech.rh_isSpeaking = fakeIsSpeaking;
    state.boundFunctions.speech.rh_stop = fakeStop;
    shell::BookPlayerTable& book = state.boundFunctions.bookPlayer;
    book.fv_getBookmarkNum = [](FvBookmark* b) { return fake(b)->number; };
    book.fv_getBookmarksCount = [] { return static_cast<int32_t>(g_marks.size()); };
    book.fv_getBookmarkLabel = [](FvBookmark* b) -> const char16_t* {
        return fake(b)->label.empty() ? nullptr : fake(b)->label.c_str();
    };
    book.fv_isHighlight = [](FvBookmark*) -> int32_t { return 0; };
    book.fv_getFitNextBookmark = fakeNext;
    state.menuTexts.systemComments = test::makeMessageText(test::numberedMessages(500));
}

void BrowserStepOverTenThousand(benchmark::State& state) {
    setUp();
    const int32_t filter = static_cast<int32_t>(state.range(0));
    FvBookmark* current = handle(0);
    for (auto _ : state) {
        FvBookmark* next = fakeNext(current, filter, nullptr);
        current = next ? next : handle(0);
        shell::speakBrowserBookmark(current, filter, 1, 0);
    }
    benchmark::DoNotOptimize(g_said);
}
BENCHMARK(BrowserStepOverTenThousand)->Arg(shell::kPartNumber)->Arg(shell::kPartLabel);

void ReachedBookmarkAnnounced(benchmark::State& state) {
    setUp();
    std::size_t i = 0;
    for (auto _ : state) {
        shell::onBookPosition(handle(i), shell::kPartNumber | shell::kPartLabel, 1);
        i = (i + 1) % g_marks.size();
    }
    benchmark::DoNotOptimize(g_said);
}
BENCHMARK(ReachedBookmarkAnnounced);

}  // namespace

BENCHMARK_MAIN();
