// nvl-g2p TEXT...: what the built-in voice makes of each text before prosody, one line per
// phrase: words TAB "stop" TAB phoneme codes. nvl-g2p --table-stats describes the rule table.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <VStrings>

#include "synth/front/phrase_reader.h"
#include "synth/front/phrase_text.h"
#include "synth/front/rule_stats.h"

namespace {

constexpr int kExitUsage = 2;
const char kUsage[] =
    "usage: nvl-g2p [--] TEXT...\n"
    "       nvl-g2p --table-stats\n"
    "Prints each phrase the built-in voice makes of the UTF-8 TEXTs: words, stop character and\n"
    "phoneme codes; --table-stats describes the letter-to-sound rule table.\n";

// 0 spoken, 1 a phrase failed, 2 refused.
int printText(const std::string& utf8) {
    if (utf8.empty() || !isUtf8(utf8)) {
        std::fprintf(stderr, "nvl-g2p: %s\n", utf8.empty() ? "empty text" : "text is not UTF-8");
        return kExitUsage;
    }
    std::u16string text = utf8ToUtf16(utf8);
    // Static, so its buffers stay off the stack and serve every text; start() resets the cursor
    // and the word run each time.
    static nvl::PhraseReader reader;
    if (!reader.start(text.c_str())) {
        std::fprintf(stderr, "nvl-g2p: text too long (%zu characters, at most %d)\n", text.size(),
                     nvl::kMaxTextChars);
        return kExitUsage;
    }
    int result = 0;
    nvl::Phrase phrase;
    std::uint8_t phonemes[nvl::kPhonemeBuffer];
    while (reader.next(&phrase)) {
        // A phrase without words never reaches the phoneme rules. It takes the same -1 as a failed
        // conversion, so its line says "fail" and the status becomes 1, but the remaining phrases
        // are still printed.
        int last =
            phrase.length > 0 ? nvl::lettersToPhonemes(phrase.words, phrase.stop, phonemes) : -1;
        if (last < 0)
            result = 1;
        std::printf("%s\n", nvl::phraseLine(phrase, phonemes, last).c_str());
    }
    return result;
}

void printTableStats() {
    nvl::RuleStats stats = nvl::ruleStats(nvl::polishRules());
    std::printf("rules: %d bytes: %zu left: *=%d &=%d @=%d right: *=%d @=%d #=%d %%=%d\n",
                stats.rules, stats.bytes, stats.leftAny, stats.leftWordStart, stats.leftVoiceless,
                stats.rightAny, stats.rightVoiceless, stats.rightVoiced, stats.rightMy);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> texts;
    bool stats = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--") {  // the rest are texts, even those that look like options
            // When "--" is the last argument this range is empty, and the check after the loop
            // then prints the usage.
            texts.insert(texts.end(), argv + i + 1, argv + argc);
            break;
        }
        // Takes effect as soon as it is met, before any text is printed, since texts are only
        // collected in this loop.
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", kUsage);
            return 0;
        }
        if (arg == "--table-stats") {
            // Only arguments that begin with two hyphens and go on are refused as unknown options;
            // "-5" is taken as a text.
            stats = true;
        } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "nvl-g2p: unknown option %s\n%s", arg.c_str(), kUsage);
            return kExitUsage;
        } else {
            texts.push_back(arg);
        }
    }
    // Exactly one of the two forms must be asked for: the table figures with no text, or at least
    // one text without the figures.
    if (stats != texts.empty()) {
        std::fprintf(stderr, "%s", kUsage);
        return kExitUsage;
    }
    if (stats) {
        printTableStats();
        return 0;
    }
    int result = 0;
    for (const std::string& text : texts) {
        // A refused text does not stop the later ones; the highest status wins, so results 1, 2, 0
        // end the program with 2.
        int r = printText(text);
        if (r > result)
            result = r;
    }
    return result;
}
