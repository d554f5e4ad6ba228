// Application kit: the shell's applications may include this header.
// Tests of a file name's extension and the two extension rewrites the shell's applications share.
// Splitting and joining paths is VStrings'.
#pragma once

namespace shell {

// 0 when the zero-terminated name ends in the extension, 1 otherwise (and for a null name).
// Letters match in either case, the digit of ".mp3" and the dot exactly. A name shorter than
// the extension with its dot gives 1; ".htm" needs a name of 5 or more, so the name ".htm"
// alone never matches.
int cmpExtDocx(const char16_t* name);
int cmpExtHtm(const char16_t* name);
int cmpExtHtml(const char16_t* name);
int cmpExtEpub(const char16_t* name);
int cmpExtTxt(const char16_t* name);
int cmpExtVdl(const char16_t* name);
int cmpExtMp3(const char16_t* name);
int cmpExtWav(const char16_t* name);
int cmpExtZkl(const char16_t* name);
int cmpExtBra(const char16_t* name);
int cmpExtZip(const char16_t* name);

// Overwrite the name's last three characters with "txt" / "bra" (the caller passes a name that
// ends in a three-letter extension) and return its length. A name under 4 characters is left
// as it is; a null name gives 0.
int setExtTxt(char16_t* name);
int setExtBra(char16_t* name);

}  // namespace shell
