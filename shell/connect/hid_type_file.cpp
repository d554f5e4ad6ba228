// Typing a whole text file on the host, and the keyboard's dialogue that chooses it.

#include <string>

#include "platform/storage/files.h"
#include "shell/connect/bluetooth_busy.h"
#include "shell/connect/bluetooth_devices.h"
#include "shell/connect/hid_keyboard.h"
#include "shell/connect/hid_reports.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/help_and_files.h"
#include "shell/core/key_reading.h"
#include "shell/core/polish_letters.h"
#include "shell/core/shell_state.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"

namespace shell {

namespace {

// Types a text file on the Bluetooth host as keyboard reports, one key at a time. The dialogue
// obtains a folder and a name, typeNote passes them on and says the closing message, and
// typeTextFile does the work: the whole file into memory, its bytes into key codes, then each code
// looked up for the host's kind and sent. Nothing is sent until the file has been read, found to
// hold text and the language found to be Polish. A key poller runs during the typing, so that a
// caught key can end it early.
constexpr int kTypeFileQuestion = 768;
constexpr int kTypedMessage = 769;
constexpr char16_t kNotesFolder[] = u"\\Flashdisk\\Notes\\";
constexpr char16_t kByteOrderMark = 0xFEFF;
constexpr uint64_t kLargestTypedFile = 16u << 20;  // far beyond any note worth typing
constexpr int kNewLineKey = 5;

// The whole file, or false when its size or any of its bytes cannot be read.
bool readWhole(const std::u16string& path, std::string& bytes) {
    platform::File file = platform::File::open(path.c_str(), platform::Access::Read,
                                               platform::Disposition::OpenExisting);
    uint64_t size = 0;
    // The limit of 16,777,216 bytes, itself still accepted, also keeps the casts of size to 32
    // bits below from losing anything.
    if (!file.isOpen() || !file.size(size) || size > kLargestTypedFile)
        return false;
    bytes.assign(static_cast<std::size_t>(size), '\0');
    uint32_t total = 0;
    uint32_t done = 0;
    // A read may return fewer bytes than asked, so the next one continues at total. A read of
    // nothing before size is reached is a failure; without that test the loop would not end. An
    // empty file skips the loop and gives true, and typeTextFile then turns it down for having no
    // keys.
    while (total < size) {
        if (!file.read(&bytes[total], static_cast<uint32_t>(size) - total, &done) || done == 0)
            return false;
        total += done;
    }
    return true;
}

// The key codes to type: a UTF-16 file (its mark first) taken to Windows-1250 bytes, any other
// byte for byte; CR dropped, LF the new-line key.
std::u16string keysOf(const std::string& bytes) {
    std::u16string keys;
    const auto unit = [&bytes](std::size_t i) {
        return static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                     (static_cast<uint8_t>(bytes[i + 1]) << 8));
    };
    // Units are built low byte first, so a file that starts FF FE gives 0xFEFF and counts as wide.
    const bool wide = bytes.size() >= 2 && unit(0) == kByteOrderMark;
    const std::size_t step = wide ? 2 : 1;
    // Starts past the mark in a wide file. The bound drops an odd last byte, so unit never reads
    // beyond the end. The text a, CR, LF, b becomes the keys a, 5, b.
    for (std::size_t i = wide ? 2 : 0; i + step <= bytes.size(); i += step) {
        char16_t c = wide ? polishToCp1250(unit(i)) : static_cast<uint8_t>(bytes[i]);
        if (c == u'\r')
            continue;
        keys += c == u'\n' ? static_cast<char16_t>(kNewLineKey) : c;
    }
    return keys;
}

void sayMessage(int message) {
    ShellState& state = shellState();
    speakMessageAndWait(state.speech.systemStream, state.menuTexts.systemComments.get(), message);
}

// The busy tick and the key poller for the typing; both stopped and joined at the end.
class TypingThreads {
public:
    TypingThreads() : m_threads(shellState().backgroundThreads) {
        m_tick = m_threads.startBusyTick(BusyTickSound::Bookmark);
        m_poll = m_threads.startKeyPoll();
        m_threads.keyPollSlot = 0;
    }
    // Only the threads that did start are stopped. The slot is cleared last, so a later user of it
    // does not find a key left over from here.
    ~TypingThreads() {
        m_threads.keyPollSlot = 1;
        if (m_poll)
            m_threads.stopKeyPoll();
        if (m_tick)
            m_threads.stopBusyTick();
        m_threads.keyPollSlot = 0;
    }
    TypingThreads(const TypingThreads&) = delete;
    TypingThreads& operator=(const TypingThreads&) = delete;
    bool keyCaught() const { return m_threads.keyPollSlot.load() != 0; }

private:
    BackgroundThreads& m_threads;
    bool m_tick = false;
    bool m_poll = false;
};

}  // namespace

int typeTextFile(const char16_t* name, const char16_t* folder) {
    if (name == nullptr || folder == nullptr)
        return -1;
    // Joined as they are, so folder must end with its backslash, as kNotesFolder does.
    const std::u16string path = std::u16string(folder) + name;
    std::string bytes;
    if (!readWhole(path, bytes)) {
        logError(__FILE_NAME__, __LINE__, "the file to type could not be read whole");
        playWarningSound();
        return -1;
    }
    const std::u16string keys = keysOf(bytes);
    if (keys.empty()) {
        logError(__FILE_NAME__, __LINE__, "the file to type holds no text");
        playWarningSound();
        return -1;
    }
    const HidLanguage language = hidLanguageOf(shellState().speech.languageFolder);
    if (language != HidLanguage::Polish) {
        logError(__FILE_NAME__, __LINE__, "files are typed only with the Polish language");
        playWarningSound();
        return -1;
    }
    // Declared before threads and therefore destroyed after them: both threads are stopped before
    // the busy state ends.
    BluetoothBusy busy;
    TypingThreads threads;
    const int hostKind = bluetoothState().hostKind;
    int typed = 0;
    for (const char16_t key : keys) {
        // Tested between keys only: sendHidKeyReport ends with everything released, so stopping
        // here leaves no key pressed on the host.
        if (threads.keyCaught())
            break;
        const HidKey entry = hidKeyFor(hostKind, language, key);
        sendHidKeyReport(entry.usage, 0, entry.modifiers);
        // Counts keys handed over, not keys the host confirmed. With the path open each takes at
        // least 40 ms, so 1,000 keys need 40 seconds or more.
        ++typed;
    }
    return typed;
}

void typeFileDialogue() {
    sayMessage(kTypeFileQuestion);
    if (!isEntryKey(getKey(kKeyWaitMs), KeySlot::kmYes))
        return;
    char16_t folder[kChosenPathUnits] = {};
    char16_t name[kChosenPathUnits] = {};
    // copy writes no terminator; the zeroed array and the unit held back provide it.
    std::u16string(kNotesFolder).copy(folder, kChosenPathUnits - 1);
    if (isEntryKey(chooseFile(name, folder), KeySlot::kmBack) || name[0] == 0)
        return;
    static_cast<void>(typeNote(name, folder));
}

int typeNote(const char16_t* name, const char16_t* folder) {
    const int typed = typeTextFile(name, folder);
    // Typing cut short by a key still gives a count of 0 or more, so the message is said then too.
    if (typed >= 0)
        sayMessage(kTypedMessage);
    return typed;
}

}  // namespace shell
