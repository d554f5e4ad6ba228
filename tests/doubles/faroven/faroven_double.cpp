// Test double of the talking-book library: the 139 exports with the real types, each logging
// its call; a small open/progressing state. Playing books is the real library's business.

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "Faroven.h"
#include "tests/doubles/doubles_log.h"

using doubles::logged;

namespace {

// Set from VONDREL_FAROVEN_DOUBLE at load: comma-separated "open", "progressing", "audio"
// (audio playing mode) and NAME=VALUE results of integer and handle exports.
std::atomic<bool> g_open{false};
std::atomic<bool> g_progressing{false};
std::atomic<bool> g_audio{false};
// NAME=VALUE entries of the list: what those integer exports answer (0 otherwise). Set once at
// load, read only afterwards.
// A function's own static: the load-time constructor below runs before namespace statics are
// made.
std::map<std::string, int32_t>& values() {
    static std::map<std::string, int32_t> map;
    return map;
}
// The one handle a handle export gives when the list sets it non-zero.
char g_handle;

int32_t valueOf(const char* name, int32_t fallback) {
    const auto found = values().find(name);
    return found == values().end() ? fallback : found->second;
}

template <typename T>
T* handleOf(const char* name) {
    return valueOf(name, 0) != 0 ? reinterpret_cast<T*>(&g_handle) : nullptr;
}

bool listHas(const std::string& list, const char* word) {
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        if (list.compare(start, end - start, word) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

__attribute__((constructor)) void readStartState() {
    const char* state = std::getenv("VONDREL_FAROVEN_DOUBLE");
    std::string list = state ? state : "";
    g_open = listHas(list, "open");
    g_progressing = listHas(list, "progressing");
    g_audio = listHas(list, "audio");
    std::size_t start = 0;
    while (start < list.size()) {
        std::size_t end = list.find(',', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string item = list.substr(start, end - start);
        const std::size_t equals = item.find('=');
        if (equals != std::string::npos)
            values()[item.substr(0, equals)] =
                static_cast<int32_t>(std::strtol(item.c_str() + equals + 1, nullptr, 10));
        start = end + 1;
    }
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int platform_attach(void) {
    return 1;
}

__attribute__((visibility("default"))) void platform_detach(void) {}

int32_t fv_initialize(FvBookEvent onBookEvent, FvBookPosition onBookPosition,
                      FvReadingQuery getReadingPunctuationLevel, FvReadingQuery isReadingSpeaking,
                      FvSpeakText speakTextForBook, FvSpeakChar speakCharForBook,
                      FvStopSpeech stopReadingSpeech, const char16_t* recordingsFolderName) {
    logged("Faroven", __func__, onBookEvent, onBookPosition, getReadingPunctuationLevel,
           isReadingSpeaking, speakTextForBook, speakCharForBook, stopReadingSpeech,
           recordingsFolderName);
    return 1;
}

int32_t fv_isOpen(void) {
    logged("Faroven", __func__);
    return g_open ? 1 : 0;
}

int32_t fv_isProgressing(void) {
    logged("Faroven", __func__);
    return g_progressing ? 1 : 0;
}

int32_t fv_closeDTBook(int32_t endThread, const char16_t* bookFolder) {
    logged("Faroven", __func__, endThread, bookFolder);
    g_open = false;
    g_progressing = false;
    return 0;
}

int32_t fv_pause(void) {
    logged("Faroven", __func__);
    g_progressing = false;
    return 0;
}

int32_t fv_resume(void) {
    logged("Faroven", __func__);
    if (g_open)
        g_progressing = true;
    return 0;
}

int32_t fv_pauseResume(void) {
    logged("Faroven", __func__);
    if (g_progressing)
        g_progressing = false;
    else if (g_open)
        g_progressing = true;
    return 0;
}

int32_t fv_isAudioPlayingMode(void) {
    logged("Faroven", __func__);
    return g_audio ? 1 : 0;
}

int32_t fv_isTextPlayingMode(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_changePlayingMode(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_isBookmarksAnnouncement(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_changeBookmarksAnnouncement(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getVolumeAdj(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_increaseVolumeAdj(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_decreaseVolumeAdj(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getSpeedAdj(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_increaseSpeedAdj(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_decreaseSpeedAdj(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getPitchAdj(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_increasePitchAdj(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_decreasePitchAdj(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getPunctuationLevel(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_changePunctuationLevel(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_isCapitalsAnnouncement(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_changeCapitalsAnnouncement(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getRewindStep(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_increaseRewindStep(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_decreaseRewindStep(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_isDTBFile(const char16_t* path) {
    logged("Faroven", __func__, path);
    return valueOf(__func__, 0);
}

int32_t fv_openDTBook(const char16_t* path) {
    logged("Faroven", __func__, path);
    const int32_t opened = valueOf(__func__, 0);
    if (opened != 0)
        g_open = true;
    return opened;
}

int32_t fv_openLastDAISYBook(void) {
    logged("Faroven", __func__);
    const int32_t opened = valueOf(__func__, 0);
    if (opened != 0)
        g_open = true;
    return opened;
}

int32_t fv_openLastAudioBook(void) {
    logged("Faroven", __func__);
    const int32_t opened = valueOf(__func__, 0);
    if (opened != 0)
        g_open = true;
    return opened;
}

int32_t fv_openLastTextBook(void) {
    logged("Faroven", __func__);
    const int32_t opened = valueOf(__func__, 0);
    if (opened != 0)
        g_open = true;
    return opened;
}

void fv_getCurrentNavigationMode(int32_t* mode, int32_t* value) {
    logged("Faroven", __func__, mode, value);
}

void fv_setNextNavigationMode(int32_t* mode, int32_t* value) {
    logged("Faroven", __func__, mode, value);
}

void fv_setNextNavigationElement(int32_t* mode, int32_t* value) {
    logged("Faroven", __func__, mode, value);
}

void fv_moveToPrevNavigationItem(void) {
    logged("Faroven", __func__);
}

void fv_moveToNextNavigationItem(void) {
    logged("Faroven", __func__);
}

void fv_moveToBeginOfBook(void) {
    logged("Faroven", __func__);
}

void fv_moveToEndOfBook(void) {
    logged("Faroven", __func__);
}

int32_t fv_getHeadingDepth(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getUserHLevelValue(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_decreaseUserHLevelValue(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_increaseUserHLevelValue(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

void fv_moveToPrevHeadingLevel(int32_t level) {
    logged("Faroven", __func__, level);
}

void fv_moveToNextHeadingLevel(int32_t level) {
    logged("Faroven", __func__, level);
}

void fv_moveToPrevHeading(void) {
    logged("Faroven", __func__);
}

void fv_moveToNextHeading(void) {
    logged("Faroven", __func__);
}

void fv_moveToCurrentHeading(void) {
    logged("Faroven", __func__);
}

void fv_moveToFirstHeading(void) {
    logged("Faroven", __func__);
}

void fv_moveToLastHeading(void) {
    logged("Faroven", __func__);
}

void fv_moveToHeadingWithNum(int32_t number) {
    logged("Faroven", __func__, number);
}

void fv_moveToPrevPage(void) {
    logged("Faroven", __func__);
}

void fv_moveToNextPage(void) {
    logged("Faroven", __func__);
}

void fv_moveToPageWithNum(int32_t number) {
    logged("Faroven", __func__, number);
}

void fv_moveToPrevParagraph(void) {
    logged("Faroven", __func__);
}

void fv_moveToNextParagraph(void) {
    logged("Faroven", __func__);
}

void fv_moveToPrevFivthParagraph(void) {
    logged("Faroven", __func__);
}

void fv_moveToNextFivthParagraph(void) {
    logged("Faroven", __func__);
}

void fv_moveToPrevSentence(void) {
    logged("Faroven", __func__);
}

void fv_moveToNextSentence(void) {
    logged("Faroven", __func__);
}

void fv_moveToPrevFivthSentence(void) {
    logged("Faroven", __func__);
}

void fv_moveToNextFivthSentence(void) {
    logged("Faroven", __func__);
}

void fv_moveToPrevWord(void) {
    logged("Faroven", __func__);
}

void fv_moveToNextWord(void) {
    logged("Faroven", __func__);
}

void fv_moveToPrevCharacter(void) {
    logged("Faroven", __func__);
}

void fv_moveToNextCharacter(void) {
    logged("Faroven", __func__);
}

char16_t fv_get_next_char(void) {
    logged("Faroven", __func__);
    return 0;
}

void fv_rewindBackward(void) {
    logged("Faroven", __func__);
}

void fv_rewindForward(void) {
    logged("Faroven", __func__);
}

void fv_moveToNewTimePosition(int32_t ms) {
    logged("Faroven", __func__, ms);
}

void fv_playCurrentPhrase(void) {
    logged("Faroven", __func__);
}

void fv_findTextInBackward(const char16_t* text, int32_t foldCase) {
    logged("Faroven", __func__, text, foldCase);
}

void fv_findTextInForward(const char16_t* text, int32_t foldCase) {
    logged("Faroven", __func__, text, foldCase);
}

int32_t fv_getTotalTime(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getCurrentTime(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getCurrentHeadingLevel(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getCurrentHeadingNum(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getHeadingsCount(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getCurrentPageNum(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getPagesCount(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getCurrentPhraseNum(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getPhrasesCount(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

const char16_t* fv_getRecordingsDirectoryPath(void) {
    logged("Faroven", __func__);
    return nullptr;
}

const char16_t* fv_getUniqueIdentifier(void) {
    logged("Faroven", __func__);
    return nullptr;
}

int32_t fv_setTextTitle(const char16_t* title) {
    logged("Faroven", __func__, title);
    return valueOf(__func__, 0);
}

const char16_t* fv_getTextTitle(void) {
    logged("Faroven", __func__);
    return nullptr;
}

int32_t fv_setAudioTitle(const char16_t* title, int32_t begin, int32_t end) {
    logged("Faroven", __func__, title, begin, end);
    return valueOf(__func__, 0);
}

int32_t fv_getAudioTitle(const char16_t** title, int32_t* begin, int32_t* end) {
    logged("Faroven", __func__, title, begin, end);
    return valueOf(__func__, 0);
}

int32_t fv_saveCurrentPosition(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

void fv_moveToPrevPosition(void) {
    logged("Faroven", __func__);
}

void fv_moveToPrevBookmark(int32_t filter, FvBookmarkList* list) {
    logged("Faroven", __func__, filter, list);
}

void fv_moveToNextBookmark(int32_t filter, FvBookmarkList* list) {
    logged("Faroven", __func__, filter, list);
}

void fv_moveToBookmark(FvBookmark* bookmark, int32_t flag) {
    logged("Faroven", __func__, bookmark, flag);
}

void fv_moveToHiliteEnd(FvBookmark* bookmark, int32_t flag) {
    logged("Faroven", __func__, bookmark, flag);
}

void fv_playHighlight(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
}

int32_t fv_getBookmarksCount(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

void fv_setNewBookmark(const char16_t* label) {
    logged("Faroven", __func__, label);
}

int32_t fv_removeBookmark(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return valueOf(__func__, 0);
}

int32_t fv_setHiliteEndOfPNearestBookmark(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_removeBookmarkHiliteEnd(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return valueOf(__func__, 0);
}

FvBookmark* fv_getPNearestBookmark(void) {
    logged("Faroven", __func__);
    return handleOf<FvBookmark>(__func__);
}

FvBookmark* fv_getBookmarkByNum(int32_t number) {
    logged("Faroven", __func__, number);
    return handleOf<FvBookmark>(__func__);
}

int32_t fv_isPartOfBookmarkList(FvBookmarkList* list, FvBookmark* bookmark) {
    logged("Faroven", __func__, list, bookmark);
    return valueOf(__func__, 0);
}

FvBookmark* fv_getFitNearestBookmark(FvBookmark* from, int32_t filter, FvBookmarkList* list) {
    logged("Faroven", __func__, from, filter, list);
    return handleOf<FvBookmark>(__func__);
}

FvBookmark* fv_getFitPrevBookmark(FvBookmark* from, int32_t filter, FvBookmarkList* list) {
    logged("Faroven", __func__, from, filter, list);
    return handleOf<FvBookmark>(__func__);
}

FvBookmark* fv_getFitNextBookmark(FvBookmark* from, int32_t filter, FvBookmarkList* list) {
    logged("Faroven", __func__, from, filter, list);
    return handleOf<FvBookmark>(__func__);
}

FvBookmark* fv_getFitFirstBookmark(int32_t filter, FvBookmarkList* list) {
    logged("Faroven", __func__, filter, list);
    return handleOf<FvBookmark>(__func__);
}

FvBookmark* fv_getFitLastBookmark(int32_t filter, FvBookmarkList* list) {
    logged("Faroven", __func__, filter, list);
    return handleOf<FvBookmark>(__func__);
}

int32_t fv_isHighlight(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return valueOf(__func__, 0);
}

int32_t fv_getTimeOfStartMarkPos(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return valueOf(__func__, 0);
}

int32_t fv_getTimeOfEndMarkPos(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return valueOf(__func__, 0);
}

int32_t fv_getBookmarkNum(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return valueOf(__func__, 0);
}

const char16_t* fv_getBookmarkLabel(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return nullptr;
}

int32_t fv_setBookmarkLabel(FvBookmark* bookmark, const char16_t* label) {
    logged("Faroven", __func__, bookmark, label);
    return valueOf(__func__, 0);
}

int32_t fv_removeBookmarkLabel(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return valueOf(__func__, 0);
}

const char16_t* fv_getBookmarkUniqueIdentifier(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return nullptr;
}

const char16_t* fv_getBookmarkNote(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return nullptr;
}

int32_t fv_setBookmarkNote(FvBookmark* bookmark, const char16_t* note) {
    logged("Faroven", __func__, bookmark, note);
    return valueOf(__func__, 0);
}

int32_t fv_removeBookmarkNote(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return valueOf(__func__, 0);
}

const char16_t* fv_getBookmarkClipSrc(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return nullptr;
}

int32_t fv_setBookmarkClip(FvBookmark* bookmark, const char16_t* file, int32_t begin, int32_t end) {
    logged("Faroven", __func__, bookmark, file, begin, end);
    return valueOf(__func__, 0);
}

int32_t fv_removeBookmarkClip(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return valueOf(__func__, 0);
}

int32_t fv_isAnyBookmarkNote(FvBookmark* bookmark) {
    logged("Faroven", __func__, bookmark);
    return valueOf(__func__, 0);
}

int32_t fv_getBookmarkListsCount(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

int32_t fv_getSelectedBookmarkListsCount(void) {
    logged("Faroven", __func__);
    return valueOf(__func__, 0);
}

FvBookmarkList* fv_addNewBookmarkList(const char16_t* title) {
    logged("Faroven", __func__, title);
    return handleOf<FvBookmarkList>(__func__);
}

int32_t fv_removeBookmarkList(FvBookmarkList* list) {
    logged("Faroven", __func__, list);
    return valueOf(__func__, 0);
}

FvBookmarkList* fv_getFirstBookmarkList(void) {
    logged("Faroven", __func__);
    return handleOf<FvBookmarkList>(__func__);
}

FvBookmarkList* fv_getLastBookmarkList(void) {
    logged("Faroven", __func__);
    return handleOf<FvBookmarkList>(__func__);
}

int32_t fv_isSelectedBookmarkList(FvBookmarkList* list) {
    logged("Faroven", __func__, list);
    return valueOf(__func__, 0);
}

int32_t fv_changeSelectionOfBookmarkList(FvBookmarkList* list) {
    logged("Faroven", __func__, list);
    return valueOf(__func__, 0);
}

const char16_t* fv_getBookmarkListTitle(FvBookmarkList* list) {
    logged("Faroven", __func__, list);
    return nullptr;
}

int32_t fv_setBookmarkListTitle(FvBookmarkList* list, const char16_t* title) {
    logged("Faroven", __func__, list, title);
    return valueOf(__func__, 0);
}

int32_t fv_getBookmarkListNum(FvBookmarkList* list) {
    logged("Faroven", __func__, list);
    return valueOf(__func__, 0);
}

FvBookmarkList* fv_getPrevBookmarkList(FvBookmarkList* list) {
    logged("Faroven", __func__, list);
    return handleOf<FvBookmarkList>(__func__);
}

FvBookmarkList* fv_getNextBookmarkList(FvBookmarkList* list) {
    logged("Faroven", __func__, list);
    return handleOf<FvBookmarkList>(__func__);
}

int32_t fv_addToBookmarkList(FvBookmarkList* list, FvBookmark* bookmark) {
    logged("Faroven", __func__, list, bookmark);
    return valueOf(__func__, 0);
}

int32_t fv_removeFromBookmarkList(FvBookmarkList* list, FvBookmark* bookmark) {
    logged("Faroven", __func__, list, bookmark);
    return valueOf(__func__, 0);
}

}  // extern "C"
