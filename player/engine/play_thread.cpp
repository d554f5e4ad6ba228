// The playing thread: hand-over and opening, the close request, one command a pass, playing
// on, crossings and release. What each move does is the player's; what the host says, the host's.
#include "player/engine/play_thread.h"

#include "UlmetBinding.h"
#include "platform/base/device_wait.h"
#include "player/engine/book_host.h"
#include "player/engine/engine_driving.h"
#include "player/engine/player_settings.h"

namespace faroven {

namespace {

constexpr uint32_t kStepWaitMs = 50;         // the longest pause between playback steps
constexpr int32_t kAnnouncementKind = 0x51;  // the kind byte of crossings announced in play

bool isNavigationMove(int32_t code) {
    return code >= kCmdPrevItem && code <= kCmdPhrase;
}

}  // namespace

PlayThread& playThread() {
    static PlayThread thread;
    return thread;
}

PlayThread::~PlayThread() {
    close(true);
}

void PlayThread::setRecordingsName(std::u16string name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recordingsName = std::move(name);
}

bool PlayThread::onPlayingThread() const {
    std::lock_guard<std::mutex> lock(m_ownerMutex);
    return m_thread && m_thread->onThread();
}

void PlayThread::ensureThread() {
    std::unique_ptr<platform::DeviceThread> ended;
    {
        std::lock_guard<std::mutex> owner(m_ownerMutex);
        if (m_thread && !m_thread->stopRequested())
            return;
        ended = std::move(m_thread);
    }
    if (ended)
        ended->stop();  // a thread asked to end from its own callback: joined here
    std::lock_guard<std::mutex> owner(m_ownerMutex);
    if (!m_thread) {
        m_thread = std::make_unique<platform::DeviceThread>("Faroven play", m_mutex, m_wake);
        m_thread->start([this] { run(); });
    }
}

int32_t PlayThread::handOver(std::unique_ptr<BookPlayer> player) {
    bool busy = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        busy = m_pending != nullptr;
    }
    if (!busy) {
        close(false);
        std::lock_guard<std::mutex> lock(m_mutex);
        busy = m_pending != nullptr;  // another caller handed one over meanwhile
        if (!busy) {
            if (m_handOverHandler)
                m_handOverHandler();
            m_pending = std::move(player);
        }
    }
    if (busy) {
        if (g_ulmet.ul_log0_printf)
            g_ulmet.ul_log0_printf("olredy processing!\n");
        player.reset();
        reportBookEvent(kEventHandOverFailed);
        return 0;
    }
    if (!onPlayingThread())
        ensureThread();
    m_wake.notify_all();
    return 1;
}

void PlayThread::close(bool endThread) {
    const bool onThread = onPlayingThread();
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_current || m_opening || m_pending) {
            m_closeRequested = true;
            if (!onThread) {
                // Taken before any queued command; released once the book is.
                const uint64_t released = m_releases;
                lock.unlock();
                m_wake.notify_all();
                chunkSpeechGate().postWake();
                lock.lock();
                m_changed.wait(lock, [&] {
                    return m_releases != released || (!m_current && !m_opening && !m_pending);
                });
            }
        } else {
            resetBookState();
        }
    }
    if (onThread) {
        // A host callback on this thread: the book goes when the callback has returned.
        platform::DeviceThread* self = nullptr;
        if (endThread) {
            std::lock_guard<std::mutex> owner(m_ownerMutex);
            self = m_thread.get();
        }
        if (self)
            self->requestStop();
        return;
    }
    applyVolumeToEngine(100);
    applyTempoToEngine(0);
    if (!endThread)
        return;
    std::unique_ptr<platform::DeviceThread> ending;
    {
        std::lock_guard<std::mutex> owner(m_ownerMutex);
        ending = std::move(m_thread);
    }
    if (ending) {
        ending->requestStop();
        chunkSpeechGate().postWake();  // out of its wait between playback steps
        ending->stop();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_queue.reset();
    m_pending.reset();
    m_closeRequested = false;
}

