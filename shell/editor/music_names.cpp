// Names of music characters from the system messages: pitch and value of a note, or the sign.

#include "shell/editor/music_names.h"

#include <string>

#include "shell/core/message_lines.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/editor/braille_music.h"

namespace shell {

namespace {

constexpr int kPitchMessage[12] = {470, 0, 471, 0, 472, 473, 0, 474, 0, 475, 0, 476};

int valueMessage(int duration) {
    switch (duration) {
        case 2:
            return 478;
        case 4:
            return 479;
        case 8:
            return 480;
        default:
            return 481;
    }
}

// The message naming a sign, a mark or a time-signature unit; 0 for none. The eighth unit is
// written '(' or ')', as the header accepts both.
int signMessage(char16_t c) {
    switch (c) {
        case u'ć':
            return 457;
        case u'ł':
            return 458;
        case u'ą':
            return 459;
        case u'#':
            return 460;
        case u' ':
            return 461;
        case u'|':
            return 462;
        case u'"':
            return 463;
        case u'$':
            return 464;
        case u',':
            return 465;
        case u';':
            return 466;
        case u'/':
            return 467;
        case u'(':
        case u')':
            return 468;
        default:
            return 0;
    }
}

std::u16string messageText(int message) {
    const char16_t* text = cachedMessageText(message);
    return text != nullptr ? std::u16string(text) : std::u16string();
}

std::u16string nameOf(char16_t c) {
    int semitone = 0;
    int duration = 0;
    if (isMusicNoteChar(c) && brailleMusicCellToNote(c, semitone, duration))
        return messageText(kPitchMessage[semitone]) + u" " + messageText(valueMessage(duration));
    const int sign = signMessage(c);
    return sign != 0 ? messageText(sign) : std::u16string();
}

}  // namespace

void speakSpecialChar(char16_t c) {
    SpeechStreamInfo* stream = shellState().speech.systemStream;
    stopSpeaking(stream);
    speakText(stream, nameOf(c).c_str());
}

}  // namespace shell
