// Say-all runs without a thread of the editor: each piece is spoken with a handler that the
// reading stream calls on its own thread once the piece is out, and the handler collects and
// speaks the next one. The main thread only polls keys meanwhile; it stops the stream and takes
// the state's lock before it touches the document again, so the two never use it at once.

#include "shell/editor/editor_reading.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "shell/core/char_classes.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/editor/braille_music.h"
#include "shell/editor/braille_translation.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/document_reader.h"

namespace shell {

namespace {

// Turns stretches of the document into speech, or into music when the options ask for it.
// PieceCollector cuts and filters the text for both kinds of reading: say-all queues one piece at
// a time through g_sayAll, while the short readings join the pieces from sayAllText and speak them
// in one call. A new reading first stops both streams, so it replaces what is being said.
// Functions that move the cursor or the block marks just to find their range put them back
// afterwards, whereas sayAllRange leaves the cursor where collecting stopped.
constexpr char16_t kEmptyFieldSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\puste_pole.wav";
constexpr int kKeyPollMs = 10;
constexpr int kSilentPollsEnd = 100;  // a second without speech and no next piece
constexpr int kSentenceLimit = 60;
constexpr int kDescriptionLimit = 200;
// The speech manager splits a text into requests of 179 characters and calls a handler after
// each: pieces are handed over in chunks no longer, the handler riding on the last one only.
constexpr std::size_t kChunkUnits = 170;

// Entries of this table can be null, so the calls made through it here test the pointer first.
SpeechTable& speech() {
    return shellState().boundFunctions.speech;
}

SpeechStreamInfo* readingStream() {
    return shellState().speech.readingStream;
}

void* readingDescriptor() {
    return shellState().speech.readingLanguageDescriptor;
}

// A missing class function counts as "not in the class", so without one no stop character is found
// and pieces end by length or at a zero character.
bool classTest(int (*test)(void*, char16_t), char16_t c) {
    return test != nullptr && test(readingDescriptor(), c) != 0;
}

// Levels other than 2 and 3, level 0 included, stop at the smallest punctuation class, so pieces
// are still cut when no punctuation is named.
bool isStopOfLevel(char16_t c) {
    const SpeechTable& s = speech();
    switch (shellState().parameters.readingPunctuationLevel) {
        case 2:
            return classTest(s.rh_belongToMostPunctuation, c);
        case 3:
            return classTest(s.rh_belongToAllPunctuation, c);
        default:
            return classTest(s.rh_belongToSomePunctuation, c);
    }
}

// An empty text counts as blank too, which lets callers use this one test for "nothing to say".
bool isBlankText(const std::u16string& text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c <= 32; });
}

// Collects pieces of a stretch of the document, each ended by a stop character or 512
// characters, expanded and filtered for speech.
class PieceCollector {
public:
    PieceCollector(const EditorDocument& doc, int32_t from, int32_t to,
                   const ReadingOptions& options)
        : m_reader(doc),
          m_position(from),
          m_end(std::min(to, m_reader.length())),
          m_options(options),
          m_environment(shellBrailleEnvironment()) {}

    bool finished() const { return m_position >= m_end; }
    int32_t position() const { return m_position; }

