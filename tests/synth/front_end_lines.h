// Runs a text through the front end as nvl-g2p does, for the tests: one line per phrase.
#pragma once

#include <string>
#include <vector>

#include <VStrings>

#include "synth/front/phrase_reader.h"
#include "synth/front/phrase_text.h"

namespace test {

struct FrontEndRun {
    bool accepted = false;
    std::vector<std::string> lines;
    std::vector<std::string> words;     // each phrase's words, UTF-8
    std::vector<std::string> phonemes;  // each phrase's phoneme text, or "fail"
    std::vector<int> bytes;             // each phrase's length in bytes
};

inline FrontEndRun runFrontEnd(const std::string& utf8) {
    FrontEndRun run;
    std::u16string text = utf8ToUtf16(utf8);
    nvl::PhraseReader reader;
    run.accepted = reader.start(text.c_str());
    nvl::Phrase phrase;
    std::uint8_t phonemes[nvl::kPhonemeBuffer];
    while (run.accepted && reader.next(&phrase)) {
        int last =
            phrase.length > 0 ? nvl::lettersToPhonemes(phrase.words, phrase.stop, phonemes) : -1;
        run.lines.push_back(nvl::phraseLine(phrase, phonemes, last));
        run.words.push_back(nvl::cp1250ToUtf8(phrase.words, phrase.length));
        run.phonemes.push_back(last < 0 ? "fail" : nvl::phonemeText(phonemes, last));
        run.bytes.push_back(phrase.length);
    }
    return run;
}

// All words of a run, phrase after phrase, with runs of spaces collapsed and no trailing space.
inline std::string joinedWords(const FrontEndRun& run) {
    std::string all, out;
    for (const std::string& w : run.words)
        all += w + " ";
    for (char c : all)
        if (!(c == ' ' && (out.empty() || out.back() == ' ')))
            out += c;
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

}  // namespace test
