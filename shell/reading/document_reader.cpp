// The reader's document choice and key loop over the position, the marks and the menu. Reading
// the text aloud is document_portion's; the menu's items are document_reader_menu's.

#include "shell/reading/document_reader.h"

#include <VStrings>

#include <algorithm>
#include <array>
#include <string>

#include "platform/audio/sound_cue.h"
#include "shell/core/app_keys.h"
#include "shell/core/char_classes.h"
#include "shell/core/file_extensions.h"
#include "shell/core/global_keys.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/reading/conversion_report.h"
#include "shell/reading/document_marks.h"
#include "shell/reading/document_portion.h"
#include "shell/reading/document_positions.h"
#include "shell/reading/document_text.h"
#include "shell/reading/text_line_reviewer.h"

namespace shell {

namespace {

// Lets the user choose a text document, then moves through it and reads it aloud key by key. Each
// key passes through menuStep, which may take it or hand on another, then act, and from there
// readingAct for the keys that start a longer reading. A key that interrupts such a reading comes
// back up the same way and is handled next without a new wait. All movements share m_position and
// the place before the last jump, m_saved. The marks are loaded with the reader and saved once,
// when its loop ends.
constexpr int kPositionMessage = 145;
constexpr int kEndOfTextMessage = 146;
constexpr int kPercentUnitMessage = 124;
constexpr int kMarkSetMessage = 170;
constexpr int kMarkRemovedMessage = 171;
constexpr int kAtStartMessage = 188;
constexpr int kInvalidNumberMessage = 191;
constexpr int kPageMessage = 224;
constexpr int kMenuClosedMessage = 237;
constexpr int kCancelledMessage = 269;
constexpr int kTypePercentMessage = 271;
constexpr int kOfPagesMessage = 277;
constexpr int kNumberEntryUnits = 15;
constexpr int64_t kWordStepBack = 10;
constexpr int64_t kSentenceStep = 100;
constexpr char16_t kTickSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\pyk.wav";
constexpr char16_t kHelpFile[] = u"document_reader_help.txt";
constexpr char16_t kWantedExtension[] = u"txt";
constexpr char kReportSource[] = "Document reader";

void say(int message) {
    saySystemMessage(message);
}

void appendPosition(int64_t number) {
    appendToSpeechBuffer(numberToTcs(number).c_str());
}

bool isTextName(const std::u16string& name) {
    return !name.empty() && cmpExtTxt(name.c_str()) == 0;
}

const char* openingFault(DocumentOpening opening) {
    switch (opening) {
        case DocumentOpening::Empty:
            return "empty document";
        case DocumentOpening::TooLarge:
            return "document of 4 GB or more";
        // Opened does not come here, as openDocument asks only after a failed opening.
        default:
            return "document not readable";
    }
}

// Opens folder + name; the opened one becomes the last document, one that cannot be read is
// reported.
bool openDocument(DocumentText& document, const std::u16string& folder, const std::u16string& name,
                  std::u16string& path) {
    // Set before the opening, so after a false result it names the document that failed; the next
    // attempt overwrites it.
    path = folder + name;
    const DocumentOpening opening = document.open(path.c_str());
    if (opening != DocumentOpening::Opened) {
        reportReading(kReportSource, openingFault(opening), path.c_str());
        return false;
    }
    // Changed only after a successful opening, so a document that cannot be read does not displace
    // the last one.
    Parameters& parameters = shellState().parameters;
    setPathField(parameters.lastDocumentFolder, folder);
    setPathField(parameters.lastDocumentName, name);
    return true;
}

// The last document when no file is current, else the current text; otherwise (or when that
// one cannot be read) what the user chooses in the file manager. False when the user left it.
bool chooseDocument(DocumentText& document, std::u16string& path) {
    ShellState& state = shellState();
    const Parameters& parameters = state.parameters;
    const std::u16string current = pathFieldText(parameters.currentFileName);
    const std::u16string last = pathFieldText(parameters.lastDocumentName);
    // A current file that is no text file matches neither branch: the last document is then not
    // tried and the file manager opens at once.
    if (current.empty() && isTextName(last)) {
        if (openDocument(document, pathFieldText(parameters.lastDocumentFolder), last, path))
            return true;
    } else if (isTextName(current)) {
        if (openDocument(document, pathFieldText(parameters.currentFolder), current, path))
            return true;
    }
    std::array<char16_t, kChosenPathUnits> folder{};
    std::array<char16_t, kChosenPathUnits> name{};
    const std::u16string start = pathFieldText(parameters.currentFolder);
    // At most all units but one are copied into the zero-filled array, so the folder stays
    // terminated.
    std::copy_n(start.begin(), std::min<std::size_t>(start.size(), kChosenPathUnits - 1),
                folder.begin());
    while (state.keys.sleepRequested == 0) {
        // Filled in anew each round, because chooseFile gets the wanted extension and leaves the
        // chosen name in the same buffer. std::end takes the literal's closing zero along.
        std::copy(std::begin(kWantedExtension), std::end(kWantedExtension), name.begin());
        const int key = chooseFile(name.data(), folder.data());
        if (isEntryKey(key, KeySlot::kmBack))
            return false;
        const std::u16string chosen(name.data());
        // Another kind of file or an unreadable one brings the file manager up again, in the
        // folder the buffer now holds.
        if (isTextName(chosen) && openDocument(document, folder.data(), chosen, path))
            return true;
    }
    return false;
}

// Holds the document by reference, so the document must outlive it.
class DocumentReader {
public:
    DocumentReader(DocumentText& document, const std::u16string& path)
        : m_document(document),
          m_marksPath(marksFilePath(path)),
          m_marks(loadMarks(m_marksPath, document.size())),
          m_loadedMarks(m_marks.text()) {}

