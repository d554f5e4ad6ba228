// Reading Braille music over the document's text and playing it note by note.

#include "shell/editor/braille_music.h"

#include <algorithm>
#include <cstring>

#include "shell/core/shell_state.h"
#include "shell/core/tone_output.h"
#include "shell/editor/text_runs.h"

namespace shell {

namespace {

// Turns Braille music characters into playTone calls. Playing from a document copies its whole
// text, reads key, time and tempo from the first line, works out the octave at the starting point
// where it can, and then walks the cells. Some cells stand for two lengths, and the walk chooses
// by the room left in the measure. Octave, measure length, key signature and tempo live in the
// shared MusicState and carry over between calls, while a measure's accidentals are kept in
// separate tables.
constexpr char16_t kSharp = u'ć';
constexpr char16_t kFlat = u'ł';
constexpr char16_t kNatural = u'ą';
constexpr char16_t kNumberSign = u'#';
constexpr char16_t kTempoNote = u'ń';
constexpr int kHeaderScan = 32;
constexpr int kTempoLow = 15;
constexpr int kTempoHigh = 499;
constexpr int kMaxMeasure = 64;

// The four rows of the table, each C D E F G A B and the rest.
constexpr char16_t kNoteRows[4][8] = {
    {u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'x'},
    {u'ń', u'ę', u'~', char16_t{129}, char16_t{128}, u'ś', u'w', u'v'},
    {u'n', u'o', u'p', u'q', u'r', u's', u't', u'u'},
    {u'y', u'z', u'ż', u'%', u'[', u'ź', u']', u'm'},
};
// Divisors of a whole note, one for each row. The last two are only a first reading: playRange may
// turn 2 into 32 and 1 into 16.
constexpr int kRowDuration[4] = {8, 4, 2, 1};
constexpr int kColumnSemitone[8] = {0, 2, 4, 5, 7, 9, 11, kMusicRest};
// Semitones in the order a key signature adds them: F C G D A E for sharps, B E A D G C for flats.
constexpr int kSharpOrder[6] = {5, 0, 7, 2, 9, 4};
constexpr int kFlatOrder[6] = {11, 4, 9, 2, 7, 0};

MusicState& music() {
    return shellState().music;
}

// 'a'..'i' 1..9, 'j' 0, else -1.
int digitOf(char16_t c) {
    if (c >= u'a' && c <= u'i')
        return c - u'a' + 1;
    return c == u'j' ? 0 : -1;
}

bool isSign(char16_t c) {
    return c == kSharp || c == kFlat || c == kNatural;
}

int octaveOfMark(char16_t c) {
    switch (c) {
        case u'|':
            return 0;
        case u'"':
            return 12;
        case u'$':
            return 24;
        default:
            return -1;
    }
}

bool endsMeasure(char16_t c) {
    return c == u' ' || c == u'\n';
}

std::u16string documentText(const EditorDocument& doc) {
    // A negative length counts as empty and a failed copy gives an empty text, so callers need no
    // error path.
    std::u16string text(static_cast<std::size_t>(std::max(documentLength(doc), 0)), u'\0');
    if (!text.empty() && !copyRun(doc, 0, static_cast<int32_t>(text.size()), text.data()))
        text.clear();
    return text;
}

// Where the music after the header starts: just after the first line feed, or the text's end.
int32_t headerEnd(const std::u16string& text) {
    const std::size_t lf = text.find(u'\n');
    return lf == std::u16string::npos ? static_cast<int32_t>(text.size())
                                      : static_cast<int32_t>(lf + 1);
}

// The walks back stop at the header's end when the text has one.
int32_t walkLimit(const std::u16string& text) {
    return music().musicMode ? headerEnd(text) : 0;
}

// The header's collected characters without the last (its CR); empty when fewer than three.
std::u16string headerFields(const std::u16string& text) {
    std::size_t n = 0;
    while (n < text.size() && n < kHeaderScan && text[n] != u'\n')
        ++n;
    if (n < 3)
        return {};
    return text.substr(0, n - 1);
}

// Only the first run of signs counts, up to three, and its first sign decides between sharps and
// flats. A single sign after a number takes its count from the digit: ćć is two sharps, #dć is
// four.
void readKeySignature(const std::u16string& h) {
    for (std::size_t i = 0; i < h.size(); ++i) {
        if (h[i] != kSharp && h[i] != kFlat)
            continue;
        int count = 1;
        while (count < 3 && i + count < h.size() &&
               (h[i + count] == kSharp || h[i + count] == kFlat))
            ++count;
        if (count == 1 && i >= 2 && h[i - 2] == kNumberSign && digitOf(h[i - 1]) >= 0)
            count = digitOf(h[i - 1]);
        if (h[i] == kSharp)
            setKeySignatureSharps(count);
        else
            setKeySignatureFlats(count);
        return;
    }
}

// Thirty-seconds in the unit a time signature's lower character stands for; 0 for none. The
// eighth is the lower 8 cell, '(' in the Polish layout, ')' in others: both are taken.
int unitOf(char16_t c) {
    switch (c) {
        case u',':
            return 32;
        case u';':
            return 16;
        case u'/':
            return 8;
        case u'(':
        case u')':
            return 4;
        default:
            return 0;
    }
}

// Counted in thirty-seconds: #c/ is 3 times 8, so 24 for a 3/4 measure. A number sign followed by
// something else, such as the one in a key signature, is passed over.
void readTimeSignature(const std::u16string& h) {
    for (std::size_t i = 0; i + 2 < h.size(); ++i) {
        if (h[i] != kNumberSign)
            continue;
        const int upper = digitOf(h[i + 1]);
        const int unit = unitOf(h[i + 2]);
        if (upper >= 1 && unit > 0) {
            music().measureLength = upper * unit;
            return;
        }
    }
}

// Takes one to three digits: ń=#abj is 120, which makes a whole note 2000 ms. With no tempo, or
// one outside 15..499, wholeNoteMs keeps its earlier value.
void readTempo(const std::u16string& h) {
    const std::size_t at = h.find(kTempoNote);
    if (at == std::u16string::npos || at + 3 >= h.size() || h[at + 1] != u'=' ||
        h[at + 2] != kNumberSign)
        return;
    int tempo = digitOf(h[at + 3]);
    if (tempo < 1)
        return;
    for (std::size_t k = at + 4; k < at + 6 && k < h.size() && digitOf(h[k]) >= 0; ++k)
        tempo = tempo * 10 + digitOf(h[k]);
    // The tempo counts quarter notes a minute; the state holds a whole note's length.
    if (tempo >= kTempoLow && tempo <= kTempoHigh)
        music().wholeNoteMs = 240000 / tempo;
}

int parseHeaderText(const std::u16string& text) {
    // Cleared first, so a text without a time signature does not inherit the measure of the one
    // before.
    music().measureLength = 0;
    const std::u16string h = headerFields(text);
    if (h.empty())
        return 0;
    readKeySignature(h);
    readTimeSignature(h);
    readTempo(h);
    return music().measureLength > 0 ? 1 : 0;
}

// Looks back for the nearest octave mark, taking 12 when there is none, then replays the notes
// from there through the offset itself, since a note may change octave without a mark.
void findOctaveAt(const std::u16string& text, int32_t at) {
    const int32_t limit = std::min(walkLimit(text), at);
    int32_t back = std::min<int32_t>(at, static_cast<int32_t>(text.size()) - 1);
    while (back >= limit && octaveOfMark(text[back]) < 0)
        --back;
    music().octaveOffset = back >= limit ? octaveOfMark(text[back]) : 12;
    int previous = kMusicRest;
    for (int32_t i = std::max(back + 1, limit); i <= at && i < static_cast<int32_t>(text.size());
         ++i) {
        int s = 0;
        int duration = 0;
        if (!brailleMusicCellToNote(text[i], s, duration))
            continue;
        trackOctave(s, previous);
        previous = s;
    }
}

// A pending sign on a pitched note's natural semitone.
void applySign(char16_t pending, int s, uint8_t* flats, uint8_t* sharps) {
    // A new sign replaces the earlier one on the same semitone, and a natural also overrides the
    // key signature. The semitone is an index here, so rests must not get this far.
    if (pending == kSharp) {
        sharps[s] = 1;
        flats[s] = 0;
    } else if (pending == kFlat) {
        flats[s] = 1;
        sharps[s] = 0;
    } else if (pending == kNatural) {
        flats[s] = 0;
        sharps[s] = 0;
    }
}

// The result is a playTone note: F (5) with a sharp in the middle octave (12) is 5 + 1 + 12 = 18.
int soundingIndex(int s, const uint8_t* flats, const uint8_t* sharps) {
    return s + (sharps[s] ? 1 : 0) - (flats[s] ? 1 : 0) + music().octaveOffset;
}

bool endsLikeASpace(const std::u16string& text, std::size_t next) {
    return next >= text.size() || text[next] == u' ' || text[next] == u'\r' ||
           text[next] == u'\n' || text[next] == 0;
}

// Plays text[from, to) as music; the key that cut it short, else 0.
int playRange(const std::u16string& text, int32_t from, int32_t to) {
    MusicState& state = music();
    if (state.octaveOffset < 0 || state.octaveOffset > 24 || state.measureLength < 0 ||
        state.measureLength > kMaxMeasure)
        return 0;
    // Working copies that the measure's accidentals change; the key signature in the state stays
    // as it is.
    uint8_t sharps[kMusicTableSize];
    uint8_t flats[kMusicTableSize];
    const auto resetTables = [&] {
        std::memcpy(sharps, state.keySignatureSharps, sizeof sharps);
        std::memcpy(flats, state.keySignatureFlats, sizeof flats);
    };
    resetTables();
    int counter = state.measureLength;
    // With no previous note the first one cannot shift the octave again; findOctaveAt has already
    // counted it.
    int previous = kMusicRest;
    char16_t pending = 0;
    to = std::min<int32_t>(to, static_cast<int32_t>(text.size()));
    for (int32_t i = std::max(from, 0); i < to && text[i] != 0; ++i) {
        const char16_t c = text[i];
        // The dot is read ahead of its turn. When the walk reaches it, it is no note cell and is
        // skipped.
        const bool dotted = i + 1 < static_cast<int32_t>(text.size()) && text[i + 1] == u'.';
        if (octaveOfMark(c) >= 0) {
            state.octaveOffset = octaveOfMark(c);
            // A mark fixes the next note's octave outright, so that note must not be compared with
            // the one before. A pending sign survives the mark.
            previous = kMusicRest;
            continue;
        }
        if (isSign(c)) {
            pending = c;
            continue;
        }
        if (endsMeasure(c)) {
            // A space or line feed starts a new measure: its full length is available again and
            // accidentals fall back to the key signature.
            counter = state.measureLength;
            resetTables();
            continue;
        }
        int s = 0;
        int code = 0;
        if (!brailleMusicCellToNote(c, s, code))
            continue;
        // Tracked on the written semitone, before a sign alters it, as trackOctave compares
        // natural notes.
        trackOctave(s, previous);
        if (s < 12) {
            previous = s;
            applySign(pending, s, flats, sharps);
            s = soundingIndex(s, flats, sharps);
        }
        pending = 0;
        // counter holds the thirty-seconds left in the measure; an undotted eighth takes 4 and a
        // quarter 8.
        switch (code) {
            case 8:
                counter -= dotted ? 6 : 4;
                break;
            case 4:
                counter -= dotted ? 12 : 8;
                break;
            case 2:
                counter -= dotted ? 24 : 16;
                // There is no room for a half, so the cell is a thirty-second. With 8 left, 8 - 16
                // is -8, and adding 15 leaves 7: one unit used.
                if (counter < 0) {
                    counter += 15;
                    code = 32;
                }
                break;
            default:
                // Only a cell followed by a space, a line end or the text's end can be a whole
                // note; elsewhere it is a sixteenth.
                if (!endsLikeASpace(text, static_cast<std::size_t>(i) + 1)) {
                    counter -= dotted ? 3 : 2;
                    code = 16;
                } else {
                    counter -= 32;
                    // Too long for what is left, so a sixteenth after all: 24 - 32 is -8, and
                    // adding 30 leaves 22.
                    if (counter < 0) {
                        counter += 30;
                        code = 16;
                    }
                }
        }
        // With a whole note of 2000 ms, code 4 asks for 500 ms; playTone adds the dot's half
        // itself.
        if (const int key = playTone(s, state.wholeNoteMs / code, dotted ? 1 : 0, 1))
            return key;
    }
    return 0;
}

// From an offset to another as the editor plays a range: the header first read, never played.
int playFrom(const EditorDocument& doc, int32_t from, int32_t to) {
    const std::u16string text = documentText(doc);
    const int header = parseHeaderText(text);
    // Offset 0 moves to the line after the header; a text without a line feed then has nothing to
    // play.
    if (from == 0)
        from = headerEnd(text);
    if (music().musicMode || header)
        findOctaveAt(text, from);
    return playRange(text, from, to);
}

}  // namespace

bool brailleMusicCellToNote(char16_t c, int& semitone, int& duration) {
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            if (kNoteRows[row][column] == c) {
                semitone = kColumnSemitone[column];
                duration = kRowDuration[row];
                return true;
            }
    semitone = kNoMusicNote;
    duration = 1;
    return false;
}

bool isMusicNoteChar(char16_t c) {
    int s = 0;
    int duration = 0;
    return brailleMusicCellToNote(c, s, duration) && s != kMusicRest;
}

bool isMusicRestChar(char16_t c) {
    // These are the last column of kNoteRows, so a change there must be repeated here.
    return c == u'm' || c == u'u' || c == u'v' || c == u'x';
}

// Moves the octave when two neighbouring notes lie closer across its border. B to C differs by 11
// and goes up, C to A differs by 9 and goes down, and A to D differs by 7 and stays.
void trackOctave(int semitone, int previous) {
    if (previous == kMusicRest || semitone == kMusicRest)
        return;
    int& offset = music().octaveOffset;
    if ((semitone == 0 || semitone == 2) && previous - semitone >= 9)
        offset += 12;
    if ((semitone == 9 || semitone == 11) && semitone - previous >= 9)
        offset -= 12;
    offset = std::clamp(offset, 0, 24);
}

// A count of 2 marks F and C. Counts outside 1..6 change nothing, and entries already set stay
// set.
void setKeySignatureSharps(int n) {
    if (n >= 1 && n <= 6)
        for (int i = 0; i < n; ++i)
            music().keySignatureSharps[kSharpOrder[i]] = 1;
}

void setKeySignatureFlats(int n) {
    if (n >= 1 && n <= 6)
        for (int i = 0; i < n; ++i)
            music().keySignatureFlats[kFlatOrder[i]] = 1;
}

int parseMusicHeader(const EditorDocument& doc) {
    return parseHeaderText(documentText(doc));
}

void findCurrentOctave(const EditorDocument& doc) {
    findOctaveAt(documentText(doc), cursorOffset(doc));
}

void collectMeasureAccidentals(const EditorDocument& doc, uint8_t* flats, uint8_t* sharps) {
    const std::u16string text = documentText(doc);
    std::memcpy(sharps, music().keySignatureSharps, kMusicTableSize);
    std::memcpy(flats, music().keySignatureFlats, kMusicTableSize);
    if (text.empty())
        return;
    const int32_t at = std::min<int32_t>(cursorOffset(doc), static_cast<int32_t>(text.size()) - 1);
    const int32_t limit = std::min(walkLimit(text), std::max(at, 0));
    int32_t start = at;
    // Goes back to just after the last space or line feed, so signs from earlier measures do not
    // count.
    while (start > limit && !endsMeasure(text[start - 1]))
        --start;
    char16_t pending = 0;
    for (int32_t i = start; i <= at; ++i) {
        if (isSign(text[i])) {
            pending = text[i];
        } else if (isMusicNoteChar(text[i])) {
            int s = 0;
            int duration = 0;
            brailleMusicCellToNote(text[i], s, duration);
            applySign(pending, s, flats, sharps);
            pending = 0;
        }
    }
}

int playMusicNote(char16_t c, int wholeNoteMs, const uint8_t* flats, const uint8_t* sharps) {
    int s = 0;
    int code = 0;
    if (!brailleMusicCellToNote(c, s, code))
        return 0;
    // Relies on octaveOffset, which findCurrentOctave sets, and on tables such as
    // collectMeasureAccidentals fills.
    if (s != kMusicRest)
        s = soundingIndex(s, flats, sharps);
    if (code == 1)
        code = 16;  // a single whole-note cell is heard as a sixteenth
    return playTone(s, wholeNoteMs / code, 0, 1);
}

int playMusicLine(const EditorDocument& doc) {
    const int32_t from = offsetOfPosition(doc, doc.blockStartLine, doc.blockStartColumn);
    const int32_t to = offsetOfPosition(doc, doc.blockEndLine, doc.blockEndColumn);
    if (from < 0 || to < 0)
        return 0;
    return playFrom(doc, from, to);
}

int playMusicToEnd(const EditorDocument& doc) {
    return playFrom(doc, cursorOffset(doc), documentLength(doc));
}

int playMusicText(const std::u16string& text) {
    // No header is read here: measure length, key signature and tempo are those the state holds,
    // and only the octave starts afresh.
    music().octaveOffset = 12;
    return playRange(text, 0, static_cast<int32_t>(text.size()));
}

}  // namespace shell
