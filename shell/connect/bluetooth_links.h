// The link ids of the device table refreshed from the module's "LIST" report, and closing links.
// Main thread only.
#pragma once

#include <string_view>

namespace shell {

// Applies a "LIST" report to the table's link ids: -1 when it holds no "LIST" (the ids are left
// as they were), else 1 when a line names a link of `slot` (any number, 9 never matches) and 0
// otherwise. The walk ends at a line of more than 99 characters or one without its CR.
int applyLinkReport(std::string_view report, int slot);
// Asks the module for its links and refreshes the ids; 1 when `slot` has one.
int parseBluetoothList(int slot);

// Every link of every slot closed, the selected device and the active links forgotten: 1 when
// no link is left (also with the module off).
int closeBluetoothLinks();
// Up to five passes of closes for one device: 1 when it has no link left.
int closeDeviceLinks(int slot);
// One profile's two links: 1 when both of its ids are now clear.
int closeHidLinks(int slot);
int closeA2dpLinks(int slot);
int closeA2dpSourceLinks(int slot);
int closeHfpLinks(int slot);
int closeSppLinks(int slot);

}  // namespace shell
