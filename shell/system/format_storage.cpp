// The format application over platform/storage/stores.h. The worker touches only its store
// name, its result and the formatting flag; the main thread reads the result after the join.

#include "shell/system/format_storage.h"

#include <string>
#include <thread>
#include <vector>

#include "VStrings"
#include "platform/audio/sound_cue.h"
#include "platform/base/clock.h"
#include "platform/storage/stores.h"
#include "shell/core/shell_state.h"
#include "shell/core/app_keys.h"
#include "shell/core/audio_codec.h"
#include "shell/core/background_threads.h"
#include "shell/core/error_log.h"
#include "shell/core/key_reading.h"
#include "shell/core/sound_cues.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_buffer.h"

namespace shell {

namespace {

constexpr uint32_t kTickMs = 500;
constexpr int kPartitionAttempts = 3;
constexpr char16_t kPartitionName[] = u"Vondrel";
constexpr char16_t kTickSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\pyk.wav";

void reportFormatProblem(int line, const char* what, const std::u16string& store) {
    const std::string name = utf16ToUtf8(store);
    logError(__FILE_NAME__, line, "format %s: %s", name.c_str(), what);
    playWarningSound();
}

// The format on a thread of its own; the destructor joins it.
class FormatJob {
public:
    explicit FormatJob(std::u16string store) : m_store(std::move(store)) {
        shellState().applications.formatting = 1;
        m_thread = std::thread([this] { m_result = formatThread(m_store); });
    }
    ~FormatJob() { wait(); }
    FormatJob(const FormatJob&) = delete;
    FormatJob& operator=(const FormatJob&) = delete;

    int wait() {
        if (m_thread.joinable())
            m_thread.join();
        return m_result;
    }

private:
    std::u16string m_store;
    int m_result = 0;  // written by the worker, read after the join
    std::thread m_thread;
};

// The store the user chose, or empty when the choice was left.
std::u16string chooseStore(const std::vector<platform::StoreInfo>& stores) {
    for (std::size_t i = 1;; i = i + 1 < stores.size() ? i + 1 : 1) {
        speakText(shellState().speech.systemStream, stores[i].name.c_str());
        int key = 0;
        while (key == 0 && shellState().keys.sleepRequested == 0)
            key = offerGlobalKey(getKey(kKeyWaitMs));
        if (key == 0 || isEntryKey(key, KeySlot::kmBack))
            return {};
        if (key == kSpaceKey)
            return stores[i].name;
    }
}

bool confirmed(const std::u16string& store) {
    clearSpeechBuffer();
    appendMessage(167);
    appendToSpeechBuffer(store.c_str());
    appendMessage(168);
    speakComposed();
    return isEntryKey(getKey(kKeyWaitMs), KeySlot::kmYes);
}

// A partition to format, made when the card has none; the old one dismounted.
bool preparePartition(const std::u16string& store) {
    platform::StoreInfo info;
    if (!platform::readStoreInfo(store, info)) {
        reportFormatProblem(__LINE__, "store gone", store);
        return false;
    }
    platform::PartitionInfo partition;
    bool found = platform::findFirstPartition(store, partition);
    for (int attempt = 0; !found && attempt < kPartitionAttempts; ++attempt) {
        if (platform::createPartition(store, kPartitionName, info.sectors))
            found = platform::findFirstPartition(store, partition);
    }
    if (!found) {
        reportFormatProblem(__LINE__, "no partition", store);
        return false;
    }
    if (partition.mounted)
        static_cast<void>(platform::dismountPartition(store));  // a format finds it either way
    return true;
}

// After the format: the partition back and mounted, as the card was.
void restorePartition(const std::u16string& store) {
    platform::StoreInfo info;
    if (!platform::readStoreInfo(store, info))
        return;
    if (info.partitionCount == 0)
        static_cast<void>(platform::createPartition(store, kPartitionName, info.sectors));
    if (platform::readStoreInfo(store, info) && info.mountCount == 0)
        static_cast<void>(platform::mountPartition(store));
}

}  // namespace

int formatThread(const std::u16string& store) {
    const bool done = platform::formatStore(store);
    shellState().applications.formatting = 0;
    return done ? 1 : 0;
}

void runFormatStorage() {
    ShellState& state = shellState();
    const std::vector<platform::StoreInfo> stores = platform::listStores();
    if (stores.size() < 2) {
        saySystemMessage(166);
        waitSpeechOrKey();
        return;
    }
    const std::u16string store = chooseStore(stores);
    if (store.empty() || !confirmed(store) || !preparePartition(store))
        return;
    int result = 0;
    {
        FormatJob job(store);
        while (state.applications.formatting.load() != 0) {
            writeCodecVolume(sharedMasterVolume());
            static_cast<void>(
                platform::playSound(kTickSound, platform::kSoundFileName | platform::kSoundAsync));
            platform::sleep(kTickMs);
        }
        result = job.wait();
    }
    restorePartition(store);
    if (result == 0) {
        reportFormatProblem(__LINE__, "format failed", store);
        return;
    }
    // Heard to its end (or a key): the main menu's announcement that follows stops speech.
    saySystemMessage(169);
    waitSpeechOrKey();
}

}  // namespace shell
