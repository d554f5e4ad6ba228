// The chess clock over the shell's busy tick: zegar1 ticks while player A's clock runs, zegar2
// while B's. Its own keys are tested before the global keys, which take the same codes for an
// open book.

#include "shell/tools/chess_clock.h"

#include <string>

#include "platform/audio/sound_cue.h"
#include "shell/core/app_keys.h"
#include "shell/core/background_threads.h"
#include "shell/core/device_clock.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/tools/clock_speech.h"

namespace shell {

namespace {

// Times a two-player game by keys and speech. runChessClock asks for one time for both players,
// announces it, then takes a ChessClock through waitFirstMove, play and, when a clock has run out,
// announceTimeUp and reviewTimes. m_running names the player whose timer is charged, and the busy
// tick flags must follow it, since they choose which ticking is heard. Time is taken as
// differences of clockNowMs, so how often the loop in play turns does not change how fast a clock
// runs.
constexpr int kWelcomeMessage = 569;
constexpr int kTimeSetMessage = 568;
constexpr int kFirstMoveMessage = 573;
constexpr int kHoursPrompt = 574;
constexpr int kMinutesPrompt = 116;
constexpr int kFirstPlayerName = 571;
constexpr int kSecondPlayerName = 572;
constexpr int kTimeUpMessage = 570;
constexpr int kPollLimit = 100;  // getc_klaw polls of one key read in the running loop

// The values index m_timers, and gameKey gets the opponent as 1 - player, so they must stay 0 and
// 1.
enum Player { kPlayerA = 0, kPlayerB = 1 };

void playCue(const char16_t* path) {
    // A missing sound is skipped; the clock goes on from the device clock.
    static_cast<void>(platform::playSound(path, platform::kSoundFileName));
}

void sayMessage(int message) {
    ShellState& state = shellState();
    speakMessage(state.speech.systemStream, state.menuTexts.systemComments.get(), message);
}

void sayMessageAndWait(int message) {
    sayMessage(message);
    waitForSystemSilence();
}

// One number field: up to two digits, the first at most maxFirst; kmConfirm takes the value so
// far. -1 when the user left (kmBack or a sleep); `lastKey` is the key that ended it.
int askField(int prompt, int maxFirst, int& lastKey) {
    ShellState& state = shellState();
    int value = 0;
    int digits = 0;
    sayMessage(prompt);
    while (true) {
        const int key = getKey(kKeyWaitMs);
        lastKey = key;
        if (state.keys.sleepRequested != 0 || isEntryKey(key, KeySlot::kmBack))
            return -1;
        if (key == 0)
            continue;
        // With no digit typed yet value is still 0, so confirming at once answers 0.
        if (isEntryKey(key, KeySlot::kmConfirm))
            return value;
        // Only the first digit is held to maxFirst. With maxFirst 5, the keys 5 and 9 give 59,
        // while a first 7 starts the field over; seven minutes are typed as 0 and 7.
        if (echoDigitKey(state.speech.systemStream, key) &&
            (digits == 1 || key - u'0' <= maxFirst)) {
            value = value * 10 + (key - u'0');
            if (++digits == 2)
                return value;
        } else {
            // A wrong key also drops a digit already typed, because the prompt asks for the whole
            // number again.
            value = 0;
            digits = 0;
            waitForSystemSilence();
            sayMessage(prompt);
        }
    }
}

// Both timers start from the same time. The calls depend on their order: play needs the m_running
// chosen in waitFirstMove, and announceTimeUp needs it to still name the player whose time ended.
class ChessClock {
public:
    explicit ChessClock(int32_t seconds) {
        m_timers[kPlayerA].remaining = seconds;
        m_timers[kPlayerB].remaining = seconds;
    }

