// Timings of the editor document on a 1,000,000-character text of 40-character sentences without
// a line end: one character inserted in the middle, a thousand typed and undone, a wrapped line
// and a page forward at L = 32, a 100,000-character block deleted and undone. Built with the
// Release flavour; not a test.

#include <benchmark/benchmark.h>

#include <string>

#include "shell/editor/document_editing.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/editing_actions.h"
#include "shell/editor/editor_document.h"
#include "shell/editor/text_runs.h"
#include "shell/editor/undo_history.h"

namespace {

constexpr int32_t kTextLength = 1000000;
constexpr int32_t kMiddle = kTextLength / 2 + 7;  // inside a word, inside a slot
constexpr int kLineLength = 32;
constexpr int kPageLength = 29;

// A document holding the sentences, freed at the end of the case.
class BenchDocument {
public:
    BenchDocument() {
        shell::initEditorDocument(doc, nullptr, nullptr);
        const std::u16string sentence = u"Ala ma kota, a kot ma mleko w misce.   ";
        std::u16string text;
        text.reserve(kTextLength);
        while (static_cast<int32_t>(text.size()) < kTextLength)
            text += sentence.substr(0, 38) + u"  ";
        text.resize(kTextLength);
        shell::insertText(text.data(), doc, kTextLength, 0);
        shell::cursorToOffset(doc, kMiddle);
    }
    ~BenchDocument() { shell::freeEditorDocument(doc); }
    BenchDocument(const BenchDocument&) = delete;
    BenchDocument& operator=(const BenchDocument&) = delete;

    shell::EditorDocument doc;
};

void BM_InsertMiddle(benchmark::State& state) {
    BenchDocument bench;
    shell::beginUndoRecord(bench.doc, shell::kUndoTyping, 0);
    int inserted = 0;
    for (auto _ : state) {
        if (!shell::insertCharAtCursor(bench.doc, u'x', 1))
            state.SkipWithError("the insertion was refused");
        // Take the inserted run out now and then, so the text stays the same size.
        if (++inserted == 500) {
            state.PauseTiming();
            shell::removeRun(bench.doc, kMiddle, inserted);
            shell::cursorToOffset(bench.doc, kMiddle);
            inserted = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_InsertMiddle)->Unit(benchmark::kMicrosecond);

void BM_TypeThousand(benchmark::State& state) {
    BenchDocument bench;
    for (auto _ : state) {
        shell::cursorToOffset(bench.doc, kMiddle);
        for (int i = 0; i < 1000; ++i)
            shell::typeChar(bench.doc, static_cast<char16_t>(u'a' + i % 26));
        if (shell::undoLastEdit(bench.doc) != shell::undoneMessage(shell::kUndoTyping))
            state.SkipWithError("the typing was not undone");
    }
}
BENCHMARK(BM_TypeThousand)->Unit(benchmark::kMicrosecond);

void BM_WrappedLineStep(benchmark::State& state) {
    BenchDocument bench;
    for (auto _ : state) {
        shell::cursorToOffset(bench.doc, kMiddle);
        if (!shell::cursorToNextWrappedLine(bench.doc, kLineLength))
            state.SkipWithError("no next line");
    }
}
BENCHMARK(BM_WrappedLineStep)->Unit(benchmark::kMicrosecond);

void BM_PageStep(benchmark::State& state) {
    BenchDocument bench;
    for (auto _ : state) {
        shell::cursorToOffset(bench.doc, kMiddle);
        if (!shell::cursorToNextPage(bench.doc, kLineLength, kPageLength))
            state.SkipWithError("no next page");
    }
}
BENCHMARK(BM_PageStep)->Unit(benchmark::kMicrosecond);

void BM_UndoBlockDelete(benchmark::State& state) {
    BenchDocument bench;
    shell::TextPosition start;
    shell::TextPosition end;
    shell::positionOfOffset(bench.doc, kMiddle, start);
    shell::positionOfOffset(bench.doc, kMiddle + 99999, end);
    for (auto _ : state) {
        bench.doc.blockStartLine = start.line;
        bench.doc.blockStartColumn = start.column;
        bench.doc.blockEndLine = end.line;
        bench.doc.blockEndColumn = end.column;
        if (!shell::deleteBlock(bench.doc) ||
            shell::undoLastEdit(bench.doc) != shell::undoneMessage(shell::kUndoDeletion))
            state.SkipWithError("the block was not deleted and restored");
        // The restored text may lie in other slots: the marks are taken anew.
        shell::positionOfOffset(bench.doc, kMiddle, start);
        shell::positionOfOffset(bench.doc, kMiddle + 99999, end);
    }
}
BENCHMARK(BM_UndoBlockDelete)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