    void run() {
        ShellState& state = shellState();
        resetDocumentReaderMenu();
        state.spokenTexts.readingMode = 1;
        int key = 0;
        while (true) {
            // A key left over from an interrupted reading is used before a new one is waited for.
            if (key == 0)
                key = getKey(kKeyWaitMs);
            // Comes before the key is looked at, so a sleep request ends the loop even with a key
            // pending.
            if (state.keys.sleepRequested != 0)
                break;
            if (key == 0)
                continue;
            // With the menu open the same key goes on to menuStep, which closes the menu instead
            // of the reader.
            if (isEntryKey(key, KeySlot::kmBack) && !m_menuOpen)
                break;
            key = menuStep(key);
            key = key == 0 ? 0 : act(key);
        }
        // Both ways out of the loop come here, so marks are saved on a sleep request too.
        // Comparing texts means that a mark added and removed again writes no file.
        if (m_marks.text() != m_loadedMarks)
            saveMarks(m_marksPath, m_marks);
        state.spokenTexts.readingMode = 0;
    }

private:
    // The menu's own keys; the key to act on (0 when the menu took it).
    int menuStep(int key) {
        if (!m_menuOpen) {
            if (!isEntryKey(key, KeySlot::kmMenu))
                return key;
            m_menuOpen = true;
            // The key that opens the menu is also handed to it, as its first key.
            return documentReaderMenuKey(key);
        }
        if (isEntryKey(key, KeySlot::kmMenu) || isEntryKey(key, KeySlot::kmBack)) {
            m_menuOpen = false;
            say(kMenuClosedMessage);
            return 0;
        }
        // The menu stays open while the key it returns is acted on; only the menu and back keys
        // close it.
        return documentReaderMenuKey(key);
    }

