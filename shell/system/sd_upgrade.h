// Installing a software upgrade from "Upgrade N.NN *.zip" in the SD card's root: power and
// version checks, the card's start-up folders cleared, the archive unpacked onto the card.
// Reading archives is the reading applications'; deleting folders the file manager's.
#pragma once

#include <string>

namespace shell {

// The version a text starts with ("9.45 nowa.zip" -> 945, "9.3 ..." -> 930, "9.05" -> 905):
// the major number times 100 plus the minor as two decimal places. 0 for a text over 20
// characters, a non-digit, or more than two minor digits (the last two logged).
int parseUpgradeVersion(const std::u16string& text);

// 1 when an upgrade was extracted (the archive then deleted), else 0: 870 on low power, 866
// without an archive, 865 before a downgrade (only the yes key goes on), 867 for an archive
// that is unsafe, too large or fails to extract (the card's folders and the archive kept).
int runSdCardUpgrade();

}  // namespace shell
