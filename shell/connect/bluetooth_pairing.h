// Pairing a new device, actively by inquiry or passively when the remote asks, and forgetting
// the pairings. Main thread only; the key poller runs while the module is waited for.
#pragma once

namespace shell {

constexpr char kPairingPin[] = "5862";  // the module's fixed PIN

// Pairs a new device into the first free slot and saves the table: the slot, or 9 when nothing
// was paired (no free slot, the user left, the remote is paired already, the module failed).
int pairNewDevice();
// "SET BT PAIR *" when the module may be talked to.
void forgetAllPairings();

}  // namespace shell
