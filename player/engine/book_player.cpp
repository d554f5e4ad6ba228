// The player base's own slots: folders, characters and moves by count, pause and resume, the
// data folder, position order, clips, and reading a unit aloud chunk by chunk.
// The bookmark side is book_player_bookmarks.cpp; the kinds' slots are their own files.
#include "player/engine/book_player.h"

#include <algorithm>
#include <cstdint>

#include "VStrings"
#include "platform/storage/file_search.h"
#include "platform/storage/files.h"
#include "player/engine/book_host.h"
#include "player/engine/player_settings.h"

namespace faroven {

namespace {

constexpr char16_t kDiscRoot[] = u"\\USB CD\\";
constexpr char16_t kFlashDisk[] = u"\\FlashDisk\\";

bool exists(const std::u16string& path) {
    return platform::fileAttributes(path.c_str()) != platform::kInvalidAttributes;
}

// The subtraction is done in 64 bits and clamped, so the sign survives for indexes far apart:
// 2000000000 against -2000000000 gives 4000000000, returned as 2147483647, where plain truncation
// would turn it negative and reverse the order.
int32_t clampDifference(int64_t difference) {
    return static_cast<int32_t>(std::clamp<int64_t>(difference, INT32_MIN, INT32_MAX));
}

}  // namespace

// Works from the wanted folder upwards: trailing backslashes go first, then the part before the
// last backslash is made by the same call before the folder itself. An empty path counts as
// present, and a cut at 0 ends the climb at the root.
bool BookPlayer::makeFolder(std::u16string path) {
    while (!path.empty() && path.back() == u'\\')
        path.pop_back();
    if (path.empty() || exists(path))
        return true;
    const std::size_t cut = path.rfind(u'\\');
    if (cut != std::u16string::npos && cut > 0 && !makeFolder(path.substr(0, cut)))
        return false;
    // The second look covers a folder that appeared between the first check and the creation: a
    // refused creation still succeeds when the path is there.
    return platform::createDirectory(path.c_str()) || exists(path);
}

std::u16string BookPlayer::joinPath(const std::u16string& folder, const std::u16string& name) {
    if (folder.empty())
        return name;
    if (folder.back() == u'\\')
        return folder + name;
    return folder + u'\\' + name;
}

BookEngineHooks& bookEngineHooks() {
    static BookEngineHooks hooks;
    return hooks;
}

BookPlayer::BookPlayer(BookKind kind, const char16_t* folder, const char16_t* documentName,
                       const char16_t* bookmarkFileName)
    : m_bookKind(kind) {
    if (folder && *folder) {
        m_bookFolder = m_storageFolder = folder;
        // A disc's data lives on the flash disk, in a folder named after the disc's first entry.
        if (compareNoCase(folder, kDiscRoot) == 0) {
            platform::FileSearch search;
            platform::FindData first;
            const std::u16string pattern = std::u16string(kDiscRoot) + u"*.*";
            // The name is the entry's name followed by its size, so an entry BOOK of 1234 bytes
            // gives \FlashDisk\BOOK1234\. When the disc lists nothing, the storage folder stays
            // the disc's own root.
            if (search.start(pattern.c_str(), first))
                m_storageFolder = kFlashDisk + first.name +
                                  numberToTcs(static_cast<uint32_t>(first.size)) + u"\\";
        }
    } else {
        // The storage folder stays empty here, so joinPath later yields bare names.
        m_bookFolder = u".\\";
    }
    if (documentName)
        m_documentName = documentName;
    if (bookmarkFileName)
        m_bookmarkFileName = bookmarkFileName;
    m_dataFolder = m_storageFolder;
    m_currentPosition.charIndex = 0;
}

BookPlayer::~BookPlayer() = default;

uint32_t BookPlayer::getTextLength() {
    return m_textLength;
}

int32_t BookPlayer::getCharAhead(char16_t& out, uint32_t ahead) {
    return kEventNotOffered;
}

bool BookPlayer::isValidCharIndex(uint32_t index) {
    return index < getTextLength();
}

bool BookPlayer::canMoveForward(uint32_t count) {
    // Widened to 64 bits, so a huge count cannot wrap round to a small index. The target must be a
    // real character: in a text of 10, from index 8, a count of 1 passes and 2 does not.
    return uint64_t(uint32_t(getCurrentCharIndex())) + count < getTextLength();
}

void BookPlayer::moveToTextEnd() {
    setCurrentCharIndex(static_cast<int32_t>(getTextLength()));
}

void BookPlayer::moveForward(uint32_t count) {
    const uint64_t moved = uint64_t(uint32_t(getCurrentCharIndex())) + count;
    // The furthest place is the text length itself, one past the last character.
    setCurrentCharIndex(static_cast<int32_t>(std::min<uint64_t>(moved, getTextLength())));
}

void BookPlayer::moveBackward(uint32_t count) {
    const int32_t index = getCurrentCharIndex();
    setCurrentCharIndex(uint32_t(index) <= count ? 0 : static_cast<int32_t>(index - count));
}

int32_t BookPlayer::getCharAt(char16_t& out, uint32_t index) {
    return kEventNotOffered;
}

int32_t BookPlayer::isAudioPlayingMode() {
    return playerSettings().audioPlayingMode;
}

int32_t BookPlayer::toggleAudioPlayingMode() {
    return playerSettings().toggleAudioPlayingMode();
}

int32_t BookPlayer::pause() {
    if (isAudioPlayingMode()) {
        if (bookEngineHooks().pause)
            bookEngineHooks().pause();
        return kEventDone;
    }
    m_unitOffset = 0;
    m_unitLength = 0;
    // Cancelled before the stop, so a finish the stop brings about carries a void token, and a
    // chunk just being handed over sees itself cancelled. The current index still stands at the
    // start of the interrupted chunk, so resuming reads that chunk again.
    chunkSpeechGate().cancel();
    hostStopReadingSpeech();
    return kEventDone;
}

int32_t BookPlayer::resume() {
    if (isAudioPlayingMode()) {
        if (bookEngineHooks().resume)
            bookEngineHooks().resume();
        return kEventDone;
    }
    m_unitOffset = 0;
    // Nothing is spoken here; the unit is only opened without end, and the next readNextTextChunk
    // speaks from the current character.
    m_unitLength = kReadOn;
    return kEventDone;
}

int32_t BookPlayer::createDataFolder(const char16_t* name) {
    std::u16string path = joinPath(m_storageFolder, name ? name : u"");
    // A disc's storage folder on the flash disk does not exist before its first book.
    if (!makeFolder(path))
        return 0;
    m_dataFolder = path;
    if (!m_documentName.empty()) {
        const std::u16string own = joinPath(path, u"[" + m_documentName + u"]");
        // The document's own folder is optional: if it cannot be made, the data stays in the
        // folder above and the call still succeeds.
        if (exists(own) || platform::createDirectory(own.c_str()))
            m_dataFolder = own;
    }
    if (m_dataFolder.empty() || m_dataFolder.back() != u'\\')
        m_dataFolder += u'\\';
    return 1;
}

int32_t BookPlayer::playCurrentPhrase() {
    return kEventDone;
}

int32_t BookPlayer::findTextBackward(const char16_t* text, bool ignoreCase) {
    return kEventTextNotFound;
}

int32_t BookPlayer::findTextForward(const char16_t* text, bool ignoreCase) {
    return kEventTextNotFound;
}

int32_t BookPlayer::normalizePosition(BookmarkPosition* position) {
    return 0;
}

// The sign gives the order; 0 means equal or not comparable. Differing files decide first, once
// both positions normalize. Then item indexes decide alone when both are set, and characters count
// only when an item index is negative.
int32_t BookPlayer::comparePositions(BookmarkPosition* a, BookmarkPosition* b) {
    if (!a || !b)
        return 0;
    if (normalizePosition(a) && normalizePosition(b) && a->fileIndex != b->fileIndex)
        return clampDifference(int64_t{a->fileIndex} - b->fileIndex);
    if (a->itemIndex >= 0 && b->itemIndex >= 0)
        return clampDifference(int64_t{a->itemIndex} - b->itemIndex);
    if (a->charIndex >= 0 && b->charIndex >= 0)
        return clampDifference(int64_t{a->charIndex} - b->charIndex);
    return 0;
}

int32_t BookPlayer::getCurrentItemIndex() {
    return m_pendingItemIndex >= 0 ? m_pendingItemIndex : m_currentPosition.itemIndex;
}

void BookPlayer::setCurrentItemIndex(int32_t value) {
    m_currentPosition.itemIndex = value;
}

int32_t BookPlayer::getCurrentCharIndex() {
    if (m_pendingCharIndex >= 0)
        return m_pendingCharIndex;
    // A negative index reads as 0, which lets the moves above cast the result to unsigned.
    return m_currentPosition.charIndex > 0 ? m_currentPosition.charIndex : 0;
}

void BookPlayer::setCurrentCharIndex(int32_t value) {
    m_currentPosition.charIndex = value;
}

int32_t BookPlayer::playClipAt(const char16_t* file, int32_t ms) {
    if (!file || !*file)
        return kEventPlayFailed;
    // Clips come from the book folder, not the storage folder: a disc's clips stay on the disc.
    const std::u16string path = joinPath(m_bookFolder, file);
    const auto& play = bookEngineHooks().playClip;
    return play ? play(path.c_str(), ms < 0 ? 0 : ms) : kEventPlayFailed;
}

bool BookPlayer::isChunkPending() const {
    return chunkSpeechGate().isPending();
}

int32_t BookPlayer::readNextTextChunk() {
    int32_t result = kEventNoChunk;
    if (m_unitOffset < m_unitLength) {
        // Reading on, the place follows what has been spoken.
        if (m_unitLength == kReadOn && m_unitOffset > 0) {
            // After a chunk of 40 characters from index 100, the next call moves to 140 and starts
            // again from offset 0. A limited unit keeps its start and lets the offset grow
            // instead.
            moveForward(m_unitOffset);
            m_unitOffset = 0;
        }
        result = speakNextChunk();
        if (result == kEventDone)
            return kEventDone;
    }
    m_unitLength = 0;
    m_unitOffset = 0;
    // A text that can no longer be read is a failure to report, not the end of a unit.
    if (result >= kEventOpenFailed && result != kEventNoChunk)
        return result;
    // The end of the book (2) and nothing left (107) both come out as 9.
    return kEventUnitFinished;
}

int32_t BookPlayer::speakNextChunk() {
    if (m_unitLength == 0 || m_unitOffset >= m_unitLength)
        return kEventNoChunk;
    if (isAtEndOfBook())
        return kEventEndReached;
    if (m_unitLength == 1) {
        char16_t c = 0;
        if (int32_t error = getCharAhead(c, m_unitOffset); error != 0)
            return error;
        // A single character gets no token, so no chunk becomes pending; the next call finds
        // offset 1 of 1 and ends the unit.
        hostSpeakChar(c);
        ++m_unitOffset;
        return kEventDone;
    }
    const uint32_t base = static_cast<uint32_t>(getCurrentCharIndex());
    // Guards against an index past the text, and caps reading on: at 480 of 500 characters, 20 are
    // available.
    const uint32_t left = getTextLength() > base ? getTextLength() - base : 0;
    const TextCharReader read = [this](uint32_t index, char16_t& out) {
        return getCharAt(out, index);
    };
    return speakChunkOf(read, base, std::min(m_unitLength, left), m_unitOffset);
}

int32_t BookPlayer::speakChunkOf(const TextCharReader& read, uint32_t base, uint32_t available,
                                 uint32_t& offset) {
    const int32_t level = hostPunctuationLevel();
    if (int32_t error = buildTextChunk(read, base, offset, available, level, m_unitText);
        error != 0)
        return error;
    // An offset that did not move means nothing is left; without this check the caller would be
    // told of progress again and again.
    if (m_unitText.nextOffset == offset)
        return kEventNoChunk;
    offset = m_unitText.nextOffset;
    if (m_unitText.length > 0) {
        // The token must exist before the text is handed over, since hostSpeakText drops a chunk
        // whose token is not current and the finish may arrive before it returns. A stretch with
        // nothing to speak takes no token, yet its offset has moved on.
        void* token = chunkSpeechGate().beginChunk();
        hostSpeakText(m_unitText.text, &ChunkSpeechGate::onSpeechDone, token);
    }
    return kEventDone;
}

}  // namespace faroven