    // An unfinished collector moves on by at least one character per call, so loops on finished()
    // end. The piece may still come back empty, for example when it held nothing but dropped
    // characters, so callers must not take an empty piece for the end.
    std::u16string next() {
        std::u16string piece;
        while (m_position < m_end && static_cast<int>(piece.size()) < kSayAllPieceUnits) {
            char16_t c = m_reader.at(m_position++);
            // The position is already past the zero, so the next call goes on behind it.
            if (c == 0)
                break;
            if (m_options.textDocument) {
                if (c == kCr || c == kLf || c == 9)
                    c = u' ';
                const SpeechTable& s = speech();
                // Dropped characters don't count towards the 512, which limits what is kept and
                // not what is read.
                if (c != u' ' && !classTest(s.rh_isLetter, c) && !classTest(s.rh_isDigit, c) &&
                    !classTest(s.rh_belongToAllPunctuation, c))
                    continue;
                // "ab", a blank, a line end and "cd" become "ab cd". Leading blanks go as well,
                // which is why sayAllText has to put a blank between pieces.
                if (c == u' ' && (piece.empty() || piece.back() == u' '))
                    continue;  // a line end and the blanks around it read as one blank
                piece.push_back(c);
                if (isStopOfLevel(c))
                    break;
            } else {
                piece.push_back(c);
                const char16_t after = m_reader.at(m_position);
                // A sign from the punctuation class inside a Braille word doesn't end the piece; a
                // word separator has to follow it.
                if (classTest(speech().rh_belongToSomePunctuation, c) &&
                    isBrailleWordSeparator(after, m_options.grade))
                    break;
            }
        }
        // Expansion needs whole words with their neighbours, so it runs on the finished piece; the
        // result can be longer than 512 characters.
        if (!m_options.textDocument)
            translateBrailleLine(piece, m_environment, m_options.grade, false);
        return filtered(piece);
    }

private:
    // Above level 0 the punctuation of the level is named.
    std::u16string filtered(const std::u16string& piece) const {
        if (shellState().parameters.readingPunctuationLevel == 0)
            return piece;
        std::u16string out;
        for (char16_t c : piece) {
            // Cleared for each character so that no earlier name is left behind; the blanks added
            // around a name keep it apart from the words next to it.
            char16_t name[kCharNameUnits] = {};
            if (isPunctuationForLevel(name, c, readingDescriptor()))
                out += u" " + std::u16string(name) + u" ";
            else
                out.push_back(c);
        }
        return out;
    }

    // Must stay declared before m_end: members are initialized in declaration order, and m_end is
    // clamped with the reader's length.
    DocumentReader m_reader;
    int32_t m_position;
    int32_t m_end;
    ReadingOptions m_options;
    BrailleEnvironment m_environment;
};

// Speaks a piece in chunks, the handler on the last that is not blank. False when nothing
// was queued with the handler (a blank piece, or the stream refused it).
bool speakPiece(const std::u16string& piece, SpeakHandler handler, void* user) {
    std::vector<std::u16string> chunks;
    for (std::size_t at = 0; at < piece.size();) {
        std::size_t length = std::min(kChunkUnits, piece.size() - at);
        if (at + length < piece.size()) {
            // The search includes the unit just after the chunk, so a blank there makes it 171
            // long, still under the 179 limit. A 200-unit piece with its last early blank at 165
            // splits into 166 and 34; without a blank the cut falls at 170, inside a word.
            const std::size_t blank = piece.rfind(u' ', at + length);
            if (blank != std::u16string::npos && blank > at)
                length = blank - at + 1;
        }
        chunks.push_back(piece.substr(at, length));
        at += length;
    }
    // The end of the last chunk is what triggers the next piece, so the handler must not be tied
    // to a chunk with nothing to say.
    while (!chunks.empty() && isBlankText(chunks.back()))
        chunks.pop_back();
    if (chunks.empty() || speech().rh_speakWithHandler == nullptr)
        return false;
    for (std::size_t i = 0; i + 1 < chunks.size(); ++i)
        if (speech().rh_speak)
            speech().rh_speak(readingStream(), chunks[i].c_str());
    return speech().rh_speakWithHandler(readingStream(), chunks.back().c_str(), handler, user) != 0;
}

// The say-all in progress. Static, so a handler the stream calls late still finds it.
struct SayAll {
    // Held by the main thread while it sets up or ends a reading, and by the handler while it
    // collects.
    std::mutex lock;
    std::unique_ptr<PieceCollector> collector;  // under lock
    // Starts true so that a callback arriving outside a reading leaves before it touches the null
    // collector.
    bool stopped = true;                        // under lock
    // Atomic because the polling loop reads it without taking the lock.
    std::atomic<bool> lastQueued{false};
};

// There is one instance, so one say-all at a time: sayAllRange replaces its collector at each
// start.
SayAll g_sayAll;

int onSayAllEvent(int event, int, void* user);

