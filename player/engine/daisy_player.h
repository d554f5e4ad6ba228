// The player of a DAISY 2.02 book (kind 0): the NCC, the SMIL documents its items link into and
// the text documents their texts point to; clips played through the engine, text read aloud.
// The documents are player/documents'; threads and commands are the playing thread's.
#pragma once

#include <atomic>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "Ulmet.h"
#include "player/engine/body_text_offsets.h"
#include "player/engine/book_player.h"
#include "player/engine/text_units.h"

class NccDocument;
class XhtmlDocument;
class XhtmlTextElement;
class XmlElementBase;
class SmilDocument;
class SmilText;
class SmilAudio;

namespace faroven {

// Codes of the DAISY player's failures, beside the base's.
enum DaisyEventCode : int32_t {
    kEventNccNotOpened = 101,
    kEventNoSmilFile = 102,
    kEventTextNotOpened = 103,
    kEventTextFragment = 104,
    kEventSmilNotOpened = 105,
    kEventNoSmilElement = 106,
    kEventNameNotListed = 110,
};

class DaisyPlayer : public BookPlayer {
public:
    static constexpr uint32_t kCharsPerHeading = 20000;
    static constexpr uint32_t kCharsPerPage = 2000;
    static constexpr uint32_t kPhraseChars = 100;
    static constexpr int32_t kPageRewindMs = 30000;  // a page in a book without pages
    static constexpr int32_t kPlayOnGapMs = 50;      // the next clip of a file plays on within it

    // folder: the book's folder; nccName: the NCC's file name in it.
    DaisyPlayer(const char16_t* folder, const char16_t* nccName, const char16_t* bookmarkFileName);
    ~DaisyPlayer() override;

    void closeBookData() override;
    int32_t getCharAhead(char16_t& out, uint32_t ahead) override;
    int32_t getCharAt(char16_t& out, uint32_t index) override;
    int32_t isAudioPlayingMode() override;
    int32_t toggleAudioPlayingMode() override;
    int32_t pause() override;
    int32_t createDataFolder(const char16_t* name) override;
    void storeLastBookPath() override;
    bool isBookLoaded() override { return m_ncc != nullptr; }
    bool isAtEndOfBook() override;
    int32_t openBook(const char16_t* recordingsName) override;
    int32_t playFromCurrentPosition() override;

    int32_t getHeadingDepth() override;
    int32_t getCurrentHeadingLevel() override;
    int32_t getCurrentHeadingNum() override;
    int32_t getHeadingsCount() override;
    int32_t getCurrentPageNum() override;
    int32_t getPagesCount() override;
    int32_t getCurrentPhraseNum() override;
    int32_t getPhrasesCount() override;
    int32_t getDefaultNavigationMode() override { return 0; }
    bool isNavigationModeAvailable(int32_t mode) override;

    int32_t moveToBegin(bool play) override;
    int32_t moveToEnd() override;
    int32_t prevHeading(int32_t level) override;
    int32_t nextHeading(int32_t level) override;
    int32_t currentHeading() override;
    int32_t firstHeading() override;
    int32_t lastHeading() override;
    int32_t headingByNum(int32_t number) override;
    int32_t prevPage() override;
    int32_t nextPage() override;
    int32_t pageByNum(int32_t number) override;
    int32_t prevParagraph() override;
    int32_t nextParagraph() override;
    int32_t prevFifthParagraph() override;
    int32_t nextFifthParagraph() override;
    int32_t prevSentence() override;
    int32_t nextSentence() override;
    int32_t prevFifthSentence() override;
    int32_t nextFifthSentence() override;
    int32_t prevWord() override;
    int32_t nextWord() override;
    int32_t prevCharacter() override;
    int32_t nextCharacter() override;
    int32_t rewindBackward(int32_t audioStep, int32_t textStep) override;
    int32_t rewindForward(int32_t audioStep, int32_t textStep) override;
    int32_t moveToTimePosition(int32_t ms) override;
    int32_t playCurrentPhrase() override;

    int32_t getTotalTime() override;
    int32_t getCurrentTime() override;
    int32_t getTimeOfPosition(const BookmarkPosition* position, int32_t* ms) override;
    int32_t findTextBackward(const char16_t* text, bool ignoreCase) override;
    int32_t findTextForward(const char16_t* text, bool ignoreCase) override;
    int32_t normalizePosition(BookmarkPosition* position) override;
    int32_t getCurrentItemIndex() override;
    void setCurrentItemIndex(int32_t valueMs) override;
    int32_t updateCurrentPosition() override;
    int32_t getCurrentPosition(BookmarkPosition* position) override;
    int32_t moveToPosition(const BookmarkPosition* position) override;
    int32_t revertPendingPosition() override;

    // What a test or a tool looks at: the cursors, and the book has audio at all.
    XhtmlTextElement* currentItem() const { return m_currentItem; }
    SmilText* currentText() const { return m_currentText; }
    SmilAudio* currentAudio() const { return m_currentAudio; }
    SmilDocument* currentSmil() const { return m_currentSmil; }
    NccDocument* ncc() const { return m_ncc; }
    bool hasAudio() const { return m_hasAudio; }

private:
    // ---- Resolving (daisy_player.cpp)
    int32_t resolveItem(XhtmlTextElement* item);
    SmilDocument* smilDocumentOf(const char16_t* smilFile);
    int32_t resolveTarget(SmilText* text, XhtmlDocument** holder);
    // The document and element a text names, without touching the cursors (cached on the text).
    int32_t findTarget(SmilText* text, XhtmlDocument** holder, XmlElementBase** target);
    void takeText(XhtmlDocument* document);
    void selectAudio(SmilAudio* audio);
    void clearElements();
    int32_t smilFileIndex(const char16_t* name) const;
    std::u16string documentFolder() const;

