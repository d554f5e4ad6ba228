// The MP3 book player's slots: opening with the duration table, tracks as headings, time jumps
// across track ends, time positions and positions. The track list and the table's file are
// audio_tracks.h's; the engine is reached through engine_driving.h.
#include "player/engine/audio_book_player.h"

#include <algorithm>

#include "VStrings"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "player/engine/audio_tracks.h"
#include "player/engine/engine_driving.h"
#include "player/engine/player_settings.h"

namespace faroven {

namespace {

constexpr char16_t kFolderBookmarkFile[] = u"default.bmk";

std::u16string bookmarkFileFor(const char16_t* oneFileName) {
    if (oneFileName && *oneFileName)
        return std::u16string(oneFileName) + u".bmk";
    return kFolderBookmarkFile;
}

}  // namespace

AudioBookPlayer::AudioBookPlayer(const char16_t* folder, const char16_t* oneFileName,
                                 std::vector<std::u16string> tracks)
    : BookPlayer(BookKind::Audio, folder, oneFileName, bookmarkFileFor(oneFileName).c_str()),
      m_oneFileName(oneFileName ? oneFileName : u""),
      m_tracks(std::move(tracks)) {
    m_currentPosition.fileIndex = 0;
    m_currentPosition.itemIndex = 0;
    m_currentPosition.charIndex = -1;
}

AudioBookPlayer::~AudioBookPlayer() {
    AudioBookPlayer::closeBookData();
}

void AudioBookPlayer::closeBookData() {
    m_tracks.clear();
    m_currentTrack = 0;
    m_durations.clear();
    m_startTimes.clear();
    m_totalTime = 0;
}

std::u16string AudioBookPlayer::trackPath(std::size_t track) const {
    return joinPath(m_bookFolder, m_tracks[track]);
}

void AudioBookPlayer::storeLastBookPath() {
    playerSettings().setLastAudioBook(joinPath(m_bookFolder, m_oneFileName).c_str());
}

int32_t AudioBookPlayer::openBook(const char16_t* recordingsName) {
    if (m_bookFolder.empty() || !loadBookmarkSet(recordingsName))
        return kEventOpenFailed;
    if (m_tracks.empty())
        return kEventDone;
    if (const int32_t result = loadDurations(); result != kEventDone)
        return result;
    m_startTimes.assign(trackCount(), 0);
    m_totalTime = 0;
    for (std::size_t i = 0; i < trackCount(); ++i) {
        m_startTimes[i] = m_totalTime;
        m_totalTime += m_durations[i];
    }
    return kEventDone;
}

int32_t AudioBookPlayer::loadDurations() {
    // A one-file book shares its folder with other files and books: a table there would be
    // another book's, so its one track is measured at each opening.
    const bool useTable = m_oneFileName.empty();
    const std::u16string tablePath = joinPath(m_storageFolder, kDurationTableName);
    m_measured = 0;
    if (useTable) {
        if (auto table = readDurationTable(tablePath, trackCount())) {
            m_durations = std::move(*table);
            return kEventDone;
        }
    }
    std::vector<uint32_t> durations(trackCount());
    for (std::size_t i = 0; i < trackCount(); ++i) {
        int32_t ms = 0;
        const int32_t result = measureFileDuration(trackPath(i).c_str(), ms);
        if (result != 0)
            return result;
        // A track without a length (empty, no frames) cannot be played or placed in time.
        if (ms <= 0)
            return kEventPlayFailed;
        durations[i] = uint32_t(ms);
        ++m_measured;
    }
    m_durations = std::move(durations);
    if (useTable) {
        // A medium that refuses the table still plays the book; the next open measures again.
        if (platform::fileAttributes(m_storageFolder.c_str()) == platform::kInvalidAttributes)
            (void)platform::createDirectory(m_storageFolder.c_str());
        (void)writeDurationTable(tablePath, m_durations);
    }
    return kEventDone;
}

int32_t AudioBookPlayer::playTrack(std::size_t index, int32_t ms) {
    if (index >= trackCount())
        return kEventPlayFailed;
    m_currentTrack = index;
    m_currentPosition.fileIndex = int32_t(index);
    m_currentPosition.itemIndex = std::max(ms, 0);
    return playClipAt(m_tracks[index].c_str(), ms);
}

int32_t AudioBookPlayer::stopAtEnd() {
    m_currentTrack = trackCount();
    stopEngine();
    return kEventEndReached;
}

int32_t AudioBookPlayer::playedMs() {
    if (m_pendingItemIndex >= 0)
        return m_pendingItemIndex;
    const int32_t engineMs = engineTrackTime();
    return engineMs >= 0 ? engineMs : std::max(m_currentPosition.itemIndex, 0);
}

int32_t AudioBookPlayer::playFromCurrentPosition() {
    if (isEnginePlaying())
        return kEventDone;
    // The track has ended: on with the next one.
    return nextHeading(1);
}

int32_t AudioBookPlayer::getCurrentHeadingNum() {
    // Tracks count from 1, as the user hears and asks for them.
    if (m_tracks.empty())
        return 0;
    return int32_t(std::min(m_currentTrack, trackCount() - 1) + 1);
}

bool AudioBookPlayer::isNavigationModeAvailable(int32_t mode) {
    switch (mode) {
        case 1:
        case 5:
        case 6:
        case 7:
        case 8:
            return true;
        case 2:
            // The page keys step by time here; the cycle offers pages only to a book that has some.
            return getPagesCount() >= 1;
        case 3:
            return getPhrasesCount() >= 1;
        case 4:
            return getPhrasesCount() == 0;
        default:
            return false;
    }
}

int32_t AudioBookPlayer::moveToBegin(bool play) {
    m_currentTrack = 0;
    if (m_tracks.empty())
        return kEventEndReached;
    if (!play)
        return kEventBeginReached;
    const int32_t result = playTrack(0, 0);
    return result != kEventDone ? result : kEventBeginReached;
}

int32_t AudioBookPlayer::moveToEnd() {
    return stopAtEnd();
}

int32_t AudioBookPlayer::prevHeading(int32_t) {
    if (m_tracks.empty())
        return kEventEndReached;
    if (isAtEndOfBook())
        return playTrack(trackCount() - 1, 0);
    if (m_currentTrack == 0) {
        const int32_t result = playTrack(0, 0);
        return result != kEventDone ? result : kEventBeginReached;
    }
    return playTrack(m_currentTrack - 1, 0);
}

int32_t AudioBookPlayer::nextHeading(int32_t) {
    if (m_currentTrack + 1 >= trackCount())
        return stopAtEnd();
    return playTrack(m_currentTrack + 1, 0);
}

int32_t AudioBookPlayer::currentHeading() {
    if (m_tracks.empty())
        return kEventEndReached;
    return playTrack(std::min(m_currentTrack, trackCount() - 1), 0);
}

int32_t AudioBookPlayer::firstHeading() {
    if (m_tracks.empty())
        return kEventEndReached;
    const int32_t result = playTrack(0, 0);
    return result != kEventDone ? result : kEventBeginReached;
}

int32_t AudioBookPlayer::lastHeading() {
    if (m_tracks.empty())
        return kEventEndReached;
    return playTrack(trackCount() - 1, 0);
}

int32_t AudioBookPlayer::headingByNum(int32_t number) {
    if (m_tracks.empty())
        return kEventEndReached;
    if (number < 1)
        number = 1;
    if (std::size_t(number) > trackCount())
        return stopAtEnd();
    return playTrack(std::size_t(number) - 1, 0);
}

int32_t AudioBookPlayer::rewindBackward(int32_t audioStep, int32_t) {
    if (m_tracks.empty())
        return kEventEndReached;
    const int32_t ms = std::max(audioStep, 0);
    int32_t t = 0;
    if (isAtEndOfBook()) {
        m_currentTrack = trackCount() - 1;
        t = durationOf(m_currentTrack);
    } else {
        t = std::clamp(playedMs(), 0, durationOf(m_currentTrack));
    }
    if (t >= ms) {
        // The engine jumps inside its playback; a paused one plays on from there.
        if (isEnginePlaying())
            return rewindEngineBackward(trackPath(m_currentTrack).c_str(), t, ms);
        return playTrack(m_currentTrack, t - ms);
    }
    int64_t rest = int64_t{ms} - t;
    for (;;) {
        if (m_currentTrack == 0) {
            const int32_t result = playTrack(0, 0);
            return result != kEventDone ? result : kEventBeginReached;
        }
        --m_currentTrack;
        const int32_t d = durationOf(m_currentTrack);
        if (d >= rest)
            return playTrack(m_currentTrack, int32_t(d - rest + 1));
        rest -= d;
    }
}

int32_t AudioBookPlayer::rewindForward(int32_t audioStep, int32_t) {
    if (isAtEndOfBook())
        return kEventEndReached;
    const int32_t ms = std::max(audioStep, 0);
    const int32_t d = durationOf(m_currentTrack);
    const int32_t t = std::clamp(playedMs(), 0, d);
    if (d - t > ms) {
        if (isEnginePlaying())
            return rewindEngineForward(trackPath(m_currentTrack).c_str(), t, ms);
        return playTrack(m_currentTrack, t + ms);
    }
    int64_t rest = int64_t{ms} - (d - t);
    for (;;) {
        if (m_currentTrack + 1 >= trackCount())
            return stopAtEnd();
        ++m_currentTrack;
        const int32_t next = durationOf(m_currentTrack);
        if (next > rest)
            return playTrack(m_currentTrack, int32_t(rest));
        rest -= next;
    }
}

int32_t AudioBookPlayer::moveToTimePosition(int32_t ms) {
    if (m_tracks.empty())
        return kEventEndReached;
    int64_t rest = std::max(ms, 0);
    std::size_t track = 0;
    while (int64_t{m_durations[track]} <= rest) {
        rest -= m_durations[track];
        if (++track >= trackCount())
            return stopAtEnd();
    }
    return playTrack(track, int32_t(rest));
}

int32_t AudioBookPlayer::getCurrentTime() {
    if (isAtEndOfBook())
        return getTotalTime();
    return clampMs(m_startTimes[m_currentTrack] + uint64_t(playedMs()));
}

int32_t AudioBookPlayer::normalizePosition(BookmarkPosition* position) {
    if (!position)
        return 0;
    if (position->fileIndex >= 0 || !position->src)
        return 1;
    for (std::size_t i = 0; i < trackCount(); ++i) {
        if (equalsFileNames(position->src->c_str(), m_tracks[i].c_str())) {
            position->fileIndex = int32_t(i);
            return 1;
        }
    }
    return 0;
}

int32_t AudioBookPlayer::getTimeOfPosition(const BookmarkPosition* position, int32_t* ms) {
    if (!position || !isBookmarkPositionValid(position))
        return kEventBadPosition;
    BookmarkPosition copy = *position;
    if (!normalizePosition(&copy))
        return kEventBadPosition;
    if (!ms)
        return kEventDone;
    const uint64_t start = std::size_t(copy.fileIndex) < trackCount()
                               ? m_startTimes[std::size_t(copy.fileIndex)]
                               : m_totalTime;
    *ms = clampMs(start + uint64_t(std::max(copy.itemIndex, 0)));
    return kEventDone;
}

int32_t AudioBookPlayer::updateCurrentPosition() {
    if (!isBookLoaded())
        return 0;
    if (isAtEndOfBook())
        return 1;
    if (m_pendingItemIndex < 0)
        m_currentPosition.fileIndex = int32_t(m_currentTrack);
    else
        m_currentPosition.itemIndex = m_pendingItemIndex;
    return 0;
}

int32_t AudioBookPlayer::getCurrentPosition(BookmarkPosition* position) {
    if (!position || !isBookLoaded() || isAtEndOfBook())
        return 0;
    position->src = m_tracks[m_currentTrack];
    position->fileIndex = int32_t(m_currentTrack);
    position->itemIndex = playedMs();
    position->charIndex = -1;
    return 1;
}

int32_t AudioBookPlayer::moveToPosition(const BookmarkPosition* position) {
    if (!position)
        return kEventBadPosition;
    if (!isBookmarkPositionValid(position))
        return moveToEnd();
    BookmarkPosition copy = *position;
    // The fileIndex of a stored position is never trusted: the folder may have changed since.
    if (copy.src)
        copy.fileIndex = -1;
    if (!normalizePosition(&copy) || std::size_t(copy.fileIndex) >= trackCount()) {
        // The track is gone: reading starts again at the first track.
        if (!m_tracks.empty()) {
            m_currentTrack = 0;
            m_pendingItemIndex = 0;
        }
        return kEventBadPosition;
    }
    m_currentTrack = std::size_t(copy.fileIndex);
    m_pendingItemIndex = std::max(copy.itemIndex, 0);
    return kEventDone;
}

int32_t AudioBookPlayer::revertPendingPosition() {
    const int32_t from = std::max(getCurrentItemIndex(), 0);
    const int32_t result = playTrack(m_currentTrack, from);
    m_pendingItemIndex = -1;
    return result;
}

std::unique_ptr<AudioBookPlayer> makeAudioBookPlayer(const char16_t* path) {
    if (!path || !*path)
        return nullptr;
    const std::u16string full = path;
    const uint32_t attributes = platform::fileAttributes(path);
    if (attributes == platform::kInvalidAttributes)
        return nullptr;
    if (attributes & platform::kAttributeFolder) {
        std::vector<std::u16string> tracks = listMp3Tracks(full);
        if (tracks.empty())
            return nullptr;
        std::u16string folder = full;
        if (folder.back() != u'\\')
            folder += u'\\';
        return std::make_unique<AudioBookPlayer>(folder.c_str(), nullptr, std::move(tracks));
    }
    if (!fileNameHasExtension(path, u".mp3"))
        return nullptr;
    const std::size_t cut = full.rfind(u'\\');
    const std::u16string folder = cut == std::u16string::npos ? u".\\" : full.substr(0, cut + 1);
    const std::u16string name = cut == std::u16string::npos ? full : full.substr(cut + 1);
    return std::make_unique<AudioBookPlayer>(folder.c_str(), name.c_str(),
                                             std::vector<std::u16string>{name});
}

}  // namespace faroven
