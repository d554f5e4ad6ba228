// The musical names of Braille music characters, as the editor announces them in music mode.
#pragma once

namespace shell {

// Stops the system stream and speaks the character's name on it: a note's pitch and value, a
// sign's or mark's name; an empty text for a rest or any other character.
void speakSpecialChar(char16_t c);

}  // namespace shell
