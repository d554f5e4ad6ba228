// The DAISY player's opening and closing, its data folder, resolving an NCC item to its SMIL
// text and clip and a text to its XHTML target, the characters and the structure counters.
// Clips and audio moves are daisy_player_clips.cpp's, text mode and positions their own files.
#include "player/engine/daisy_player.h"

#include "UlmetBinding.h"
#include "VStrings"
#include "platform/storage/files.h"
#include "player/documents/smil_document.h"
#include "player/documents/smil_elements.h"
#include "player/documents/smil_navigation.h"
#include "player/documents/xhtml_document.h"
#include "player/engine/book_host.h"
#include "player/engine/player_settings.h"

namespace faroven {

namespace {

void logFailure(const char* what, const char16_t* name) {
    if (g_ulmet.ul_log0_printf)
        g_ulmet.ul_log0_printf("DAISY book: %s %s\n", what,
                               name ? utf16ToUtf8(name).c_str() : "(none)");
}

}  // namespace

DaisyPlayer::DaisyPlayer(const char16_t* folder, const char16_t* nccName,
                         const char16_t* bookmarkFileName)
    : BookPlayer(BookKind::Daisy, folder, nccName, bookmarkFileName) {
    if (g_ulmet.ul_resetFileEntries) {
        g_ulmet.ul_resetFileEntries(&m_nccFiles);
        g_ulmet.ul_resetFileEntries(&m_audioFiles);
        g_ulmet.ul_resetFileEntries(&m_smilFiles);
    }
}

DaisyPlayer::~DaisyPlayer() {
    DaisyPlayer::closeBookData();
}

void DaisyPlayer::closeBookData() {
    for (SmilDocument* document = m_firstSmil; document;) {
        SmilDocument* next = getNextSmilDoc(document);
        deleteSmilDocument(document);
        document = next;
    }
    for (XhtmlDocument* document = m_ncc; document;) {
        XhtmlDocument* next = getNextDocument(document);
        deleteNccDocument(document);
        document = next;
    }
    // The documents point into the lists: the lists go last.
    if (g_ulmet.ul_freeFileEntries) {
        g_ulmet.ul_freeFileEntries(&m_nccFiles);
        g_ulmet.ul_freeFileEntries(&m_audioFiles);
        g_ulmet.ul_freeFileEntries(&m_smilFiles);
    }
    m_ncc = nullptr;
    m_lastTextDocument = m_textDocument = nullptr;
    m_firstSmil = m_lastSmil = nullptr;
    m_currentItem = nullptr;
    clearElements();
    m_text.clear();
    m_textLength = 0;
    m_offsets.clear();
    m_textPlaces.clear();
    m_placeOrder.clear();
    m_placesIndexed = false;
    m_landedPlace = m_landedChar = -1;
    m_currentPosition.charIndex = 0;
    m_unitLength = m_unitOffset = 0;
}

std::u16string DaisyPlayer::documentFolder() const {
    std::u16string folder = m_bookFolder;
    while (folder.size() > 1 && folder.back() == u'\\')
        folder.pop_back();
    return folder;
}

int32_t DaisyPlayer::createDataFolder(const char16_t* name) {
    // The storage folder, not the book's: a disc's data lives on the flash disk, and the folders
    // above it may not exist before the first book.
    std::u16string path = joinPath(m_storageFolder, name ? name : u"");
    while (path.size() > 1 && path.back() == u'\\')
        path.pop_back();
    if (!makeFolder(path))
        return 0;
    m_dataFolder = path + u'\\';
    return 1;
}

void DaisyPlayer::storeLastBookPath() {
    std::u16string path = m_bookFolder;
    if (!path.empty() && path.back() != u'\\')
        path += u'\\';
    playerSettings().setLastDaisyBook((path + m_documentName).c_str());
}

int32_t DaisyPlayer::isAudioPlayingMode() {
    return m_hasAudio ? BookPlayer::isAudioPlayingMode() : 0;
}

int32_t DaisyPlayer::toggleAudioPlayingMode() {
    if (!m_hasAudio)
        return 0;
    // The mode left falls silent: its clip, or its reading voice. Text mode starts at the text
    // of the par heard (the caller's time move finds the same par); audio mode is placed by
    // the caller's time move, which text mode takes from the par read.
    pause();
    endClipText();
    SmilText* heard = m_atEnd ? nullptr : m_currentText;
    const bool wasAtEnd = m_atEnd;
    const int32_t mode = BookPlayer::toggleAudioPlayingMode();
    if (mode == 0 && indexTextPlaces()) {
        const int32_t start = heard ? textStartOf(heard) : -1;
        if (wasAtEnd) {
            textEnd();
        } else if (start >= 0) {
            // Placed, not read yet: the caller's time move (the same par) starts the reading.
            moveToChar(uint32_t(start));
            m_unitLength = 0;
        }
    }
    return mode;
}

int32_t DaisyPlayer::pause() {
    // A par read in place of its missing clip falls silent too; it is heard again from the chunk
    // it stopped in.
    if (m_clipText.text) {
        m_clipText.offset = m_clipText.chunkStart;
        chunkSpeechGate().cancel();
        hostStopReadingSpeech();
    }
    return BookPlayer::pause();
}

bool DaisyPlayer::isAtEndOfBook() {
    if (!isAudioPlayingMode())
        return uint32_t(getCurrentCharIndex()) >= getTextLength();
    return m_atEnd;
}

int32_t DaisyPlayer::getCharAhead(char16_t& out, uint32_t ahead) {
    return getCharAt(out, uint32_t(getCurrentCharIndex()) + ahead);
}

int32_t DaisyPlayer::getCharAt(char16_t& out, uint32_t index) {
    if (!isValidCharIndex(index) || index >= m_text.size())
        return kEventNotOffered;
    out = m_text[index] ? m_text[index] : u' ';
    return kEventDone;
}

void DaisyPlayer::takeText(XhtmlDocument* document) {
    // Gathered into m_text itself: a large content document's text is touched and held once.
    gatherXhtmlBodyText(document, m_text);
    m_textLength = static_cast<uint32_t>(m_text.size());
    m_textDocument = document;
}

int32_t DaisyPlayer::openBook(const char16_t* recordingsName) {
    if (m_bookFolder.empty() || m_documentName.empty() || !loadBookmarkSet(recordingsName))
        return kEventOpenFailed;
    const char16_t* name = g_ulmet.ul_addFileEntry
                               ? g_ulmet.ul_addFileEntry(&m_nccFiles, m_documentName.c_str())
                               : nullptr;
    if (!name)
        return kEventNameNotListed;
    m_ncc = openNccDocument(documentFolder().c_str(), name, &m_smilFiles);
    if (!m_ncc) {
        logFailure("NCC does not open:", name);
        return kEventNccNotOpened;
    }
    takeText(m_ncc);
    m_currentPosition.charIndex = 0;
    m_unitLength = m_unitOffset = 0;
    m_lastTextDocument = m_ncc;
    if (!hasNccSmilFiles(m_ncc)) {
        logFailure("NCC names no SMIL file:", name);
        return kEventNoSmilFile;
    }
    // A book whose first item has text and no audio is read as text only, in either mode.
    m_hasAudio = true;
    int32_t result = resolveItem(getFirstNccItem(m_ncc));
    if ((result == kEventNoSmilElement || result == kEventDone) && m_currentText &&
        !m_currentAudio) {
        m_hasAudio = false;
        result = kEventDone;
    }
    if (result != kEventDone)
        return result;
    XhtmlDocument* holder = nullptr;
    if (m_currentText) {
        result = resolveTarget(m_currentText, &holder);
        if (result != kEventDone)
            return result;
        takeText(holder);
    }
    if (!isAudioPlayingMode())
        indexTextPlaces();
    return kEventDone;
}

// ---- Resolving

void DaisyPlayer::clearElements() {
    endClipText();
    m_currentText = nullptr;
    m_currentAudio = nullptr;
    m_currentTarget = nullptr;
    m_clipFileIndex = -1;
}

int32_t DaisyPlayer::smilFileIndex(const char16_t* name) const {
    for (uint32_t i = 0; name && i < m_smilFiles.count; ++i) {
        if (m_smilFiles.names[i] == name)
            return static_cast<int32_t>(i);
    }
    return -1;
}

SmilDocument* DaisyPlayer::smilDocumentOf(const char16_t* smilFile) {
    for (SmilDocument* document = m_firstSmil; document; document = getNextSmilDoc(document)) {
        if (getSmilDocNumber(document) == smilFile)
            return document;
    }
    SmilDocument* document =
        openSmilDocument(documentFolder().c_str(), smilFile, &m_nccFiles, &m_audioFiles);
    if (!document) {
        logFailure("SMIL document does not open:", smilFile);
        return nullptr;
    }
    if (m_lastSmil)
        setNextSmilDoc(m_lastSmil, document);
    else
        m_firstSmil = document;
    m_lastSmil = document;
    linkNccItems(m_ncc, document);
    return document;
}

int32_t DaisyPlayer::resolveItem(XhtmlTextElement* item) {
    const char16_t* smilFile = getNccItemSmilFile(item);
    if (!smilFile)
        return kEventNoSmilFile;
    clearElements();
    SmilDocument* document = smilDocumentOf(smilFile);
    if (!document)
        return kEventSmilNotOpened;
    m_currentItem = item;
    m_currentSmil = document;
    m_atEnd = false;
    auto* text = static_cast<SmilText*>(getNccItemSmilTarget(item));
    if (!getNccItemFragment(item) || !text) {
        logFailure("no SMIL text for the fragment of", smilFile);
        return kEventNoSmilElement;
    }
    m_currentText = text;
    if (SmilAudio* audio = getTextElementAudio(text)) {
        selectAudio(audio);
    } else if (isAudioPlayingMode()) {
        return kEventNoSmilElement;
    }
    if (auto* own = static_cast<XhtmlTextElement*>(getTextElementNccItem(m_currentText)))
        m_currentItem = own;
    return kEventDone;
}

void DaisyPlayer::selectAudio(SmilAudio* audio) {
    m_currentAudio = audio;
    if (SmilText* own = getAudioTextElement(audio)) {
        m_currentText = own;
        if (auto* item = static_cast<XhtmlTextElement*>(getTextElementNccItem(own)))
            m_currentItem = item;
    }
    m_currentTarget = nullptr;
    m_clipOffset = getSmilAudioOffset2(audio);
    m_clipBegin = getSmilClipBegin(audio);
    m_clipFileIndex = smilFileIndex(getSmilDocNumber(m_currentSmil));
}

int32_t DaisyPlayer::resolveTarget(SmilText* text, XhtmlDocument** holder) {
    XmlElementBase* target = nullptr;
    const int32_t result = findTarget(text, holder, &target);
    if (result == kEventDone)
        m_currentTarget = target;
    return result;
}

int32_t DaisyPlayer::findTarget(SmilText* text, XhtmlDocument** holder, XmlElementBase** target) {
    const char16_t* file = getSmilTextSrcFile(text);
    if (!file)
        return kEventNoSmilElement;
    XhtmlDocument* document = m_ncc;
    while (document && getDocumentName(document) != file)
        document = getNextDocument(document);
    if (!document) {
        document = openXhtmlDocument(documentFolder().c_str(), file);
        if (!document) {
            logFailure("text document does not open:", file);
            return kEventTextNotOpened;
        }
        setNextDocument(m_lastTextDocument, document);
        m_lastTextDocument = document;
    }
    if (holder)
        *holder = document;
    if (void* cached = getSmilAudioOffset(text)) {
        *target = static_cast<XmlElementBase*>(cached);
        return kEventDone;
    }
    const char16_t* fragment = getSmilTextSrcFragment(text);
    XmlElementBase* found = fragment ? getXhtmlElementById(document, fragment) : nullptr;
    if (!found) {
        logFailure("text fragment not found in", file);
        return kEventTextFragment;
    }
    setSmilAudioOffset(text, found);
    *target = found;
    return kEventDone;
}

// ---- Counters

// Text mode counts the NCC's headings and pages too, unless none of its items lands in the
// text read: then the text is counted in even slices.
bool DaisyPlayer::textFollowsNcc() {
    return !isAudioPlayingMode() && indexTextPlaces();
}

int32_t DaisyPlayer::getHeadingDepth() {
    return isAudioPlayingMode() || textFollowsNcc() ? getNccHeadingDepth(m_ncc) : 1;
}

namespace {

XhtmlTextElement* headingAtOrBefore(XhtmlTextElement* item) {
    while (item && !isNccHeading(item))
        item = getPrevNccItem(item);
    return item;
}

XhtmlTextElement* pageAtOrBefore(XhtmlTextElement* item) {
    while (item && !isNccPage(item))
        item = getPrevNccItem(item);
    return item;
}

}  // namespace

int32_t DaisyPlayer::getCurrentHeadingLevel() {
    if (textFollowsNcc())
        return getNccHeadingLevel(textItemAtOrBefore(true));
    if (!isAudioPlayingMode())
        return 1;
    return getNccHeadingLevel(headingAtOrBefore(m_currentItem));
}

int32_t DaisyPlayer::getCurrentHeadingNum() {
    if (textFollowsNcc())
        return getNccItemNumber(textItemAtOrBefore(true));
    if (!isAudioPlayingMode())
        return getCurrentCharIndex() / int32_t(kCharsPerHeading) + 1;
    return getNccItemNumber(headingAtOrBefore(m_currentItem));
}

int32_t DaisyPlayer::getHeadingsCount() {
    if (isAudioPlayingMode() || textFollowsNcc())
        return getNccHeadingCount(m_ncc);
    return int32_t(getTextLength() / kCharsPerHeading + 1);
}

int32_t DaisyPlayer::getCurrentPageNum() {
    if (textFollowsNcc())
        return getNccItemNumber(textItemAtOrBefore(false));
    if (!isAudioPlayingMode())
        return getCurrentCharIndex() / int32_t(kCharsPerPage) + 1;
    return getNccItemNumber(pageAtOrBefore(m_currentItem));
}

int32_t DaisyPlayer::getPagesCount() {
    if (isAudioPlayingMode() || textFollowsNcc())
        return getNccPageCount(m_ncc);
    return int32_t(getTextLength() / kCharsPerPage + 1);
}

int32_t DaisyPlayer::getCurrentPhraseNum() {
    return isAudioPlayingMode() ? int32_t(getSmilElementOrdinal2(m_currentAudio)) : 0;
}

int32_t DaisyPlayer::getPhrasesCount() {
    if (!isAudioPlayingMode() || !m_currentSmil)
        return 0;
    return getSmilAudioCount(m_currentSmil);
}

bool DaisyPlayer::isNavigationModeAvailable(int32_t mode) {
    switch (mode) {
        case 0:
            return getHeadingsCount() >= 1;
        case 2:
            // Only where the page count offers pages to go to; audio without page marks has none.
            return getPagesCount() >= 1;
        case 5:
        case 6:
        case 7:
            return true;
        case 3:
            return getPhrasesCount() >= 1;
        case 4:
            return getPhrasesCount() == 0;
        case 8:
            return isAudioPlayingMode() != 0;
        case 9:
            return isAudioPlayingMode() == 0;
        default:
            return false;
    }
}

int32_t DaisyPlayer::getTotalTime() {
    if (!bookHasTime())
        return charsTime(getTextLength());
    return getNccTotalTime(m_ncc);
}

}  // namespace faroven