// Under the lock: the next piece that says something, or lastQueued at the end.
void sayAllNextPiece(SayAll& sayAll) {
    // Pieces that queue nothing bring no callback, so they are passed over here; returning after
    // one of them would break the chain. The mutex is not recursive, so this must not lock it
    // again.
    while (!sayAll.collector->finished()) {
        const std::u16string piece = sayAll.collector->next();
        if (speakPiece(piece, onSayAllEvent, &sayAll))
            return;
    }
    sayAll.lastQueued = true;
}

int onSayAllEvent(int event, int, void* user) {
    auto* sayAll = static_cast<SayAll*>(user);
    // Other events leave the chain alone; event 1 is the one that brings the next piece.
    if (event != 1)
        return 1;
    std::lock_guard<std::mutex> guard(sayAll->lock);
    // Has to come before the collector is used, because sayAllRange resets it once stopped is set.
    if (sayAll->stopped)
        return 0;
    sayAllNextPiece(*sayAll);
    return sayAll->lastQueued ? 0 : 1;
}

bool readingSpeaking() {
    return speech().rh_isSpeaking != nullptr && speech().rh_isSpeaking(readingStream()) != 0;
}

int pollKey() {
    ShellState& s = shellState();
    const auto getc = s.boundFunctions.keyboard.getc_klaw;
    // Without a keyboard function the sleep keeps the same pace, so the polling loops don't spin
    // and the count of silent polls still measures time.
    if (getc == nullptr) {
        platform::sleep(kKeyPollMs);
        return 0;
    }
    return getc(kKeyPollMs, s.parameters.keyboardMode);
}

void stopBothStreams() {
    stopSpeaking(shellState().speech.systemStream);
    stopSpeaking(readingStream());
}

// Raw characters without filtering or expansion, as spelling needs them; both ends are held to the
// document.
std::u16string textOf(const EditorDocument& doc, int32_t from, int32_t to) {
    DocumentReader reader(doc);
    std::u16string text;
    for (int32_t i = std::max(from, 0); i < std::min(to, reader.length()); ++i)
        text.push_back(reader.at(i));
    return text;
}

// Plays [from, to) as music with the marks set to it, the document otherwise untouched.
int playRange(const EditorDocument& doc, int32_t from, int32_t to) {
    // playMusicLine takes its range from the block marks, so they are changed for the call and
    // restored on both paths. When an offset has no position nothing is played and 0 is returned.
    // The document object itself must not be const.
    EditorDocument& marked = const_cast<EditorDocument&>(doc);
    const TextPosition savedStart{doc.blockStartLine, doc.blockStartColumn};
    const TextPosition savedEnd{doc.blockEndLine, doc.blockEndColumn};
    TextPosition start;
    TextPosition end;
    int key = 0;
    if (positionOfOffset(doc, from, start) && positionOfOffset(doc, to, end)) {
        marked.blockStartLine = start.line;
        marked.blockStartColumn = start.column;
        marked.blockEndLine = end.line;
        marked.blockEndColumn = end.column;
        key = playMusicLine(doc);
    }
    marked.blockStartLine = savedStart.line;
    marked.blockStartColumn = savedStart.column;
    marked.blockEndLine = savedEnd.line;
    marked.blockEndColumn = savedEnd.column;
    return key;
}

// Reads up to six hex digits and leaves end on the first character not taken: "0041=" gives 65
// with end on "=". No digit gives -1, which equals no character code.
int32_t hexValue(const char16_t* at, const char16_t** end) {
    int32_t value = 0;
    int digits = 0;
    for (; digits < 6; ++digits, ++at) {
        const char16_t c = *at;
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'a' && c <= u'f')
            d = c - u'a' + 10;
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    *end = at;
    return digits == 0 ? -1 : value;
}

}  // namespace

// A value out of range falls back to 32 and is not clamped: 500 gives 32, not 499. The result is
// never zero.
int editorLineLength() {
    const int32_t length = shellState().parameters.editorLineLength;
    return length >= 1 && length <= 499 ? length : 32;
}

// The same fallback with 29 lines, so callers can divide by the page length.
int editorPageLength() {
    const int32_t length = shellState().parameters.secondEditorOption;
    return length >= 1 && length <= 499 ? length : 29;
}