int PlayThread::post(int32_t code, intptr_t a, intptr_t b, const char16_t* text) {
    int index = -1;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        index = m_queue.post(code, a, b, text);
    }
    if (index < 0 && g_ulmet.ul_log2_printf)
        g_ulmet.ul_log2_printf("Command %d dropped: the queue is full\n", static_cast<int>(code));
    m_wake.notify_all();
    chunkSpeechGate().postWake();
    return index;
}

void PlayThread::postMove(int32_t code, intptr_t a) {
    bool audio = false;
    bool playingBefore = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        audio = m_current ? m_audioMode != 0 : playerSettings().audioPlayingMode != 0;
        playingBefore = m_playing;
    }
    if (!audio)
        pause();
    post(code, code == kCmdBegin ? (playingBefore ? 1 : 0) : a);
}

int32_t PlayThread::pause() {
    // The player is paused here when the thread is not inside a step; else the thread pauses
    // it before its next one, so a caller never waits on a thread held in a host callback.
    const HostCallsHeld held;  // the player's stop of speech, made once the lock is released
    std::unique_lock<std::mutex> player(m_playerMutex, std::defer_lock);
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_current)
            return 0;
        m_playing = false;
        m_resumeRequested = false;
        m_pauseRequested = !player.try_lock();
    }
    if (player.owns_lock()) {
        m_current->pause();  // m_current holds still while the player lock is held
        return 0;
    }
    // A chunk still being spoken finishes nothing now.
    chunkSpeechGate().cancel();
    chunkSpeechGate().postWake();
    return 0;
}

int32_t PlayThread::resume() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_current)
            return 0;
        m_playing = true;
        m_resumeRequested = true;
        m_pauseRequested = false;
    }
    chunkSpeechGate().postWake();
    return 0;
}

int32_t PlayThread::pauseResume() {
    bool playing = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_current)
            return 0;
        playing = m_playing;
    }
    return playing ? pause() : resume();
}

int32_t PlayThread::isProgressing() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_playing ? 1 : 0;
}

bool PlayThread::isOpen() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current != nullptr;
}

int32_t PlayThread::isAudioPlayingMode() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_current ? m_audioMode : playerSettings().audioPlayingMode;
}

int32_t PlayThread::changePlayingMode() {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!m_current)
        return playerSettings().audioPlayingMode;
    int32_t mode = 0;
    {
        PlayerLock player(m_playerMutex);
        mode = m_current->toggleAudioPlayingMode();
    }
    m_audioMode = mode;
    NavigationBook book = navigationBook();
    makeNavigationModeAvailable(m_nav, book, playerSettings());
    return mode;
}

NavigationBook PlayThread::navigationBook() {
    NavigationBook book;
    book.isAvailable = [this](int32_t mode) {
        PlayerLock player(m_playerMutex);
        return m_current && m_current->isNavigationModeAvailable(mode);
    };
    PlayerLock player(m_playerMutex);
    book.headingDepth = m_current ? m_current->getHeadingDepth() : 0;
    return book;
}

void PlayThread::withState(const std::function<void(NavigationState&)>& use) {
    std::lock_guard<std::mutex> lock(m_mutex);
    use(m_nav);
}

void PlayThread::navigate(const std::function<void(NavigationState&, const NavigationBook*)>& use) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_current) {
        use(m_nav, nullptr);
        return;
    }
    const NavigationBook book = navigationBook();
    use(m_nav, &book);
}

void PlayThread::setLastVolume(uint16_t volume) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lastVolume = volume;
}

void PlayThread::setHandOverHandler(void (*handler)()) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handOverHandler = handler;
}

void PlayThread::setOpenedHandler(void (*handler)()) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_openedHandler = handler;
}

bool PlayThread::waitCommandsTaken(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return platform::waitForDevice(m_changed, lock, ms, [&] {
        return !m_current || (!m_queue.hasCommand() && !m_commandRunning);
    });
}

int PlayThread::waitBookSettled(uint32_t ms) {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!platform::waitForDevice(m_changed, lock, ms, [&] { return !m_pending && !m_opening; }))
        return -1;
    return m_current ? 1 : 0;
}

namespace sim {

void setHandOverHandler(void (*handler)()) {
    playThread().setHandOverHandler(handler);
}
void setOpenedHandler(void (*handler)()) {
    playThread().setOpenedHandler(handler);
}
bool waitCommandsTaken(uint32_t ms) {
    return playThread().waitCommandsTaken(ms);
}
int waitBookSettled(uint32_t ms) {
    return playThread().waitBookSettled(ms);
}
uint64_t playThreadWakeUps() {
    return playThread().wakeUps();
}

}  // namespace sim

