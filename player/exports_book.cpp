// The book exports: what a path names, opening and closing, reopening the last book, pause
// and resume. The playing thread is play_thread.h's; the kinds of book are the players'.
#include <memory>
#include <string>

#include "Faroven.h"
#include "VStrings"
#include "platform/base/clock.h"
#include "platform/storage/attributes.h"
#include "platform/storage/files.h"
#include "player/engine/audio_book_player.h"
#include "player/engine/book_factory.h"
#include "player/engine/book_stamp.h"
#include "player/engine/play_thread.h"
#include "player/engine/player_settings.h"
#include "player/engine/text_book_player.h"

using namespace faroven;

namespace {

constexpr int kOpenLastTries = 10;
constexpr uint32_t kOpenLastPauseMs = 500;

// The last units of `name` equal `tail` ignoring case.
bool endsWithNoCase(const std::u16string& name, const char16_t* tail) {
    const std::u16string end = tail;
    return name.size() >= end.size() &&
           compareNoCase(name.substr(name.size() - end.size()).c_str(), tail) == 0;
}

// "ncc.html" alone or after a backslash; failing that the same with "ncc.htm".
bool isNccName(const std::u16string& name) {
    for (const char16_t* ncc : {u"ncc.html", u"ncc.htm"}) {
        const std::size_t length = std::char_traits<char16_t>::length(ncc);
        if (!endsWithNoCase(name, ncc))
            continue;
        if (name.size() == length || name[name.size() - length - 1] == u'\\')
            return true;
    }
    return false;
}

bool isMp3Name(const std::u16string& name) {
    return endsWithNoCase(name, u".mp3");
}

bool isTextName(const std::u16string& name) {
    return endsWithNoCase(name, u".txt");
}

int32_t openLast(std::u16string PlayerSettings::*field) {
    std::u16string path;
    playThread().withState([&](NavigationState&) { path = playerSettings().*field; });
    if (path.empty())
        return 0;
    for (int attempt = 0; attempt < kOpenLastTries; ++attempt) {
        if (fv_openDTBook(path.c_str()))
            return 1;
        platform::sleep(kOpenLastPauseMs);
    }
    return 0;
}

}  // namespace

extern "C" {

int32_t fv_isDTBFile(const char16_t* path) {
    if (!path || !*path)
        return 0;
    const std::u16string name = path;
    return isNccName(name) || isMp3Name(name) || isTextName(name) ? 1 : 0;
}

int32_t fv_openDTBook(const char16_t* path) {
    if (!path || !*path || std::char_traits<char16_t>::length(path) >= kMaxDevicePath)
        return 0;
    checkBookStamp(path);
    // A DAISY book by its NCC or its folder, or a text file; else a folder of MP3 files or one
    // MP3 file. A folder with an NCC is always the DAISY book, even when that NCC does not open:
    // its MP3 files are that book's audio.
    std::u16string folder;
    std::unique_ptr<BookPlayer> player = makeBookPlayer(path, folder);
    if (!player) {
        const uint32_t attributes = platform::fileAttributes(path);
        if (attributes == platform::kInvalidAttributes)
            return 0;
        const bool folderBook = (attributes & platform::kAttributeFolder) != 0;
        if (!folderBook && !isMp3Name(path))
            return 0;
        std::unique_ptr<AudioBookPlayer> audio = makeAudioBookPlayer(path);
        if (!audio)
            return 0;
        playThread().withState([&](NavigationState&) { playerSettings().setLastAudioBook(path); });
        writeBookStamp(audio->bookFolder().c_str());
        return playThread().handOver(std::move(audio));
    }
    playThread().withState([&](NavigationState&) { player->storeLastBookPath(); });
    // The new book's folder gets its stamp, as the close of the old book writes one.
    writeBookStamp(folder.c_str());
    return playThread().handOver(std::move(player));
}

int32_t fv_closeDTBook(int32_t endThread, const char16_t* bookFolder) {
    playThread().close(endThread != 0);
    if (bookFolder)
        writeBookStamp(bookFolder);
    return 1;
}

int32_t fv_openLastDAISYBook(void) {
    return openLast(&PlayerSettings::lastDaisyBook);
}

int32_t fv_openLastAudioBook(void) {
    return openLast(&PlayerSettings::lastAudioBook);
}

int32_t fv_openLastTextBook(void) {
    return openLast(&PlayerSettings::lastTextBook);
}

int32_t fv_pauseResume(void) {
    return playThread().pauseResume();
}

int32_t fv_pause(void) {
    return playThread().pause();
}

int32_t fv_resume(void) {
    return playThread().resume();
}

}  // extern "C"
