// Talking to the Bluetooth module: command mode, commands built from the fixed templates with a
// one-character link id, replies read with time-outs, the volume. Main thread only; the key-poll
// thread may run beside it and only fills KeyPollSlot.
#pragma once

#include <string>

namespace shell {

// 1 when the module answered "OK" within five probes (a command-back pulse and "AT" each).
int enterCommandMode();
// Reads a reply into buffer (size bytes, always left terminated): up to ten polls 500 ms apart
// for its first bytes, then on while they flow. The bytes held (> 0); 0 for nothing (a reply first
// seen on the tenth poll counts as none) or a back key caught while waiting; -1 for a back key
// caught while the reply flowed. A key in KeyPollSlot stops the polling; with `tick`, each poll
// ticks (the codec volume and bookmark.wav).
int readModuleReply(char* buffer, int size, int tick);
// The tick of a long module dialogue: the codec volume and bookmark.wav, not waited for.
void tickReply();
void flushBluetoothInput();  // drops what the module has sent
void killDevice(int slot);   // "KILL <address>" for a used slot
void sendBluetoothVolume();  // "VOLUME n", then the active HID link selected again

// The command templates; where one holds "x", the link id replaces it at that position.
constexpr char kProbeCommand[] = "AT\n";
constexpr char kListCommand[] = "LIST\n";
constexpr char kCloseCommand[] = "CLOSE x\n";
constexpr int kCloseIdAt = 6;
constexpr char kSelectCommand[] = "SELECT x\n";
constexpr int kSelectIdAt = 7;

// Module-level sends (nothing when the radio link is not bound); the text goes through the
// session's command buffer, cut to fit it.
void sendModuleCommand(const std::string& text);
// A template with the link id at its position.
void sendLinkCommand(const char* pattern, int idAt, char id);
// One read of at most size - 1 bytes into buffer, cleared first; the bytes read.
int receiveModuleBytes(char* buffer, int size);
// True when the module may be talked to: powered by the shell and not unavailable.
bool moduleReachable();

}  // namespace shell