uint64_t PlayThread::wakeUps() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_wakeUps;
}

void PlayThread::resetBookState() {
    m_playing = false;
    m_nav = NavigationState{};
}

void PlayThread::report(std::unique_lock<std::mutex>& lock, int32_t code) {
    lock.unlock();
    reportBookEvent(hostEventOf(code));
    lock.lock();
}

bool PlayThread::mustLeavePlayback() const {
    return m_queue.hasCommand() || m_closeRequested || m_pauseRequested || m_resumeRequested ||
           !m_threadRunning;
}

bool PlayThread::openPending(std::unique_lock<std::mutex>& lock) {
    m_queue.reset();  // moves posted while no book was open are dropped
    std::unique_ptr<BookPlayer> player = std::move(m_pending);
    const std::u16string name = m_recordingsName;
    m_opening = true;
    lock.unlock();
    int32_t result = player->openBook(name.c_str());
    if (result != 0)
        reportBookEvent(hostEventOf(result));
    if (result >= kEventOpenFailed) {
        player.reset();
        lock.lock();
        m_opening = false;
        m_closeRequested = false;
        resetBookState();
        m_queue.reset();
        m_changed.notify_all();
        return false;
    }
    result = player->restoreLastPosition();
    if (result != 0)
        reportBookEvent(hostEventOf(result));
    player->rebuildHighlightChain();
    player->updateNearestBookmarks();
    lock.lock();
    {
        PlayerLock playerLock(m_playerMutex);
        m_current = std::move(player);
        m_audioMode = m_current->isAudioPlayingMode();
    }
    m_opening = false;
    m_playing = true;
    m_pauseRequested = m_resumeRequested = false;
    m_nav = NavigationState{};
    const NavigationBook book = navigationBook();
    {
        PlayerLock playerLock(m_playerMutex);
        m_nav.mode = m_current->getDefaultNavigationMode();
    }
    makeNavigationModeAvailable(m_nav, book, playerSettings());
    m_nav.userHeadingLevel = book.headingDepth;
    m_nav.navigationHeadingLevel = book.headingDepth;
    if (void (*opened)() = m_openedHandler) {
        lock.unlock();
        opened();
        lock.lock();
    }
    m_changed.notify_all();
    return true;
}

void PlayThread::run() {
    platform::DeviceThread* self = nullptr;
    {
        std::lock_guard<std::mutex> owner(m_ownerMutex);
        self = m_thread.get();
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!self->stopRequested()) {
        if (!m_current) {
            m_playing = false;
            m_closeRequested = false;
            m_changed.notify_all();
            // No lost wake-up: the hand-over and the stop are both looked at under the lock.
            m_wake.wait(lock, [&] { return m_pending || self->stopRequested(); });
            ++m_wakeUps;
            if (self->stopRequested())
                break;
            if (!openPending(lock))
                continue;
        }
        if (m_closeRequested) {
            releaseCurrent(lock);
            continue;
        }
        applyRequests(lock);
        int32_t result = 0;
        const bool hadCommand = m_queue.hasCommand();
        if (hadCommand) {
            m_commandRunning = true;
            const CommandRecord command = m_queue.head();
            m_highlightPlay = false;
            runCommand(command, lock, result);
        }
        if (m_current && !m_closeRequested) {
            const bool playing = m_playing;
            lock.unlock();
            {
                PlayerLock player(m_playerMutex);
                if (m_current->hasPendingPosition()) {
                    m_current->updateNearestBookmarks();
                    if (playing)
                        result = m_current->revertPendingPosition();
                }
                m_current->updateNearestBookmarks();
            }
            lock.lock();
        }
        if (hadCommand) {
            m_queue.take();
            // Only the last of quick commands is heard.
            if (result != 0 && result != kEventUnitFinished && !m_queue.hasCommand())
                report(lock, result);
            m_commandRunning = false;
            m_changed.notify_all();
        }
        // Play on at once after a command; between steps wait for speech or a command.
        m_threadRunning = !self->stopRequested();
        while (m_current && !mustLeavePlayback()) {
            playStep(lock);
            if (!m_current || mustLeavePlayback())
                break;
            lock.unlock();
            chunkSpeechGate().wait(kStepWaitMs);
            lock.lock();
            ++m_wakeUps;
            m_threadRunning = !self->stopRequested();
        }
    }
    if (m_current)
        releaseCurrent(lock);
    m_changed.notify_all();
}