std::u16string sayAllText(const EditorDocument& doc, int32_t from, int32_t to,
                          const ReadingOptions& options) {
    PieceCollector collector(doc, from, to, options);
    std::u16string text;
    while (!collector.finished()) {
        const std::u16string piece = collector.next();
        // Joins "One." and "Two." as "One. Two."; an empty piece adds no blank.
        if (!text.empty() && !piece.empty() && text.back() != u' ')
            text.push_back(u' ');
        text += piece;
    }
    return text;
}

int sayAllRange(EditorDocument& doc, int32_t from, int32_t to, const ReadingOptions& options) {
    stopBothStreams();
    if (options.musicMode)
        return playRange(doc, from, to);
    {
        // A late handler from an earlier reading may be running, so the state is replaced under
        // the lock.
        std::lock_guard<std::mutex> guard(g_sayAll.lock);
        g_sayAll.collector = std::make_unique<PieceCollector>(doc, from, to, options);
        g_sayAll.stopped = false;
        // Cleared before the first piece is queued, since a range with nothing to say sets it
        // again at once.
        g_sayAll.lastQueued = false;
        sayAllNextPiece(g_sayAll);
    }
    int key = 0;
    int silentPolls = 0;  // a stream that stopped calling back ends the reading too
    while (key == 0 && shellState().keys.sleepRequested == 0) {
        const bool speaking = readingSpeaking();
        // Both conditions are needed: silence alone may be the gap between two pieces, and the end
        // of the text can be reached while the stream still speaks.
        if (g_sayAll.lastQueued && !speaking)
            break;
        silentPolls = speaking ? 0 : silentPolls + 1;
        if (silentPolls > kSilentPollsEnd)
            break;
        key = pollKey();
    }
    int32_t reached = from;
    {
        // Once stopped is set no handler queues another piece: the stop after it is the last.
        std::lock_guard<std::mutex> guard(g_sayAll.lock);
        g_sayAll.stopped = true;
        reached = g_sayAll.collector->position();
        g_sayAll.collector.reset();
    }
    // Called after the lock is released, so a handler waiting for it can get in, see stopped and
    // return.
    stopSpeaking(readingStream());
    // Collecting runs ahead of the voice: a key pressed while the piece from 40 to 90 is spoken
    // puts the cursor at 90.
    cursorToOffset(doc, reached);
    if (key != 0)
        setPendingKey(key);
    return key;
}

int sayAllFromCursor(EditorDocument& doc, bool keepFinalPosition, const ReadingOptions& options) {
    const int32_t start = cursorOffset(doc);
    const int key = sayAllRange(doc, start, documentLength(doc), options);
    // The start was saved before reading because sayAllRange moves the cursor.
    if (!keepFinalPosition || options.musicMode)
        cursorToOffset(doc, start);
    return key;
}

int speakBlock(EditorDocument& doc, const ReadingOptions& options) {
    int32_t first = 0;
    int32_t count = 0;
    if (!blockRange(doc, first, count) || isBlockBlank(doc)) {
        stopBothStreams();
        platform::playSound(kEmptyFieldSound, platform::kSoundFileName);
        return 0;
    }
    const int32_t cursor = cursorOffset(doc);
    const int key = sayAllRange(doc, first, first + count, options);
    cursorToOffset(doc, cursor);
    return key;
}

void speakRange(const EditorDocument& doc, int32_t from, int32_t to,
                const ReadingOptions& options) {
    stopBothStreams();
    if (options.musicMode) {
        playRange(doc, from, to);
        return;
    }
    // All pieces are collected before anything is spoken, so the cursor or marks can be put back
    // as soon as this returns.
    const std::u16string text = sayAllText(doc, from, to, options);
    if (isBlankText(text))
        return;
    stopAndSpeak(readingStream(), text.c_str());
}

