// nvl-g2p TEXT...: what the built-in voice makes of each text before prosody, one line per
// phrase: words TAB "stop" TAB phoneme codes. nvl-g2p --table-stats describes the rule table.
#include <cstdio>
#include <cstring>
#include <string>

#include <VStrings>

#include "synth/front/phrase_reader.h"
#include "synth/front/phrase_text.h"
#include "synth/front/rule_stats.h"

namespace {

// 0 spoken, 1 a phrase failed, 2 refused.
int printText(const char* utf8) {
    std::u16string text = utf8ToUtf16(utf8);
    static nvl::PhraseReader reader;
    if (!reader.start(text.c_str())) {
        std::fprintf(stderr, "nvl-g2p: text too long (%zu characters, at most %d)\n", text.size(),
                     nvl::kMaxTextChars);
        return 2;
    }
    int result = 0;
    nvl::Phrase phrase;
    std::uint8_t phonemes[nvl::kPhonemeBuffer];
    while (reader.next(&phrase)) {
        int last =
            phrase.length > 0 ? nvl::lettersToPhonemes(phrase.words, phrase.stop, phonemes) : -1;
        if (last < 0)
            result = 1;
        std::printf("%s\n", nvl::phraseLine(phrase, phonemes, last).c_str());
    }
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--table-stats") == 0) {
        nvl::RuleStats stats = nvl::ruleStats(nvl::polishRules());
        std::printf("rules: %d bytes: %zu left: *=%d &=%d @=%d right: *=%d @=%d #=%d %%=%d\n",
                    stats.rules, stats.bytes, stats.leftAny, stats.leftWordStart,
                    stats.leftVoiceless, stats.rightAny, stats.rightVoiceless, stats.rightVoiced,
                    stats.rightMy);
        return 0;
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: nvl-g2p TEXT...\n       nvl-g2p --table-stats\n");
        return 2;
    }
    int result = 0;
    for (int i = 1; i < argc; ++i) {
        int r = printText(argv[i]);
        if (r > result)
            result = r;
    }
    return result;
}