    // One reader key; the key that stopped a reading it started (handled next), else 0.
    int act(int key) {
        const int64_t size = m_document.size();
        if (isEntryKey(key, KeySlot::kmHelp)) {
            showHelp(kHelpFile);
        } else if (isEntryKey(key, KeySlot::kmReaderPrevious)) {
            if (m_position <= 1)
                say(kAtStartMessage);
            else
                stepTo(m_position - 1);
        } else if (isEntryKey(key, KeySlot::kmReaderNext)) {
            if (m_position >= size)
                say(kEndOfTextMessage);
            else
                stepTo(m_position + 1);
        } else if (isEntryKey(key, KeySlot::kmReaderPreviousPage)) {
            // Passed on unclamped, so that jumpTo can tell a step over the edge from one that
            // lands inside the text.
            jumpTo(m_position - kDocumentPageChars);
        } else if (isEntryKey(key, KeySlot::kmReaderNextPage)) {
            jumpTo(m_position + kDocumentPageChars);
        } else if (isEntryKey(key, KeySlot::kmReaderBegin)) {
            moveTo(1);
            say(kAtStartMessage);
        } else if (isEntryKey(key, KeySlot::kmReaderEnd)) {
            moveTo(size);
            say(kEndOfTextMessage);
        } else if (isEntryKey(key, KeySlot::kmNewBookmark)) {
            // A mark already there is confirmed like a new one; only a full list gives the
            // warning.
            if (m_marks.add(m_position) == DocumentMarks::Adding::Full)
                playWarningSound();
            else
                say(kMarkSetMessage);
        } else if (isEntryKey(key, KeySlot::kmDeleteBookmark)) {
            say(m_marks.remove(m_position) ? kMarkRemovedMessage : kCancelledMessage);
        } else if (isEntryKey(key, KeySlot::kmDocSayPosition)) {
            clearSpeechBuffer();
            appendMessage(kPositionMessage);
            appendPosition(m_position);
            speakComposed();
        } else if (isEntryKey(key, KeySlot::kmGoToPercent)) {
            goToPercent();
        } else if (isEntryKey(key, KeySlot::kmGoToPage)) {
            goToPage();
        } else {
            return readingAct(key);
        }
        return 0;
    }

    // The keys that read on from a position.
    int readingAct(int key) {
        if (isEntryKey(key, KeySlot::kmPauseResume))
            return readFrom(m_position, kWholeReadingCount);
        if (isEntryKey(key, KeySlot::kmNextBookmark))
            return readFromMark(m_marks.after(m_position), kEndOfTextMessage);
        if (isEntryKey(key, KeySlot::kmPreviousBookmark))
            return readFromMark(m_marks.before(m_position), kAtStartMessage);
        if (isEntryKey(key, KeySlot::kmDocBackToPrevious)) {
            const int64_t back = m_saved;
            // moveTo saves the place being left, so pressing this key again returns to where it
            // was pressed before.
            moveTo(back);
            return readFrom(m_position, kWholeReadingCount);
        }
        // readDocumentFrom treats every negative count as kWholeReadingCount, so the word and
        // sentence keys differ only in where they start.
        if (isEntryKey(key, KeySlot::kmReaderNextWord))
            return readFrom(m_position, -1);
        if (isEntryKey(key, KeySlot::kmReaderPreviousWord))
            return readFrom(clamped(m_position - kWordStepBack), -1);
        // Clamped before moveTo compares it: at position 1 the step back gives 1 again, no move,
        // and m_saved is kept.
        if (isEntryKey(key, KeySlot::kmReaderNextSentence))
            return readFrom(clamped(m_position + kSentenceStep), -2);
        if (isEntryKey(key, KeySlot::kmReaderPreviousSentence))
            return readFrom(clamped(m_position - kSentenceStep), -2);
        handleGlobalKey(key);  // the recorder's long press among them
        return 0;
    }

    int64_t clamped(int64_t position) const {
        // Needs a document of at least one character, since std::clamp is undefined when the upper
        // bound is below the lower.
        return std::clamp<int64_t>(position, 1, m_document.size());
    }

    void moveTo(int64_t position) {
        // Staying in place must not overwrite m_saved, or the way back would be lost.
        if (position != m_position)
            m_saved = m_position;
        m_position = clamped(position);
    }

    // A page step: the limits say so, another position is announced.
    void jumpTo(int64_t position) {
        // From 1500 a page back is -500 and goes to 1; from 4000 in a text of 5000 a page on is
        // 6000 and goes to 5000.
        if (position < 1) {
            moveTo(1);
            say(kAtStartMessage);
        } else if (position > m_document.size()) {
            moveTo(m_document.size());
            say(kEndOfTextMessage);
        } else {
            moveTo(position);
            sayPosition();
        }
    }

