// The reader keys that answer in speech or ask for a number: the number entries and the moves
// to a page, heading, bookmark, time or percentage; time, structure and heading information;
// the reading voice, its speed and pitch, the codec tone, the punctuation level; the help.
// Which key runs which is book_reader_keys'.
#pragma once

#include <cstdint>

namespace shell {

// Pauses a playing book for an answer and resumes it afterwards, unless a move that plays by
// itself took over (keepPaused).
class PausedBook {
public:
    PausedBook();
    ~PausedBook();
    PausedBook(const PausedBook&) = delete;
    PausedBook& operator=(const PausedBook&) = delete;
    void noResume() { m_resume = false; }

private:
    bool m_resume = true;
};

// The time a "go to time" line stands for: the last digit minutes, the one before tens of
// minutes, the rest hours (64-bit; a longer line saturates).
int64_t typedTimeMs(const char16_t* digits);

void goToTime();
void goToPercent();
void goToPage();
void goToHeading();
void goToBookmark();

void speakTimeInfo();
void speakStructureInfo();
void speakHeadingInfo();
void changeHeadingLevel(bool up);
void changeRewindStep(bool up);

void nextReadingVoice();
// Speed (parameter 2) or pitch (3) of the reading voice, or the library's adjustment in audio
// mode, one step up or down.
void changeReadingSpeed(bool up);
void changeReadingPitch(bool up);
void cyclePunctuationLevel();
// The codec tone keys: upper or lower field one step, or bit 15 flipped; sent to the codec.
enum class ToneKey { UpperUp, UpperDown, LowerUp, LowerDown, Switch };
void changeCodecTone(ToneKey key);

void showBookReaderHelp();

}  // namespace shell