void speakWordAtCursor(const EditorDocument& doc, bool spell, const ReadingOptions& options) {
    DocumentReader reader(doc);
    int32_t start = cursorOffset(doc);
    // With the cursor on the blank right after "cat" this walks back and "cat" is read. With a
    // blank on both sides the range is empty and nothing is said.
    while (start > 0 && reader.at(start - 1) > 32)
        --start;
    int32_t end = start;
    while (end < reader.length() && reader.at(end) > 32 && end - start < kSayAllPieceUnits)
        ++end;
    if (spell)
        spellWithDescriptions(textOf(doc, start, end));
    else
        speakRange(doc, start, end, options);
}

void speakSentenceFromCursor(const EditorDocument& doc, const ReadingOptions& options) {
    DocumentReader reader(doc);
    const int32_t start = cursorOffset(doc);
    int32_t end = start;
    const auto intonation = speech().rh_belongToIntonationPunctuation;
    // Ends after the intonation character, which is included, or after 60 characters when none is
    // found.
    while (end < reader.length() && end - start < kSentenceLimit) {
        const char16_t c = reader.at(end++);
        if (c >= 32 && classTest(intonation, c))
            break;
    }
    speakRange(doc, start, end, options);
}

void speakCurrentSentence(const EditorDocument& doc, const ReadingOptions& options) {
    EditorDocument& moved = const_cast<EditorDocument&>(doc);
    const int32_t cursor = cursorOffset(doc);
    LanguageClasses language;
    language.descriptor = readingDescriptor();
    language.isLetter = speech().rh_isLetter;
    language.isDigit = speech().rh_isDigit;
    language.isIntonation = speech().rh_belongToIntonationPunctuation;
    // The cursor is moved for real, since speakSentenceFromCursor starts from it, and is restored
    // below.
    cursorToSentenceStart(moved, language);
    speakSentenceFromCursor(doc, options);
    cursorToOffset(moved, cursor);
}

void speakCurrentWrappedLine(const EditorDocument& doc, const ReadingOptions& options) {
    int32_t start = 0;
    int32_t end = 0;
    wrappedLineAt(doc, editorLineLength(), cursorOffset(doc), start, end);
    speakRange(doc, start, end, options);
}

void waitReadingOrKey() {
    // A key that was pending on entry ends the wait at once and leaves the speech running; a key
    // read here becomes pending, which ends the loop.
    while (!hasPendingKey() && readingSpeaking()) {
        const int key = pollKey();
        if (key != 0) {
            stopSpeaking(readingStream());
            setPendingKey(key);
        }
    }
}

void speakCharAtCursor(const EditorDocument& doc, bool describe) {
    const char16_t c = charAtCursor(doc);
    stopBothStreams();
    // A zero character is looked up as a blank, so it gets the blank's description if there is
    // one.
    if (describe)
        spellWithDescriptions(std::u16string(1, c == 0 ? u' ' : c));
    else
        speakCharOnStream(readingStream(), c);
}

std::u16string charDescription(char16_t c) {
    const char16_t* text = shellState().menuTexts.spelling.get();
    if (text == nullptr)
        return {};
    for (const char16_t* line = text; *line != 0;) {
        // A byte order mark before the code would otherwise make hexValue find no digits and lose
        // the line.
        if (*line == 0xFEFF)
            ++line;
        const char16_t* after = nullptr;
        // The number is compared, so "41=" and "0041=" both match the letter A; the first matching
        // line wins.
        if (hexValue(line, &after) == c && *after == u'=') {
            std::u16string description;
            for (const char16_t* d = after + 1;
                 *d != 0 && *d != kCr && *d != kLf &&
                 static_cast<int>(description.size()) < kDescriptionLimit;
                 ++d)
                description.push_back(*d);
            return description;
        }
        while (*line != 0 && *line != kLf)
            ++line;
        if (*line == kLf)
            ++line;
    }
    return {};
}

void spellWithDescriptions(const std::u16string& text) {
    std::u16string spoken;
    // An unknown character still adds ". ", so the result is blank only for an empty text; the
    // streams are stopped even then.
    for (char16_t c : text)
        spoken += charDescription(c) + u". ";
    stopBothStreams();
    if (!isBlankText(spoken))
        stopAndSpeak(readingStream(), spoken.c_str());
}

}  // namespace shell