    // Until the first player's key; false when the user left.
    bool waitFirstMove() {
        ShellState& state = shellState();
        while (true) {
            sayMessage(kFirstMoveMessage);
            int key = 0;
            while (key == 0 && state.keys.sleepRequested == 0)
                key = getKey(kKeyWaitMs);
            if (state.keys.sleepRequested != 0 || isEntryKey(key, KeySlot::kmBack))
                return false;
            if (isEntryKey(key, KeySlot::kmPlayerA) || isEntryKey(key, KeySlot::kmPlayerB)) {
                // A key ends its owner's move, so A's key starts B's clock. Whoever's clock runs
                // first is kept in m_firstRunner, and nameMessage uses kFirstPlayerName for that
                // player through the whole game, be it A or B.
                m_running = isEntryKey(key, KeySlot::kmPlayerA) ? kPlayerB : kPlayerA;
                m_firstRunner = m_running;
                return true;
            }
            if (isEntryKey(key, KeySlot::kmHelp))
                showHelp(u"chess_clock_help.txt");
            else
                offerGlobalKey(key);
            waitForSystemSilence();
        }
    }

    // The game until a clock runs out (true) or the user leaves.
    bool play() {
        ShellState& state = shellState();
        BackgroundThreads& threads = state.backgroundThreads;
        playCue(u"\\Flashdisk\\Vondrel\\Sounds\\gong_początku.wav");
        // Started after the cue, so the time the cue call takes is charged to nobody.
        m_timers[m_running].start(clockNowMs());
        // startBusyTick gets the sound only when no tick is running yet; setTicking then sets the
        // flags in either case, so a tick that was already running also follows m_running.
        if (!threads.busyTickRunning())
            threads.startBusyTick(m_running == kPlayerA ? BusyTickSound::Zegar1
                                                        : BusyTickSound::Zegar2);
        setTicking();
        threads.busyTickEnabled = 1;
        bool ranOut = false;
        while (state.keys.sleepRequested == 0) {
            // With 2700 ms since lastCharge, charge takes off 2 s and leaves 700 ms for a later
            // pass. During a pause nothing is charged, but keys are still read below.
            if (!m_paused)
                m_timers[m_running].charge(clockNowMs());
            // Tested before the key read, so once the time is used up no further key can switch
            // the clocks. One charge may take several seconds and go below 0, hence < 1 and not ==
            // 0.
            if (m_timers[m_running].remaining < 1) {
                ranOut = true;
                break;
            }
            // The read gives up after a bounded number of polls, so the clock keeps being charged
            // and tested while nobody presses a key.
            const int key = readKeyNow(kPollLimit);
            if (key == 0)
                continue;
            if (isEntryKey(key, KeySlot::kmBack))
                break;
            gameKey(key);
        }
        // Every way out of the loop passes here, so the tick is stopped and its flags cleared
        // after a run-out, kmBack or a sleep alike.
        threads.stopBusyTick();
        threads.busyTickZegar1 = 0;
        threads.busyTickZegar2 = 0;
        return ranOut;
    }

    // After the game: the players' times on request until kmBack.
    void reviewTimes() {
        ShellState& state = shellState();
        while (state.keys.sleepRequested == 0) {
            const int key = getKey(kKeyWaitMs);
            if (isEntryKey(key, KeySlot::kmBack))
                return;
            if (isEntryKey(key, KeySlot::kmPrevious))
                sayPlayer(kPlayerA);
            else if (isEntryKey(key, KeySlot::kmNext))
                sayPlayer(kPlayerB);
            else if (key != 0)
                offerGlobalKey(key);
        }
    }

    void announceTimeUp() {
        playCue(u"\\Flashdisk\\Vondrel\\Sounds\\gong_końca.wav");
        std::u16string text;
        appendAnnouncementPiece(text, nameMessage(m_running));
        appendAnnouncementPiece(text, kTimeUpMessage);
        sayClockText(text);
    }

    const ChessTimer& timer(int player) const { return m_timers[player]; }

private:
    int nameMessage(int player) const {
        return player == m_firstRunner ? kFirstPlayerName : kSecondPlayerName;
    }

    void setTicking() {
        BackgroundThreads& threads = shellState().backgroundThreads;
        threads.busyTickZegar1 = m_running == kPlayerA ? 1 : 0;
        threads.busyTickZegar2 = m_running == kPlayerB ? 1 : 0;
    }