void PlayThread::applyRequests(std::unique_lock<std::mutex>& lock) {
    const bool pause = m_pauseRequested;
    const bool resume = m_resumeRequested;
    m_pauseRequested = m_resumeRequested = false;
    if (!pause && !resume)
        return;
    lock.unlock();
    {
        PlayerLock player(m_playerMutex);
        if (pause)
            m_current->pause();
        else
            m_current->resume();
    }
    lock.lock();
}

void PlayThread::playStep(std::unique_lock<std::mutex>& lock) {
    if (!m_playing)
        return;
    const bool announce = playerSettings().bookmarksAnnouncement != 0 || m_highlightPlay;
    lock.unlock();
    bool atEnd = false;
    bool loaded = true;
    int32_t result = 0;
    {
        PlayerLock player(m_playerMutex, HostCallsHeld::Ask::Speech);
        // The engine's position, asked on the thread that owns the player: its status news
        // goes to the open-player slot, which this thread's player is not in.
        if (m_current->isAudioPlayingMode() && isEnginePlaying()) {
            m_current->setCurrentItemIndex(engineTrackTime());
            m_current->updateCurrentPosition();
        }
        atEnd = m_current->isAtEndOfBook();
        if (!atEnd)
            result = m_current->playFromCurrentPosition();
        loaded = m_current->isBookLoaded();
    }
    lock.lock();
    if (atEnd || result == kEventUnitFinished) {
        m_playing = false;  // a unit read to its end is no news
        m_highlightPlay = atEnd ? false : m_highlightPlay;
    } else if (result == kEventClipReadAsText) {
        report(lock, result);  // said before the text read in the clip's place
    } else if (result != 0) {
        m_playing = false;
        report(lock, result);
    }
    if (!atEnd && m_current && !m_closeRequested)
        reportCrossings(lock, announce);
    if (!loaded && m_current)
        releaseCurrent(lock);
}

void PlayThread::reportCrossings(std::unique_lock<std::mutex>& lock, bool announce) {
    const int32_t kind = m_highlightPlay ? 0 : kAnnouncementKind;
    bool allAnswered = true;
    lock.unlock();
    for (;;) {
        Bookmark* bookmark = nullptr;
        int32_t highlightEnd = 0;
        {
            PlayerLock player(m_playerMutex);
            if (!m_current || !m_current->bookmarkSet() || !m_current->bookmarkSet()->firstBookmark)
                break;
            BookPlayer& p = *m_current;
            const int32_t crossing = p.trackBookmarks();
            if (crossing == kCrossNone)
                break;
            if (!announce)
                continue;
            switch (crossing) {
                case kCrossBackBeforeBegin:
                    bookmark = p.nearestBookmark() ? p.nearestBookmark()->next
                                                   : p.bookmarkSet()->firstBookmark;
                    break;
                case kCrossBegin:
                    bookmark = p.nearestBookmark();
                    break;
                case kCrossBackBeforeHighlight:
                    bookmark = p.nearestHighlight() ? p.nearestHighlight()->nextHighlight
                                                    : p.firstHighlight();
                    highlightEnd = 1;
                    break;
                default:
                    bookmark = p.nearestHighlight();
                    highlightEnd = 1;
                    break;
            }
        }
        const int32_t answer = hostBookPosition(bookmark, kind, highlightEnd);
        if (answer == 0 && kind != 0)
            allAnswered = false;
    }
    lock.lock();
    if (!allAnswered && m_current) {
        // The listener stopped playback at the bookmark.
        m_playing = false;
        m_pauseRequested = true;
    }
}

