// A server context: the voices found in the voices folder and the channels opened on them.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "nscube.h"
#include "platform/standins/nscube/voice_file.h"

// What nscInitChannel gives; locking it hands out the channel itself.
struct NscChannelId {
    std::shared_ptr<NscChannel> channel;
};

struct NscVoiceSearch {
    std::vector<VoiceInfo> matches;
    std::size_t next = 0;
};

struct NscServerContext {
    // Replaces the voices with those of the folders' *.voice files (8-bit device paths), the
    // folders in order. Warning 1 when none was found.
    int32_t loadVoices(const std::vector<std::string>& folders);
    std::vector<nscube::VoiceEntry> voices();
    // The entries for a ','-separated list of names; false when one is unknown.
    bool findVoices(const std::string& names, std::vector<nscube::VoiceEntry>& found);

    std::mutex mutex;  // guards the members below
    std::vector<nscube::VoiceEntry> voiceList;
    std::map<const NscChannelId*, std::shared_ptr<NscChannelId>> channels;  // opened here
};