    void sayPlayer(int player) {
        std::u16string text;
        appendAnnouncementPiece(text, nameMessage(player));
        // chessTimeText gives an empty text for 0 and below, so a used-up clock is told by the
        // message instead.
        if (m_timers[player].remaining < 1)
            appendAnnouncementPiece(text, kTimeUpMessage);
        else
            text += u' ' + chessTimeText(m_timers[player].remaining);
        sayClockText(text);
    }

    void switchTo(int player) {
        playCue(u"\\Flashdisk\\Vondrel\\Sounds\\przełączanie.wav");
        m_running = player;
        // The incoming timer's lastCharge dates from its own last turn; without this start the
        // opponent's whole move would be charged to it.
        m_timers[m_running].start(clockNowMs());
        setTicking();
        sayMessage(nameMessage(m_running));
    }

    void togglePause() {
        BackgroundThreads& threads = shellState().backgroundThreads;
        m_paused = !m_paused;
        // Only the enable flag changes here. The zegar flags keep their player, so the same clock
        // is heard again after the pause.
        threads.busyTickEnabled = m_paused ? 0 : 1;
        // The pause is not charged: the running clock starts again from the resume.
        if (!m_paused)
            m_timers[m_running].start(clockNowMs());
        playCue(u"\\Flashdisk\\Vondrel\\Sounds\\pauza.wav");
    }

    void gameKey(int key) {
        const bool keyA = isEntryKey(key, KeySlot::kmPlayerA);
        const bool keyB = isEntryKey(key, KeySlot::kmPlayerB);
        if (keyA || keyB) {
            const int player = keyA ? kPlayerA : kPlayerB;
            // In a pause the players' keys only ask: each says its player's time and no clock is
            // switched.
            if (m_paused)
                sayPlayer(player);
            else if (player == m_running)
                switchTo(1 - player);
            // The other player's key while their opponent's clock runs changes nothing.
        } else if (isEntryKey(key, KeySlot::kmPrevious)) {
            sayPlayer(kPlayerA);
        } else if (isEntryKey(key, KeySlot::kmNext)) {
            sayPlayer(kPlayerB);
        } else if (key == kSpaceKey) {
            togglePause();
        } else {
            offerGlobalKey(key);
        }
    }

    ChessTimer m_timers[2];
    int m_running = kPlayerA;
    int m_firstRunner = kPlayerA;
    bool m_paused = false;
};

}  // namespace

int askChessTime(int& hours, int& minutes) {
    int key = 0;
    hours = 0;
    minutes = 0;
    const int h = askField(kHoursPrompt, 9, key);
    if (h < 0)
        return key;
    waitForSystemSilence();
    const int m = askField(kMinutesPrompt, 5, key);
    if (m < 0)
        return key;
    waitForSystemSilence();
    // Written only when both fields were answered. Leaving at the minutes drops the hours already
    // typed and keeps 0 and 0, which runChessClock takes as leaving.
    hours = h;
    minutes = m;
    return key;
}

void runChessClock() {
    sayMessageAndWait(kWelcomeMessage);
    int hours = 0;
    int minutes = 0;
    askChessTime(hours, minutes);
    if (hours == 0 && minutes == 0)
        return;
    // 1 h 30 min gives 5400. The largest entry, 99 h 59 min, gives 359940, still under the 360000
    // from which chessTimeText returns an empty text.
    const int32_t seconds = hours * 3600 + minutes * 60;
    std::u16string text;
    appendAnnouncementPiece(text, kTimeSetMessage);
    text += u' ' + chessTimeText(seconds);
    sayClockText(text);
    waitForSystemSilence();
    ChessClock clock(seconds);
    if (!clock.waitFirstMove())
        return;
    // False means the user left or a sleep was asked for, so there is no time-up announcement and
    // no review.
    if (!clock.play())
        return;
    clock.announceTimeUp();
    clock.reviewTimes();
}

}  // namespace shell