void PlayThread::runCommand(const CommandRecord& command, std::unique_lock<std::mutex>& lock,
                            int32_t& result) {
    const int32_t code = command.code;
    const NavigationState nav = m_nav;
    const int32_t audioStep = playerSettings().audioRewindStep();
    const int32_t textStep = playerSettings().textRewindStep();
    const bool audio = m_audioMode != 0;
    const uint16_t volume = m_lastVolume;
    switch (code) {
        case kCmdVolume:
            if (audio) {
                lock.unlock();
                applyVolumeToEngine(volume);
                lock.lock();
            }
            return;
        case kCmdTempo:
            if (audio) {
                const int16_t speed = playerSettings().audioSpeed;
                lock.unlock();
                applyTempoToEngine(speed);
                lock.lock();
            }
            return;
        case kCmdPauseResume:
            m_playing = !m_playing;
            (m_playing ? m_resumeRequested : m_pauseRequested) = true;
            applyRequests(lock);
            return;
        case kCmdPause:
        case kCmdResume:
            m_playing = code == kCmdResume;
            (m_playing ? m_resumeRequested : m_pauseRequested) = true;
            applyRequests(lock);
            return;
        default:
            break;
    }
    if (code < kCmdPrevItem || code > kCmdNewBookmark)
        return;  // taken and ignored
    if (isNavigationMove(code))
        m_playing = code == kCmdBegin && !audio ? command.a != 0 : true;
    else if (code >= kCmdPrevBookmark && code <= kCmdPlayHighlight)
        m_playing = true;
    Bookmark* reached = nullptr;
    bool stopped = false;
    int32_t reachedKind = 0;
    int32_t reachedEnd = 0;
    lock.unlock();
    {
        PlayerLock player(m_playerMutex);
        BookPlayer& p = *m_current;
        // A bookmark handed in is looked for in the set: one it does not hold counts as none.
        Bookmark* bookmark = reinterpret_cast<Bookmark*>(command.a);
        if (!p.holdsBookmark(bookmark))
            bookmark = nullptr;
        const uint8_t kindByte = static_cast<uint8_t>(
            code == kCmdPrevBookmark || code == kCmdNextBookmark ? command.a : command.b);
        switch (code) {
            case kCmdFindBackward:
                result = p.findTextBackward(command.text.c_str(), command.b != 0);
                break;
            case kCmdFindForward:
                result = p.findTextForward(command.text.c_str(), command.b != 0);
                break;
            case kCmdPrevPosition:
                result = p.moveToPrevPosition();
                if (result == 0)
                    p.pause();
                break;
            case kCmdPrevBookmark:
            case kCmdNextBookmark:
            case kCmdBookmark:
            case kCmdHiliteEnd:
            case kCmdPlayHighlight:
                if (code == kCmdPrevBookmark)
                    result = p.moveToPrevBookmark(kindByte);
                else if (code == kCmdNextBookmark)
                    result = p.moveToNextBookmark(kindByte);
                else if (code == kCmdHiliteEnd)
                    result = p.moveToHiliteEnd(bookmark);
                else
                    result = p.moveToBookmark(bookmark);
                // The old place's chunk is not spoken to its end: reading goes on here. A
                // player that already plays the bookmark's place in audio is left playing it:
                // stopped there, the thread would play on from the next clip, and the
                // bookmarked phrase would not be heard.
                if (result == 0 && (!audio || p.hasPendingPosition())) {
                    p.pause();
                    if (audio && code != kCmdPlayHighlight)
                        stopEngine();
                }
                if (result == 0) {
                    reached = code <= kCmdNextBookmark ? p.nearestBookmark() : bookmark;
                    reachedKind = code == kCmdPlayHighlight ? 0 : kindByte;
                    reachedEnd = code == kCmdHiliteEnd ? 1 : 0;
                }
                break;
            case kCmdNewBookmark:
                result = p.setNewBookmark(command.a ? command.text.c_str() : nullptr);
                break;
            default:
                result = runMove(p, code, command.a, nav, audioStep, textStep);
                break;
        }
        // A move to the book's end, or to a clip that does not play, leaves nothing playing:
        // the status says so as soon as the command is taken.
        stopped = p.isAtEndOfBook() || result == kEventPlayFailed || result == kEventUnitFinished;
    }
    if (reached || (result == 0 && code >= kCmdPrevBookmark && code <= kCmdPlayHighlight))
        hostBookPosition(reached, reachedKind, reachedEnd);
    lock.lock();
    if (stopped)
        m_playing = false;
    if (code == kCmdPlayHighlight && result == 0)
        m_highlightPlay = true;
}

