// Word stress with proclitics and enclitics, and the rise or fall at the end of a phrase.
#include <cstring>
#include <string>
#include <algorithm>

#include "synth/engine/engine.h"
#include "synth/front/polish_text.h"

namespace nvl {
namespace {

// Words that lean on the next word (proclitics) or on the one before (enclitics).
const std::string& proclitics() {
    static const std::string list = cp1250(
        "$przede$przeze$przed$beze$nade$pode$nie$bez$przy$nad$pod$ode$na$po$do$za$od$we$za$co$o$w$"
        "z$");
    return list;
}

const std::string& enclitics() {
    static const std::string list =
        cp1250("$mnie$się$jej$nam$wam$mie$cię$nas$was$by$mi$ci$mu$im$go$ją$je$ich$to$no$");
    return list;
}

// The '$' added on each side makes only whole entries match, so "na" is not found inside "nad"; a
// list must begin and end with '$'. The length must stay below kTokenBuffer to leave room for the
// three added bytes.
bool inList(const std::string& list, const char* word, int length) {
    if (length <= 0)
        return false;
    char entry[kTokenBuffer + 2];
    entry[0] = '$';
    std::memcpy(entry + 1, word, static_cast<std::size_t>(length));
    entry[length + 1] = '$';
    entry[length + 2] = 0;
    return list.find(entry) != std::string::npos;
}

bool isVowelCode(std::uint8_t b) {
    return b >= 1 && b <= 8;
}

struct Span {
    int start, end;  // text: [start, end); phonemes: end = index of the word's last code
};

}  // namespace

void prepareTables() {
    prepareFrontEnd();
    proclitics();
    enclitics();
}

// Walks back from end and stresses the second vowel it meets. With stopAtBoundary, a word mark
// reached after one vowel settles on that vowel; without it the walk goes on into the word before.
void placeStress(NvlEngine& engine, const std::uint8_t* ph, int end, bool stopAtBoundary) {
    int i = end;
    while (i > 0 && ph[i] == kWordMark)
        --i;
    int counted = 0, last = -1, stressed = -1;
    for (; i > 0; --i) {
        // In a joined group the walk stays in the group's last word.
        if (ph[i] == kWordMark && stopAtBoundary && counted == 1) {
            stressed = last;
            break;
        }
        if (isVowelCode(ph[i])) {
            last = i;
            if (++counted == 2) {
                stressed = i;
                break;
            }
        }
    }
    if (stressed < 1)
        return;  // the walk reached the start of the phrase
    // The level is set, not multiplied in place, so stressing a position twice does not build up.
    // Volume 80 gives v = 16, and 16 * 133 / 100 = 21.
    const int16_t loud = static_cast<int16_t>(engine.scaled.v * 133 / 100);
    engine.prosody.amplitude[stressed - 1] = loud;
    engine.prosody.amplitude[stressed] = loud;
}

void applyClitics(NvlEngine& engine, const char* phrase, const std::uint8_t* ph, int length) {
    // A phrase is under 200 bytes, so it holds at most 100 words; nothing is allocated here.
    Span words[kMaxPhrase / 2 + 1], sounds[kMaxPhrase / 2 + 1];
    int wordCount = 0, soundCount = 0;
    for (int i = 0; phrase[i] && wordCount <= kMaxPhrase / 2;) {
        while (phrase[i] == ' ')
            ++i;
        int start = i;
        while (phrase[i] && phrase[i] != ' ')
            ++i;
        if (i > start)
            words[wordCount++] = {start, i};
    }
    // Only kWordMark ends a word here; last keeps the final phoneme, so trailing marks stay
    // outside the span, and a run without phonemes makes no entry.
    for (int i = 1; i < length && soundCount <= kMaxPhrase / 2;) {
        while (i < length && ph[i] > 41)
            ++i;
        int last = -1;
        while (i < length && ph[i] != kWordMark) {
            if (ph[i] <= 41)
                last = i;
            ++i;
        }
        if (last >= 0)
            sounds[soundCount++] = {0, last};
    }
    const int count = std::min(wordCount, soundCount);
    // A group holds two words at most: both are consumed, and the word after them is judged
    // afresh.
    for (int w = 0; w < count;) {
        const char* word = phrase + words[w].start;
        const int wordLength = words[w].end - words[w].start;
        const bool hasNext = w + 1 < count;
        if (hasNext && inList(proclitics(), word, wordLength)) {
            placeStress(engine, ph, sounds[w + 1].end, true);
            w += 2;
        } else if (hasNext && inList(enclitics(), phrase + words[w + 1].start,
                                     words[w + 1].end - words[w + 1].start)) {
            placeStress(engine, ph, sounds[w + 1].end, true);
            w += 2;
        } else {
            placeStress(engine, ph, sounds[w].end, false);
            w += 1;
        }
    }
}

// Adds offsets to the values synthesizeText filled in for this phrase, so a second call would add
// them again. Stops other than '.' and '?' leave the phrase level.
void applyPhraseIntonation(NvlEngine& engine, const std::uint8_t* ph, int length, char stop) {
    int b = 0, a = 0;
    for (int i = 1; i < length; ++i) {
        if (isVowelCode(ph[i])) {
            a = b;
            b = i;
        }
    }
    if (b == 0)
        return;
    Prosody& pr = engine.prosody;
    if (stop == '.') {
        // joinUnits subtracts pitch from the period, so a lower value deepens the tone. With the
        // pitch parameter at 50 the base is -2 and the last vowel falls to -14. If the two vowels
        // adjoin, a equals b - 1 and both offsets add up there.
        pr.pitch[b - 1] -= 12;
        pr.pitch[b] -= 12;
        if (a > 0) {
            pr.pitch[a - 1] -= 6;
            pr.pitch[a] -= 6;
        }
    } else if (stop == '?') {
        // A lower speed leaves more cross-fade steps in joinUnits, which draws the vowel out.
        pr.speed[b - 1] -= 2;
        pr.speed[b] -= 2;
        if (a > 0) {
            pr.speed[a - 1] -= 1;
            pr.speed[a] -= 2;
            // The pitch dips before it climbs: from a base of -2, vowels that do not adjoin reach
            // -18 and then 26.
            pr.pitch[a - 1] -= 8;
            pr.pitch[a] -= 16;
            pr.pitch[b - 1] += 20;
        } else {
            pr.pitch[b - 1] += 16;
        }
        pr.pitch[b] += 28;
    }
}

}  // namespace nvl