    void sayPosition() {
        clearSpeechBuffer();
        appendMessage(kPositionMessage);
        appendPosition(m_position);
        speakComposed();
    }

    // One character on: a mark there ticks before the character is said.
    void stepTo(int64_t position) {
        moveTo(position);
        if (m_marks.contains(m_position))
            static_cast<void>(platform::playSound(kTickSound, platform::kSoundFileName));
        // A count of 1 says the character without polling keys and returns the same position, so
        // neither result is used.
        int key = 0;
        readDocumentFrom(m_document, m_position, 1, &key);
    }

    int readFrom(int64_t position, int32_t count) {
        moveTo(position);
        int key = 0;
        const int64_t next = readDocumentFrom(m_document, m_position, count, &key);
        // 0 means that nothing could be read, and the position stays. Set directly, not through
        // moveTo, so that m_saved keeps the place before the jump and not the start of the
        // reading.
        if (next > 0)
            m_position = next;
        return key;
    }

    int readFromMark(int64_t mark, int noMarkMessage) {
        // 0 is how the marks say that none lies in that direction.
        if (mark == 0) {
            say(noMarkMessage);
            return 0;
        }
        return readFrom(mark, kWholeReadingCount);
    }

    // The typed number of a go-to prompt; false (269 said) when none was typed.
    bool readEntry(int64_t& number) {
        std::array<char16_t, kNumberEntryUnits> text{};
        const int result = reviewTextLine(text.data(), kNumberEntryUnits, kAcceptDigits);
        long long value = 0;
        // A negative result, an empty line and text that is no number all count as cancelled, and
        // `number` is left untouched.
        if (result < 0 || text[0] == 0 || !tcsToNumber(text.data(), &value)) {
            say(kCancelledMessage);
            return false;
        }
        number = value;
        return true;
    }

    void goToPercent() {
        const int64_t size = m_document.size();
        clearSpeechBuffer();
        appendMessage(kPositionMessage);
        appendPosition(percentOfPosition(m_position, size));
        appendMessage(kPercentUnitMessage);
        appendToSpeechBuffer(u".");
        appendMessage(kTypePercentMessage);
        speakComposed();
        int64_t percent = 0;
        if (!readEntry(percent))
            return;
        // Handled apart because positionOfPercent takes 0 to 99 only.
        if (percent == 100) {
            moveTo(size);
            say(kEndOfTextMessage);
        } else if (percent < 0 || percent > 100) {
            say(kInvalidNumberMessage);
        } else {
            // In a text of 3000 characters 50 gives 1501 and 0 gives 1.
            moveTo(positionOfPercent(percent, size));
            sayPosition();
        }
    }

    void goToPage() {
        const int64_t size = m_document.size();
        clearSpeechBuffer();
        appendMessage(kPageMessage);
        appendPosition(pageOfPosition(m_position));
        appendMessage(kOfPagesMessage);
        appendPosition(pageCount(size));
        speakComposed();
        int64_t page = 0;
        if (!readEntry(page))
            return;
        if (page < 1) {
            say(kInvalidNumberMessage);
        } else if (page > pageCount(size) || positionOfPage(page) > size) {
            // A text of 4000 characters counts 3 pages, but page 3 would start at 4001, hence the
            // second test. The page count is tested first, so a huge number never reaches the
            // multiplication in positionOfPage.
            moveTo(size);
            say(kEndOfTextMessage);
        } else {
            moveTo(positionOfPage(page));
            sayPosition();
        }
    }

    DocumentText& m_document;
    // The constructor works out this path, then the marks from it, then their text. Members are
    // initialised in the order of declaration, so these three must stay in this order.
    const std::u16string m_marksPath;
    DocumentMarks m_marks;
    const std::string m_loadedMarks;
    int64_t m_position = 1;
    int64_t m_saved = 1;
    bool m_menuOpen = false;
};

}  // namespace

int runDocumentReader() {
    // Declared before the reader that refers to it, and alive until run has returned.
    DocumentText document;
    std::u16string path;
    if (!chooseDocument(document, path))
        return 0;
    DocumentReader(document, path).run();
    return 0;
}

}  // namespace shell