int32_t PlayThread::runMove(BookPlayer& p, int32_t code, intptr_t a, const NavigationState& nav,
                            int32_t audioStep, int32_t textStep) {
    const int32_t value = static_cast<int32_t>(a);
    switch (code) {
        case kCmdPrevItem:
        case kCmdNextItem: {
            const bool next = code == kCmdNextItem;
            switch (nav.mode) {
                case 0:
                case 1:
                    return next ? p.nextHeading(nav.navigationHeadingLevel)
                                : p.prevHeading(nav.navigationHeadingLevel);
                case 2:
                    return next ? p.nextPage() : p.prevPage();
                case 3:
                case 4:
                    return next ? p.nextParagraph() : p.prevParagraph();
                case 5:
                    return next ? p.nextSentence() : p.prevSentence();
                case 6:
                    return next ? p.nextWord() : p.prevWord();
                case 7:
                    return next ? p.nextCharacter() : p.prevCharacter();
                case 8:
                case 9:
                    return next ? p.rewindForward(audioStep, textStep)
                                : p.rewindBackward(audioStep, textStep);
                default:
                    return 0;
            }
        }
        case kCmdBegin:
            return p.moveToBegin(value != 0 || p.isAudioPlayingMode());
        case kCmdEnd:
            return p.moveToEnd();
        case kCmdPrevHeading:
            return p.prevHeading(value);
        case kCmdNextHeading:
            return p.nextHeading(value);
        case kCmdCurrentHeading:
            return p.currentHeading();
        case kCmdFirstHeading:
            return p.firstHeading();
        case kCmdLastHeading:
            return p.lastHeading();
        case kCmdHeadingByNum:
            return p.headingByNum(value);
        case kCmdPrevPage:
            return p.prevPage();
        case kCmdNextPage:
            return p.nextPage();
        case kCmdPageByNum:
            return p.pageByNum(value);
        case kCmdPrevParagraph:
            return p.prevParagraph();
        case kCmdNextParagraph:
            return p.nextParagraph();
        case kCmdPrevFifthParagraph:
            return p.prevFifthParagraph();
        case kCmdNextFifthParagraph:
            return p.nextFifthParagraph();
        case kCmdPrevSentence:
            return p.prevSentence();
        case kCmdNextSentence:
            return p.nextSentence();
        case kCmdPrevFifthSentence:
            return p.prevFifthSentence();
        case kCmdNextFifthSentence:
            return p.nextFifthSentence();
        case kCmdPrevWord:
            return p.prevWord();
        case kCmdNextWord:
            return p.nextWord();
        case kCmdPrevChar:
            return p.prevCharacter();
        case kCmdNextChar:
            return p.nextCharacter();
        case kCmdRewindBackward:
            return p.rewindBackward(audioStep, textStep);
        case kCmdRewindForward:
            return p.rewindForward(audioStep, textStep);
        case kCmdTime:
            return p.moveToTimePosition(value);
        case kCmdPhrase:
            return p.playCurrentPhrase();
        default:
            return 0;
    }
}

void PlayThread::releaseCurrent(std::unique_lock<std::mutex>& lock) {
    // A chunk still being spoken finishes nothing any more.
    chunkSpeechGate().cancel();
    lock.unlock();
    {
        PlayerLock player(m_playerMutex);
        m_current->saveBookState();
    }
    // The engine's last callback has returned once it is stopped: none reaches the player.
    stopEngine();
    std::unique_ptr<BookPlayer> leaving;
    lock.lock();
    {
        PlayerLock player(m_playerMutex);
        leaving = std::move(m_current);
    }
    m_closeRequested = m_pauseRequested = m_resumeRequested = m_highlightPlay = false;
    resetBookState();
    const PlayerSettings settings = playerSettings();
    lock.unlock();
    leaving.reset();
    writePlayerSettings(settings, kPlayerSettingsPath);
    lock.lock();
    ++m_releases;
    m_changed.notify_all();
}

}  // namespace faroven
