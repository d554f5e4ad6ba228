// The notes editor's files: reading a note in any of its encodings (UTF-16 of either byte
// order, UTF-8, Windows-1250) into the document, and writing it back as UTF-16LE with its mark
// through a safe save, so the old file is never lost.
#pragma once

#include <string>

#include "shell/editor/editor_document.h"

namespace shell {

constexpr int32_t kNoteCapacity = kDocumentLines * kSlotUnits - 1;  // characters a note holds
constexpr char16_t kNotesFolder[] = u"\\Flashdisk\\Notes\\";

enum SaveResult { kSaved = 0, kNotConfirmed = 1, kSaveCancelled = 2, kSaveFailed = 3 };

// A note's bytes as text: FF FE is UTF-16LE, FE FF UTF-16BE, EF BB BF and well-formed UTF-8 are
// UTF-8, anything else Windows-1250; lone LFs get their CR and a zero character reads as a
// blank. False, with the reason logged, for a text longer than a note holds.
bool decodeNoteBytes(const std::string& bytes, std::u16string& text);
// The same; `whole` is false when some bytes did not read as text (a last odd byte of UTF-16, a
// malformed UTF-8 sequence, a zero character), so the text written back would not hold them.
bool decodeNoteBytes(const std::string& bytes, std::u16string& text, bool& whole);
// The document as a file: FF FE, then its lines with a lone LF written as CR LF and a CR after a
// CR dropped; each line expanded through the grade tables when expandGrade is 0..4.
std::string encodeNoteBytes(const EditorDocument& doc, int expandGrade);

// Reads folder + fileName into the document (its previous text replaced, the cursor at the
// start). 1 when read; 0, the document empty, for a file that cannot be read or is too long.
// A file read only in part is remembered in partlyReadFrom.
int loadEditorDocument(EditorDocument& doc);
// Writes the document back: asks about a .bra written as .txt (askForTxt) and about an existing
// file, then saves it whole or not at all. A SaveResult; kSaveFailed has spoken message 40.
// Over the file it was read from in part, the question is asked after message 1 even with a
// power-off pending, which then leaves the file untouched (kNotConfirmed).
int saveEditorDocument(EditorDocument& doc, int askForTxt);

}  // namespace shell
