// The Battleship application: the choice of opponent, the players' names and the turns.

#include "shell/games/battleship_app.h"

#include <string>

#include "platform/base/clock.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/help_and_files.h"
#include "shell/core/line_editor.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/games/game_cues.h"
#include "shell/games/game_keys.h"

namespace shell {

namespace {

constexpr int kIntroMessage = 691;
constexpr int kAgainstDeviceQuestion = 687;
constexpr int kFirstNameMessage = 596;
constexpr int kSecondNameMessage = 694;
constexpr int kYourShotMessage = 689;
constexpr int kDeviceShootsMessage = 690;
constexpr int kNameMask = 2;
constexpr int kRawUpKey = 0x1000;
constexpr int kRawDownKey = 0x4000;
constexpr int kCueOnlyKey = u'i';

ShellState& state() {
    return shellState();
}

bool asleep() {
    return state().keys.sleepRequested != 0;
}

// Moves one coordinate, kept within 1..10.
void step(int& coordinate, int by) {
    if (coordinate + by >= 1 && coordinate + by <= kSeaSize)
        coordinate += by;
}

// True when the key moved the cursor (or stood it at an edge).
bool moveCursor(SeaCursor& cursor, int key) {
    if (isEntryKey(key, KeySlot::kmPrevious))
        step(cursor.first, -1);
    else if (isEntryKey(key, KeySlot::kmNext))
        step(cursor.first, 1);
    else if (isEntryKey(key, KeySlot::kmUp) || key == kRawUpKey)
        step(cursor.second, -1);
    else if (isEntryKey(key, KeySlot::kmDown) || key == kRawDownKey)
        step(cursor.second, 1);
    else
        return false;
    return true;
}

// The shot's cues after the report: a hit, and the sinking when it was the ship's last part.
void playShot(Shot shot) {
    if (shot == Shot::Hit || shot == Shot::Sunk)
        playShotResult(kSeaHit);
    if (shot == Shot::Sunk)
        playGameCue(u"zatopiony.wav");
    else if (shot != Shot::Hit)
        playGameCue(u"nietrafiony.wav");
}

// A hit, sunk or missed cell's cue; water and intact parts have none.
const char16_t* cellCue(uint8_t code, const char16_t* hitCue) {
    if (code == kSeaHit)
        return hitCue;
    if (code == kSeaSunk)
        return u"wrak.wav";
    if (code == kSeaMiss)
        return u"puste_pole.wav";
    return nullptr;
}

int afterShot(const Sea& sea, int key) {
    return hasIntactPart(sea) ? key : kBattleshipOverKey;
}

struct Shooter {
    bool device = false;
    char16_t name[kEntryUnits] = {};
    SeaCursor cursor;
};

// A name typed after its prompt; false when the user left or gave none.
bool readName(int prompt, Shooter& shooter) {
    saySystemMessage(prompt);
    const int length = editTextLine(shooter.name, kNameMask, 0);
    return length > 0 && !asleep();
}

// Names the shooter and takes its turn on the target sea; help in a turn is shown and the same
// shooter goes on.
int takeTurn(Shooter& shooter, Sea& target) {
    ShellState& s = state();
    for (;;) {
        if (shooter.device) {
            speakMessageAndWait(s.speech.systemStream, s.menuTexts.systemComments.get(),
                                kDeviceShootsMessage);
            return computerTurn(shooter.cursor, target);
        }
        if (shooter.name[0] != 0)
            speakText(s.speech.systemStream, shooter.name);
        else
            saySystemMessage(kYourShotMessage);
        const int key = playerTurn(shooter.cursor, target);
        if (!isEntryKey(key, KeySlot::kmHelp))
            return key;
        showHelp(u"bitwa_morska_help.txt");
    }
}

// True when the game goes on after the turn's key.
bool goesOn(int key) {
    if (key == kBattleshipOverKey) {
        playGameCue(u"fanfary.wav");
        return false;
    }
    return !asleep() && !isEntryKey(key, KeySlot::kmBack);
}

}  // namespace

void speakCoordinates(int first, int second) {
    std::u16string name = {static_cast<char16_t>(u'a' + second - 1), u' '};
    if (first == kSeaSize)
        name += u"10";
    else
        name += static_cast<char16_t>(u'0' + first);
    speakText(state().speech.systemStream, name.c_str());
}

void playShotResult(uint8_t code) {
    if (const char16_t* cue = cellCue(code, u"trafiony.wav"))
        playGameCue(cue);
}

void playCellState(uint8_t code) {
    if (const char16_t* cue = cellCue(code, u"trafiony-view.wav"))
        startGameCue(cue);
}

int playerTurn(SeaCursor& cursor, Sea& sea) {
    for (;;) {
        const int key = readGameKey();
        if (key == 0 || isEntryKey(key, KeySlot::kmBack) || isEntryKey(key, KeySlot::kmHelp))
            return key;
        stopSpeaking(state().speech.systemStream);
        const uint8_t code = sea.at(cursor.first, cursor.second);
        if (key == kSpaceKey) {
            // A cell shot before is no shot: its cue again, and the turn goes on.
            if (code != kSeaWater && code != kSeaIntact) {
                playCellState(code);
                continue;
            }
            playGameCue(u"strzal.wav");
            playShot(fireAt(cursor.first, cursor.second, sea, true));
            return afterShot(sea, key);
        }
        moveCursor(cursor, key);
        if (key != kCueOnlyKey)
            speakCoordinates(cursor.first, cursor.second);
        playCellState(sea.at(cursor.first, cursor.second));
    }
}

int computerTurn(SeaCursor& cursor, Sea& sea) {
    stepToDeviceTarget(cursor, sea);
    speakCoordinates(cursor.first, cursor.second);
    waitForSystemSilence();
    playGameCue(u"strzal.wav");
    const Shot shot = fireAt(cursor.first, cursor.second, sea, false);
    playShot(shot == Shot::Repeated ? Shot::Missed : shot);
    return afterShot(sea, 0);
}

bool placeBothFleets(Sea& first, Sea& second, SeaDraw draw) {
    if (placeFleet(first, draw) && placeFleet(second, draw))
        return true;
    logError(__FILE_NAME__, __LINE__, "Cannot place a Battleship fleet in %d tries",
             kPlacementTries);
    return false;
}

void runBattleship() {
    ShellState& s = state();
    platform::seedRandom(platform::systemTime().milliseconds);
    Sea seas[2];
    if (!placeBothFleets(seas[0], seas[1]))
        return;
    playGameCue(u"syrena.wav");
    speakMessageAndWait(s.speech.systemStream, s.menuTexts.systemComments.get(), kIntroMessage);
    saySystemMessage(kAgainstDeviceQuestion);
    const int key = readGameKey();
    if (key == 0 || isEntryKey(key, KeySlot::kmBack))
        return;
    Shooter shooters[2];
    if (isEntryKey(key, KeySlot::kmYes)) {
        shooters[1].device = true;
    } else if (!readName(kFirstNameMessage, shooters[0]) ||
               !readName(kSecondNameMessage, shooters[1])) {
        return;
    }
    // The first shooter aims at the second fleet placed, the second at the first.
    for (;;) {
        if (!goesOn(takeTurn(shooters[0], seas[1])))
            return;
        if (!goesOn(takeTurn(shooters[1], seas[0])))
            return;
    }
}

}  // namespace shell
