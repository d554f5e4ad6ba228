// The colour recognizer's actions: teaching, the list of taught colours, comparing two
// surfaces and the tolerance.

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/sound_cue.h"
#include "shell/core/app_keys.h"
#include "shell/core/line_editor.h"
#include "shell/core/message_lines.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"
#include "shell/tools/colour_files.h"
#include "shell/tools/colour_names.h"
#include "shell/tools/colour_sensor.h"
#include "shell/tools/colour_speech.h"
#include "shell/tools/colour_tester.h"

namespace shell {

namespace {

// Lets the user teach, list, delete and compare colours by key and speech, and set the matching
// tolerance. The actions share one ColourState, whose table holds the factory records first and
// the taught ones from index kFactoryColours on, with each name on the line of its record's index.
// Teaching measures first and asks for the name afterwards; saveTaughtColour and deleteColour then
// change files and table together. compareColours reads the sensor directly and leaves the table
// alone.
constexpr int kPutSensorMessage = 502;
constexpr int kNamePrompt = 493;
constexpr int kLearnedMessage = 506;
constexpr int kKnownQuestion = 554;
constexpr int kToleranceMessage = 500;
constexpr int kListMessage = 507;
constexpr int kNoneTaughtMessage = 504;
constexpr int kDeletedMessage = 505;
constexpr int kOfMessage = 232;
constexpr int kReadyMessage = 508;
constexpr int kOtherSurfaceMessage = 503;
constexpr int kDifferentMessage = 510;
constexpr int kNameMask = 3;
constexpr float kSameShares = 2.0f;
constexpr float kSameBrightness = 0.2f;
constexpr char16_t kTadaSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\tada.wav";

std::u16string numberText(int number) {
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

// A taught colour in the list: its name, its number among the taught ones, "of", their count.
void sayTaughtColour(int record) {
    const ColourState& s = colourState();
    std::u16string text = s.names ? nameOnLine(s.names.get(), record) : std::u16string();
    std::u16string of = copyOfMessageLine(kOfMessage);
    if (!of.empty())
        of.pop_back();
    // Numbers start at 1 after the factory records: the record at index kFactoryColours is said as
    // 1, and the count after "of" leaves the factory colours out too.
    text += u" " + numberText(record - kFactoryColours + 1) + u" " + of + u" " +
            numberText(s.table.count - kFactoryColours);
    speakTextWithCharNames(text.c_str());
}

}  // namespace

int addColour() {
    ColourState& s = colourState();
    if (s.table.count >= kMaxColours)
        return 0;
    sayColourMessage(kNamePrompt);
    char16_t name[kEntryUnits] = {};
    if (editTextLine(name, kNameMask, 0) <= 0)
        return 0;
    // No reading is taken here. saveTaughtColour stores s.lastMeasured, so the measuring has to
    // come before the name is asked.
    return saveTaughtColour(name) ? 1 : 0;
}

int teachColour() {
    ColourState& s = colourState();
    const int tolerance = s.tolerance;
    // The user's tolerance is set aside while the surface is measured and matched, and put back at
    // the end. An early return between the two would leave it at 1.
    s.tolerance = 1;
    sayColourMessage(kPutSensorMessage);
    const int key = nextColourKey();
    // A full table is noticed before the measuring, so the user is not asked to name a colour that
    // has no room.
    if (key != 0 && !isBackKey(key) && s.table.count < kMaxColours) {
        const int known = measureColour();
        bool keep = true;
        if (known != kNoColour) {
            sayColourMessageAndWait(kKnownQuestion);
            // Only kmYes removes the known colour. With any other answer keep stays true and the
            // new colour is added beside it; a failed delete clears keep, so nothing is added.
            if (isEntryKey(nextColourKey(), KeySlot::kmYes))
                keep = deleteColour(known);
        }
        if (keep && addColour() != 0)
            sayColourMessageAndWait(kLearnedMessage);
    }
    s.tolerance = tolerance;
    return 1;
}

int setTolerance() {
    ColourState& s = colourState();
    int tolerance = s.tolerance;
    clearSpeechBuffer();
    appendMessage(kToleranceMessage);
    // The user hears the value turned round: a stored 1 is said as 9 and a stored 10 as 0.
    appendNumber(10 - tolerance);
    speakSpeechBufferOn(shellState().speech.systemStream);
    for (;;) {
        const int key = nextColourKey();
        if (isEntryKey(key, KeySlot::kmNext)) {
            // kmNext lowers the stored value so that the spoken one rises; after a spoken 9 it
            // wraps to 0.
            tolerance = tolerance <= 1 ? 10 : tolerance - 1;
        } else if (isEntryKey(key, KeySlot::kmPrevious)) {
            tolerance = tolerance >= 10 ? 1 : tolerance + 1;
        } else {
            // The keys above changed only the local copy, so leaving with another key keeps the
            // old tolerance in force.
            if (key == kSpaceKey || isEntryKey(key, KeySlot::kmConfirm))
                s.tolerance = tolerance;
            return 1;
        }
        speakText(shellState().speech.systemStream, numberText(10 - tolerance).c_str());
    }
}

int browseColours() {
    ColourState& s = colourState();
    if (s.table.count >= kMaxColours)
        return 1;
    if (s.table.count <= kFactoryColours) {
        sayColourMessage(kNoneTaughtMessage);
        return 1;
    }
    sayColourMessageAndWait(kListMessage);
    int at = kFactoryColours;
    sayTaughtColour(at);
    for (;;) {
        const int key = nextColourKey();
        // Taken afresh for each key, because a delete shortens the table.
        const int last = s.table.count - 1;
        if (key == 0 || isBackKey(key))
            return 1;
        if (isEntryKey(key, KeySlot::kmNext))
            at = at >= last ? kFactoryColours : at + 1;
        else if (isEntryKey(key, KeySlot::kmPrevious))
            at = at <= kFactoryColours ? last : at - 1;
        else if (isEntryKey(key, KeySlot::kmFirst))
            at = kFactoryColours;
        else if (isEntryKey(key, KeySlot::kmLast))
            at = last;
        else if (isEntryKey(key, KeySlot::kmDelete)) {
            if (!deleteColour(at))
                continue;  // logged and warned; the list stays as it was
            if (s.table.count <= kFactoryColours) {
                clearSpeechBuffer();
                for (int message : {kDeletedMessage, kNoneTaughtMessage, kReadyMessage})
                    appendMessage(message);
                speakSpeechBufferOn(shellState().speech.systemStream);
                return 0;
            }
            // After a delete the following record has moved into index at, so the place is kept.
            // If the last record went, at steps back to the new last one.
            at = std::min(at, s.table.count - 1);
            sayColourMessageAndWait(kDeletedMessage);
        } else {
            continue;
        }
        sayTaughtColour(at);
    }
}

int compareColours() {
    sayColourMessage(kPutSensorMessage);
    int key = nextColourKey();
    if (key == 0 || isBackKey(key))
        return 1;
    // This reading stays the reference for the whole loop: each later surface is compared with it,
    // not with the one before. Both readings pass the same toolsOption to the sensor.
    const ColourReading first = readColourSensor(shellState().parameters.toolsOption);
    const ColourRecord reference = colourOf(first.red, first.green, first.blue);
    sayColourMessage(kOtherSurfaceMessage);
    for (;;) {
        key = nextColourKey();
        if (key == 0 || isBackKey(key))
            return 1;
        const ColourReading other = readColourSensor(shellState().parameters.toolsOption);
        const ColourRecord measured = colourOf(other.red, other.green, other.blue);
        // Both tests must hold: a share distance under 2.0, and a brightness less than 20 % of the
        // reference away. A reference brightness of 50 thus accepts values above 40 and below 60.
        if (shareDistance(reference, measured) < kSameShares &&
            std::fabs(reference.brightness - measured.brightness) <
                kSameBrightness * reference.brightness)
            platform::playSound(kTadaSound, platform::kSoundFileName | platform::kSoundAsync);
        else
            sayColourMessage(kDifferentMessage);
    }
}

}  // namespace shell
