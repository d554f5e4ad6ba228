// Voices folder loading: files in byte order of their names, a bad file skipped with one
// diagnostic naming it, espeak voices only when libnscube_espeak.so and espeak-ng are there.

#include "platform/standins/nscube/server_context.h"

#include <VStrings>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/storage/device_paths.h"
#include "platform/standins/nscube/espeak_engine.h"

namespace {

// Builds a context's voice list from the voice files of some folders and looks names up in it.
// loadVoices gathers the entries in a local list, drops the espeak voices that cannot speak, and
// puts the rest in place under the mutex. Lookups work on a copy taken under the same mutex, so
// neither file reading nor searching holds it. A file that cannot be used is reported on stderr
// and passed over, and the load goes on.
void diagnose(const std::string& text) {
    std::fprintf(stderr, "nscube: %s\n", text.c_str());
}

// Ignores case, so "Anna.VOICE" counts; a file named just ".voice" does not, as it has no name
// before the extension.
bool hasVoiceExtension(const std::string& name) {
    const std::string extension = ".voice";
    if (name.size() <= extension.size())
        return false;
    std::string tail = name.substr(name.size() - extension.size());
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    return tail == extension;
}

std::vector<std::string> voiceFileNames(const std::string& hostFolder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
    // an exception.
    for (const auto& entry : std::filesystem::directory_iterator(hostFolder, error)) {
        std::string name = entry.path().filename().string();
        if (hasVoiceExtension(name) && entry.is_regular_file(error))
            names.push_back(name);
    }
    // Directory order is unspecified, so sorting keeps the voice order stable. Capitals come
    // first: "B.voice" before "a.voice".
    std::sort(names.begin(), names.end());  // byte order
    return names;
}

// The voices of one folder's files, in byte order of their names; espeak voices are checked later.
void readVoiceFiles(const std::string& folder, std::vector<nscube::VoiceEntry>& loaded) {
    auto host = platform::resolveDevicePath(cp1250ToUtf16(folder));
    if (!host || !host->isFolder)
        return;
    for (const std::string& name : voiceFileNames(host->host)) {
        std::ifstream file(host->host + "/" + name, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        nscube::VoiceEntry voice;
        std::string error;
        // A file that did not open is not parsed, so error stays empty and the message says
        // "unreadable". An empty file does get parsed and fails with "no name".
        if (!file || !nscube::parseVoiceFile(bytes.str(), voice, error)) {
            diagnose("voice file " + name + " skipped: " + (error.empty() ? "unreadable" : error));
            continue;
        }
        voice.fileName = name;
        loaded.push_back(voice);
    }
}

// Drops the espeak voices that cannot speak: all of them without the library or espeak-ng's
// data (one diagnostic), else those espeak-ng has no voice for (one each, naming the file).
void keepSpeakableEspeakVoices(std::vector<nscube::VoiceEntry>& loaded) {
    std::vector<std::string> names;
    for (const nscube::VoiceEntry& voice : loaded) {
        if (voice.engine == nscube::Engine::Espeak)
            names.push_back(voice.engineVoice);
    }
    // Without espeak voices the engine is not touched at all, so its absence causes no message.
    if (names.empty())
        return;
    std::string why;
    std::vector<bool> known;
    if (nscube::EspeakEngine::instance().available(why))
        known = nscube::EspeakEngine::instance().knownVoices(names);
    else
        diagnose("espeak voices skipped: " + why);
    std::vector<nscube::VoiceEntry> kept;
    std::size_t next = 0;
    for (nscube::VoiceEntry& voice : loaded) {
        if (voice.engine == nscube::Engine::Espeak) {
            // An empty known means that the engine is unavailable, which was reported once above.
            // Otherwise next moves one step per espeak voice, in the order names was filled: for
            // espeak, test, espeak the flags used are 0 and 1.
            bool speakable = !known.empty() && known[next++];
            if (!known.empty() && !speakable)
                diagnose("voice file " + voice.fileName + " skipped: espeak-ng has no voice '" +
                         voice.engineVoice + "'");
            if (!speakable)
                continue;
        }
        kept.push_back(std::move(voice));
    }
    loaded = std::move(kept);
}

}  // namespace

int32_t NscServerContext::loadVoices(const std::vector<std::string>& folders) {
    std::vector<nscube::VoiceEntry> loaded;
    for (const std::string& folder : folders)
        readVoiceFiles(folder, loaded);
    keepSpeakableEspeakVoices(loaded);
    std::lock_guard<std::mutex> lock(mutex);
    voiceList = std::move(loaded);
    // An empty result has replaced the old list too, so the warning means that the context now has
    // no voices.
    return voiceList.empty() ? NSC_W_NO_VOICE : NSC_OK;
}

std::vector<nscube::VoiceEntry> NscServerContext::voices() {
    std::lock_guard<std::mutex> lock(mutex);
    return voiceList;
}

bool NscServerContext::findVoices(const std::string& names,
                                  std::vector<nscube::VoiceEntry>& found) {
    // voices() takes the mutex itself, and std::mutex is not recursive, so it must not be held
    // here.
    std::vector<nscube::VoiceEntry> all = voices();
    std::size_t start = 0;
    // The <= lets a trailing comma yield an empty last name, which is refused: "A," fails, and so
    // does "".
    while (start <= names.size()) {
        std::size_t comma = names.find(',', start);
        std::string name =
            names.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        auto it = std::find_if(all.begin(), all.end(), [&](const nscube::VoiceEntry& voice) {
            return name == voice.info.cVoiceName;
        });
        if (name.empty() || it == all.end())
            return false;
        // Entries found before an unknown name stay in found when the result is false, so the
        // caller must discard them.
        found.push_back(*it);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !found.empty();
}
