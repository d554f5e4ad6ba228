// The upgrade over the platform's file search and the neighbours' archive and folder calls.
// The archive is checked whole before the card's start-up folders are touched.

#include "shell/system/sd_upgrade.h"

#include <cstdint>

#include "VStrings"
#include "platform/storage/attributes.h"
#include "platform/storage/file_search.h"
#include "platform/storage/files.h"
#include "shell/core/shell_state.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/speaking.h"
#include "shell/core/version_text.h"

namespace shell {

namespace {

// Finds an upgrade archive in the card's root, compares its version with the running one and
// unpacks it over the card. runSdCardUpgrade goes from checks that change nothing (power,
// presence, version) to unpack, which tests the archive before clearing the start-up folders. The
// archive is deleted last, after extraction has reported success, so a failed attempt can be
// repeated. Versions are compared as whole numbers from parseUpgradeVersion, where 0 means no
// usable version.
constexpr std::size_t kVersionTextMax = 20;
constexpr int kMinorScale = 100;
constexpr int32_t kUpgradeMillivolts = 4000;
constexpr char16_t kCardFolder[] = u"\\SD Card\\";
constexpr char16_t kArchivePattern[] = u"\\SD Card\\Upgrade ?.?? *.zip";
// Must match the fixed start of kArchivePattern: cutting 8 characters from "Upgrade 9.45 nowa.zip"
// leaves "9.45 nowa.zip".
constexpr std::size_t kArchivePrefixLength = 8;  // "Upgrade "
constexpr const char16_t* kStartUpFolders[] = {u"\\SD Card\\Autorun\\", u"\\SD Card\\UPGRADE\\"};

void reportUpgradeProblem(int line, const char* what, const std::u16string& text) {
    const std::string name = utf16ToUtf8(text);
    logError(__FILE_NAME__, line, "upgrade %s: %s", what, name.c_str());
}

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

void sayAndWait(int message) {
    ShellState& state = shellState();
    speakMessageAndWait(state.speech.systemStream, state.menuTexts.systemComments.get(), message);
}

// Either condition is enough. A current of -200 with 4100 mV passes, the same current with 3900 mV
// does not, and a current of zero or more passes at any voltage.
bool powerAllowsUpgrade() {
    const PowerState& power = shellState().power;
    return power.batteryCurrent.load() >= 0 || power.batteryVoltage.load() >= kUpgradeMillivolts;
}

// The deletes ask nothing while confirmed; the flag is given back its value after. A folder
// that stays (a file in it would not go) is logged: the unpacking writes over what is left.
void clearStartUpFolders() {
    NeighbourServices& n = shellState().neighbours;
    if (n.editor.deleteTree == nullptr)
        return;
    // The exchange sets the flag and fetches its old value in one step. No return may be put
    // between here and the restoring line, or later deletes elsewhere would also go unasked.
    const uint8_t confirmed = n.flags.deleteTreeConfirmed.exchange(1);
    for (const char16_t* folder : kStartUpFolders) {
        // A failed delete is reported only when the folder still exists, since a card without that
        // folder is an ordinary case.
        if (n.editor.deleteTree(folder) == 0 &&
            platform::fileAttributes(folder) != platform::kInvalidAttributes)
            reportUpgradeProblem(__LINE__, "folder not cleared", folder);
    }
    n.flags.deleteTreeConfirmed = confirmed;
}

bool unpack(const std::u16string& archive) {
    ReadingServices& reading = shellState().neighbours.reading;
    // Both functions are checked before anything is deleted; otherwise the folders could be
    // cleared with no means of filling them again.
    if (reading.unzipArchiveToFolder == nullptr || reading.archiveFitsFolder == nullptr) {
        reportUpgradeProblem(__LINE__, "no archive reader", archive);
        return false;
    }
    // The last point at which the card is still untouched; a refusal here leaves the start-up
    // folders as they were.
    if (reading.archiveFitsFolder(archive.c_str(), kCardFolder) == 0) {
        reportUpgradeProblem(__LINE__, "archive refused", archive);
        return false;
    }
    sayAndWait(869);
    clearStartUpFolders();
    // Nothing here sets the current folder back, so it stays at the card's root even when
    // extraction fails.
    setPathField(shellState().parameters.currentFolder, kCardFolder);
    // 1 only once every item is written and flushed: until then the archive must stay.
    if (reading.unzipArchiveToFolder(archive.c_str(), kCardFolder) == 0) {
        reportUpgradeProblem(__LINE__, "extraction failed", archive);
        return false;
    }
    return true;
}

}  // namespace

int parseUpgradeVersion(const std::u16string& text) {
    if (text.size() > kVersionTextMax)
        return 0;
    // With no space, find gives npos and substr takes the whole text, so a bare "9.45" parses too.
    const std::u16string version = text.substr(0, text.find(u' '));
    const std::size_t point = version.find(u'.');
    const std::u16string major = version.substr(0, point);
    const std::u16string minor =
        point == std::u16string::npos ? std::u16string() : version.substr(point + 1);
    const auto allDigits = [](const std::u16string& part) {
        for (char16_t c : part)
            if (!isDigit(c))
                return false;
        return true;
    };
    // Five major digits keep the result at or below 9,999,999, well within an int. A missing or
    // empty minor part is accepted: "9" and "9." both give 900.
    if (major.empty() || major.size() > 5 || minor.size() > 2 || !allDigits(major) ||
        !allDigits(minor)) {
        reportUpgradeProblem(__LINE__, "no version in", text);
        return 0;
    }
    int value = 0;
    for (char16_t c : major)
        value = value * 10 + (c - u'0');
    int fraction = 0;
    // Missing decimals count as zeros on the right: ".3" becomes 3, then 30, while ".05" becomes
    // 0, then 5. That keeps 9.3 above 9.05.
    for (std::size_t i = 0; i < 2; ++i)
        fraction = fraction * 10 + (i < minor.size() ? minor[i] - u'0' : 0);
    return value * kMinorScale + fraction;
}

int runSdCardUpgrade() {
    if (!powerAllowsUpgrade()) {
        sayAndWait(870);
        return 0;
    }
    platform::FileSearch search;
    platform::FindData found;
    // One search result is taken; further matching archives on the card are not looked at.
    if (!search.start(kArchivePattern, found)) {
        sayAndWait(866);
        return 0;
    }
    // The part passed on includes the extension and has to fit the parser's 20 characters; "9.45
    // nowa.zip" takes 13.
    const int newVersion = parseUpgradeVersion(found.name.substr(kArchivePrefixLength));
    if (newVersion == 0)
        return 0;
    // An equal version goes on without a question. With 9.45 running, an archive for 9.30 compares
    // 945 with 930 and asks first.
    if (parseUpgradeVersion(kVersionText) > newVersion) {
        saySystemMessage(865);
        // Silence counts as a refusal: if no key comes within the wait, the upgrade stops with the
        // card unchanged.
        if (!isEntryKey(getKey(kKeyWaitMs), KeySlot::kmYes))
            return 0;
    }
    const std::u16string archive = kCardFolder + found.name;
    if (!unpack(archive)) {
        sayAndWait(867);  // the main menu's announcement after a refusal stops speech
        return 0;
    }
    // The upgrade is already on the card by now, so a failed delete is logged and the result stays
    // 1.
    if (!platform::deleteFile(archive.c_str()))
        reportUpgradeProblem(__LINE__, "archive not deleted", archive);
    sayAndWait(868);
    return 1;
}

}  // namespace shell
