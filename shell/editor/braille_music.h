// Braille music in the editor's text: which characters are notes and rests of which length, the
// signs, octave marks and the interval rule, the header's key signature, time signature and
// tempo, and the measure arithmetic that tells a whole note from a sixteenth. Plays through the
// tone synthesiser (tone_output.h) with the music state of ShellState.
#pragma once

#include <cstdint>
#include <string>

#include "shell/editor/editor_document.h"

namespace shell {

constexpr int kNoMusicNote = 37;
constexpr int kMusicRest = 36;

// True for a note or rest character, with its semitone (36 for a rest) and duration code (1
// whole, 2 half, 4 quarter, 8 eighth); else false, semitone 37 and duration 1.
bool brailleMusicCellToNote(char16_t c, int& semitone, int& duration);
bool isMusicNoteChar(char16_t c);  // a pitched note
bool isMusicRestChar(char16_t c);
// The interval rule: an upward leap to C or D of nine semitones or more raises octaveOffset by
// an octave, a downward one to A or B lowers it; kept within 0..24. previous 36: nothing.
void trackOctave(int semitone, int previous);
// A key signature of n = 1..6 sharps (F C G D A E) or flats (B E A D G C); marks only added.
void setKeySignatureSharps(int n);
void setKeySignatureFlats(int n);

// Reads the first line's key signature, time signature and tempo into the music state; 1 when
// it held a time signature.
int parseMusicHeader(const EditorDocument& doc);
// octaveOffset for the note under the cursor, from the octave mark and notes before it.
void findCurrentOctave(const EditorDocument& doc);
// The key signature and the signs met earlier in the cursor's measure (the sign just before the
// cursor's note included), as 36-entry tables.
void collectMeasureAccidentals(const EditorDocument& doc, uint8_t* flats, uint8_t* sharps);
// The note character c as the editor steps onto it; playTone's result.
int playMusicNote(char16_t c, int wholeNoteMs, const uint8_t* flats, const uint8_t* sharps);
// The marked range (block start to block end), resp. the cursor to the end, played as music; the
// key that cut it short, else 0. The cursor and marks stay.
int playMusicLine(const EditorDocument& doc);
int playMusicToEnd(const EditorDocument& doc);
// A whole text by the same rules from octaveOffset 12.
int playMusicText(const std::u16string& text);

}  // namespace shell
