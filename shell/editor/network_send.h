// Sending a note to a network peer through the bound WiFi library: the text as Windows-1250
// lines of the editor's line length, each ended by CR LF, then an end-of-text byte. Messages 649,
// 640 (through the reconnection), 648 and 651 are spoken here; the question and the verdict are
// the editor command's.
#pragma once

#include <cstdint>
#include <string>

#include "shell/editor/document_reader.h"
#include "shell/editor/editor_document.h"

namespace shell {

constexpr int kNetworkLineLimit = 252;  // characters a sent line carries before its CR LF
constexpr int kNetworkLineBytes = kNetworkLineLimit + 3;
constexpr char kEndOfText = 26;

// The Windows-1250 byte of a character; '?' for one the code page lacks.
unsigned char toWindows1250Char(char16_t ch);

// The bytes one sent line carries for the characters of [from, to): at most 252 of them, ending
// after a CR; trailing CR and LF dropped (a CR that is the first character stays); CR and LF
// appended. Returns how many characters of the text it took.
int32_t networkLineBytes(DocumentReader& reader, int32_t from, int32_t to, std::string& bytes);
// The wrapped line around the cursor into buffer (kNetworkLineBytes), ended by CR, LF and 0.
// 1 when the whole line fitted (fewer than 253 characters); the cursor is kept.
int buildNetworkLine(const EditorDocument& doc, char* buffer);

// The whole send: WiFi joined (a known network rejoined when needed), the current network's peer
// connected (10 tries a second apart), every wrapped line sent from the text's start, the end
// byte, then disconnected. 1 when every send took all its bytes; 0, with nothing sent, when the
// library is absent or the line or page length lies outside 1..255. The document is unchanged.
int sendDocumentOverNetwork(const EditorDocument& doc);

// At the editor's end: a peer link and a WiFi connection still open are closed (10 tries, half
// a second apart), then the library closed.
void closeEditorNetwork();

}  // namespace shell
