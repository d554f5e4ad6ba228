// Timings of search, replace and the network send: a 1,000,000-character note searched for a
// text it lacks and for the next match, 100 matches replaced and undone in one step, and a
// 100,000-character note sent to a peer that takes every byte. Built with the Release flavour;
// not a test.

#include <benchmark/benchmark.h>

#include <string>

#include "shell/core/shell_state.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/editor_document.h"
#include "shell/editor/network_send.h"
#include "shell/editor/text_search.h"
#include "shell/editor/undo_history.h"

namespace {

// A note of `length` characters of Polish sentences, freed at the end of the case.
class Note {
public:
    explicit Note(int32_t length) {
        shell::initEditorDocument(doc, nullptr, nullptr);
        const std::u16string sentence = u"Ala ma kota, a kot ma mleko w misce.\r\n";
        std::u16string text;
        while (static_cast<int32_t>(text.size()) < length)
            text += sentence;
        text.resize(static_cast<std::size_t>(length));
        shell::insertText(text.data(), doc, length, 0);
        shell::cursorToOffset(doc, 0);
    }
    ~Note() { shell::freeEditorDocument(doc); }
    Note(const Note&) = delete;
    Note& operator=(const Note&) = delete;

    shell::EditorDocument doc;
};

void BM_SearchMissing(benchmark::State& state) {
    Note note(1000000);
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::findText(note.doc, u"zebra", false, true));
}
BENCHMARK(BM_SearchMissing)->Unit(benchmark::kMillisecond);

void BM_SearchNext(benchmark::State& state) {
    Note note(1000000);
    for (auto _ : state) {
        if (shell::findText(note.doc, u"kot", false, true) == 0)
            shell::cursorToOffset(note.doc, 0);
    }
}
BENCHMARK(BM_SearchNext)->Unit(benchmark::kMicrosecond);

// What a replace session does to the text for 100 matches, then the one undo.
void BM_Replace100AndUndo(benchmark::State& state) {
    Note note(4000);
    const std::u16string replacement = u"pies";
    for (auto _ : state) {
        shell::cursorToOffset(note.doc, 0);
        for (int i = 0; i < 100 && shell::findText(note.doc, u"kot", false, true); ++i) {
            int32_t first = 0;
            int32_t count = 0;
            shell::blockRange(note.doc, first, count);
            shell::cursorToOffset(note.doc, first);
            shell::deleteBlock(note.doc);
            shell::insertText(replacement.data(), note.doc, 4, 1);
        }
        while (note.doc.undoTop >= 0)
            shell::undoLastEdit(note.doc);
    }
}
BENCHMARK(BM_Replace100AndUndo)->Unit(benchmark::kMicrosecond);

int takeAll(const char*, int32_t length) {
    return length;
}
int succeed() {
    return 1;
}
int connectPeer(const char*, int32_t) {
    return 1;
}
int peer(char* address, int size) {
    std::snprintf(address, static_cast<std::size_t>(size), "127.0.0.1");
    return 9100;
}

void BM_Send100K(benchmark::State& state) {
    Note note(100000);
    shell::ShellState& s = shell::shellState();
    s.boundFunctions.wifi.wifiAvailable = 1;
    s.boundFunctions.wifi.Lan_Connect = connectPeer;
    s.boundFunctions.wifi.Lan_Send_Data = takeAll;
    s.boundFunctions.wifi.Lan_Disconnect = succeed;
    s.neighbours.connect.currentWifiPeer = peer;
    s.neighbours.flags.wifiConnected = 1;
    for (auto _ : state)
        benchmark::DoNotOptimize(shell::sendDocumentOverNetwork(note.doc));
    s.boundFunctions.wifi = shell::WifiTable{};
    s.neighbours.connect = shell::ConnectServices{};
    s.neighbours.flags.wifiConnected = 0;
}
BENCHMARK(BM_Send100K)->Unit(benchmark::kMillisecond);

}  // namespace