    // ---- Clips (daisy_player_clips.cpp)
    // The clip's file from startMs (negative: the clip's begin). A file the engine refuses is
    // reported (109) the first time only; later it stops playing quietly (9). A missing file
    // whose par has text has that text read in its place (10 the first time, else 0).
    int32_t playClip(SmilAudio* audio, int32_t startMs);
    // The par of `audio` read from its text: false when it has none to read.
    bool startClipText(SmilAudio* audio);
    // No par is read in place of its clip any more; what the voice still says of it is stopped.
    void endClipText();
    // One step of reading a par in place of its clip: the next chunk, or when the par has been
    // read the clip after it (and after any other clip of the same text).
    int32_t readClipText();
    int32_t stepClipForward();
    int32_t stepClipBackward();
    XhtmlTextElement* itemOfOtherFile(XhtmlTextElement* item, bool forward) const;
    int32_t playOn();
    int32_t clipSteps(int32_t count);
    int32_t audioRewindBackward(int32_t stepMs);
    int32_t audioRewindForward(int32_t stepMs);
    int32_t playTimeInBook(int64_t ms);
    int32_t audioEnd();
    int32_t selectClipAt(int32_t timelineMs);
    int32_t enginePositionInClip();
    void takeCachedPosition();

    // ---- Text mode and positions (daisy_player_positions.cpp)
    int32_t findInAudio(const std::u16string& text);
    int32_t playItem(XhtmlTextElement* item, int32_t result);
    int32_t headingBefore(XhtmlTextElement* item, int32_t level);

    // ---- Text mode over the NCC's items (daisy_player_text.cpp)
    struct TextPlace {
        XhtmlTextElement* item;
        int32_t start;  // the item's text in the text read, -1 when it is elsewhere
    };
    struct ParInText {
        XhtmlTextElement* item = nullptr;  // the NCC item read there
        SmilDocument* smil = nullptr;
        SmilText* text = nullptr;
    };
    bool indexTextPlaces();  // false: no item lands in the text read
    bool textFollowsNcc();
    int32_t textStartOf(SmilText* text);
    int32_t placeAtChar(uint32_t index) const;  // the item read, -1 when none lands
    int32_t currentPlace() { return placeAtChar(uint32_t(getCurrentCharIndex())); }
    int32_t landOnPlace(int32_t place, int32_t result);
    int32_t textEnd();
    int32_t textNextItem(bool heading, int32_t level);
    int32_t textPrevItem(bool heading, int32_t level);
    int32_t textCurrentHeading();
    int32_t textItemByNum(bool heading, int32_t number);
    XhtmlTextElement* textItemAtOrBefore(bool heading);
    bool bookHasTime() const;
    int32_t charsTime(int64_t chars) const;
    ParInText parAtChar(uint32_t index);
    ParInText parAtTime(int64_t ms);
    SmilText* textAtTimeLine(SmilDocument* document, int64_t ms);
    int32_t timeOfPar(const ParInText& par);
    int32_t textTimePosition(int32_t ms);
    int32_t textCurrentTime();
    bool textPosition(BookmarkPosition* position);
    int32_t smilFileAtChar(uint32_t index) const;

    FileEntries m_nccFiles{};    // the NCC's name; the SMIL documents' text files
    FileEntries m_audioFiles{};  // the SMIL documents' audio files
    FileEntries m_smilFiles{};   // the NCC's SMIL files, in NCC order
    NccDocument* m_ncc = nullptr;
    XhtmlDocument* m_lastTextDocument = nullptr;  // the text chain starts at the NCC
    SmilDocument* m_firstSmil = nullptr;
    SmilDocument* m_lastSmil = nullptr;
    SmilDocument* m_currentSmil = nullptr;
    XhtmlTextElement* m_currentItem = nullptr;
    XmlElementBase* m_currentTarget = nullptr;
    SmilText* m_currentText = nullptr;
    SmilAudio* m_currentAudio = nullptr;
    XhtmlDocument* m_textDocument = nullptr;  // holds m_text
    std::u16string m_text;                    // an owned copy: searches reuse the document's
    std::atomic<bool> m_atEnd{false};         // audio: past the last clip
    std::set<std::u16string> m_refusedClipFiles;
    // A par read from its text in audio mode, because its clip's file is missing.
    struct ClipText {
        SmilText* text = nullptr;  // null: none is read
        std::u16string words;
        uint32_t offset = 0;      // where the next chunk starts
        uint32_t chunkStart = 0;  // the chunk the voice was given last
    } m_clipText;
    bool m_hasAudio = true;  // false: a text-only book, always in text mode
    // Text mode: where the NCC's items land in the text read (m_textDocument's body).
    BodyTextOffsets m_offsets;
    std::vector<TextPlace> m_textPlaces;  // NCC order
    std::vector<int32_t> m_placeOrder;    // the places that land, by start then NCC order
    bool m_placesIndexed = false;
    int32_t m_landedPlace = -1;  // the item a move landed on, while the reader stays there
    int32_t m_landedChar = -1;
    // The engine's position news (engine thread), and the running clip's place as the engine
    // thread's position update reads it (written by the playing thread).
    std::atomic<int32_t> m_enginePosition{-1};
    std::atomic<int32_t> m_clipFileIndex{-1};
    std::atomic<int32_t> m_clipOffset{0};
    std::atomic<int32_t> m_clipBegin{0};
    // The cached position the engine thread keeps; the playing thread copies it into the
    // base's current position, which only that thread touches.
    std::atomic<int32_t> m_cachedFileIndex{-1};
    std::atomic<int32_t> m_cachedTime{-1};
};

}  // namespace faroven
