// The 25 exported calls: each checks the test hook, then its handles, then does its work.
// Nothing throws across them: an allocation failure comes back as -1.

#include <cstring>
#include <new>

#include "nscube.h"
#include "platform/standins/nscube/channel.h"
#include "platform/standins/nscube/dispatcher.h"
#include "platform/standins/nscube/handles.h"
#include "platform/standins/nscube/injected_results.h"
#include "platform/standins/nscube/server_context.h"

namespace {

using nscube::HandleTable;

// Turns the raw pointers of a C interface into live objects and maps failures to result codes. The
// tables own the objects as shared_ptr; a call works on the copy it looked up, so a release on
// another thread cannot free the object under it. A context holds the voices and the opened
// channel ids, an id holds its channel, and locking the id enters the channel in the table that
// the channel calls search. The usual order is context, voices folders, dispatcher, channel id,
// lock, then text and start on the channel while nscGetandProcess runs the dispatcher.
HandleTable<NscServerContext> g_contexts;
HandleTable<NscDispatcher> g_dispatchers;
// An id is also held by its context's channels map, so closing must take it out of both.
HandleTable<NscChannelId> g_channelIds;
HandleTable<NscChannel> g_lockedChannels;  // channels a caller holds locked
HandleTable<NscVoiceSearch> g_searches;

// A forced error or warning of the test hook; a forced 0 lets the call run.
bool forced(const char* call, int32_t& result) {
    auto code = nscube::injectedResult(call);
    // On false, result stays unwritten: callers leave it uninitialized and read it only after
    // true.
    if (!code || *code == 0)
        return false;
    result = *code;
    return true;
}

// Accepts exactly "localhost" or four dotted numbers from 0 to 255 whose first is 127; null and
// other host names are refused without any lookup.
bool isLoopback(const char* address) {
    if (!address)
        return false;
    if (std::strcmp(address, "localhost") == 0)
        return true;
    int parts[4];
    char tail;
    // The %c catches trailing text: with something after the fourth number sscanf returns 5, so
    // exactly 4 means that nothing follows.
    if (std::sscanf(address, "%d.%d.%d.%d%c", &parts[0], &parts[1], &parts[2], &parts[3], &tail) !=
        4)
        return false;
    for (int part : parts) {
        if (part < 0 || part > 255)
            return false;
    }
    return parts[0] == 127;
}

// A null or empty name and a 0 number match everything; the filters that are set must all hold.
// The name is compared byte for byte, case included.
bool matches(const VoiceInfo& voice, const char* name, int32_t language, int32_t gender,
             int32_t sampleFreq) {
    return (!name || !*name || std::strcmp(name, voice.cVoiceName) == 0) &&
           (language == 0 || voice.nLanguage == language) &&
           (gender == 0 || voice.nGender == gender) &&
           (sampleFreq == 0 || voice.nOutputSampleFreq == sampleFreq);
}

// Exit, unlock and detach: what closing a channel id leaves behind is a silent object.
void closeChannel(const std::shared_ptr<NscChannelId>& id) {
    // The caller has already taken the id out of its context's map. The id and channel stay alive
    // through the steps below because the caller still holds the shared_ptr.
    id->channel->exit();
    g_lockedChannels.remove(id->channel.get());
    if (auto dispatcher = id->channel->dispatcher())
        dispatcher->detach(id->channel.get());
    g_channelIds.remove(id.get());
}

// Runs the work and turns an exception into a result code, since callers of a C interface expect
// codes and not C++ exceptions.
template <typename Work>
int32_t guarded(Work work) {
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return NSC_E_ALLOCATION;
    } catch (...) {
        return NSC_E_TTS;
    }
}

// The common frame of the channel calls: test hook, live locked channel, no exception out.
template <typename Work>
int32_t onLockedChannel(const char* call, NscChannel* channel, Work work) {
    int32_t result;
    if (forced(call, result))
        return result;
    // A channel that is open but not locked is not in this table, so it gives NSC_E_HANDLE too.
    // The shared_ptr keeps the channel alive until the work ends, even if another thread closes it
    // meanwhile.
    auto live = g_lockedChannels.find(channel);
    if (!live)
        return NSC_E_HANDLE;
    return guarded([&] { return static_cast<int32_t>(work(*live)); });
}

}  // namespace

extern "C" {

NSC_API int32_t nscCreateServerContext(int32_t connectionType, int32_t port, const char* address,
                                       NscServerContext** context) {
    // Read before the hook is checked, so a new value already applies to this call. The forced
    // codes are global: contexts created earlier get them too.
    nscube::readInjectedResults();
    int32_t result;
    if (forced("nscCreateServerContext", result))
        return result;
    if (!context)
        return NSC_E_INVALID_VALUE;
    *context = nullptr;
    if (!isLoopback(address))
        return NSC_E_CONNECTION;
    return guarded([&] {
        auto created = std::make_shared<NscServerContext>();
        // After the return the table's reference is the one that keeps the context alive;
        // nscReleaseServerContext drops it.
        g_contexts.add(created.get(), created);
        *context = created.get();
        return NSC_OK;
    });
}

// Replaces the context's voices. The main folder comes first in the list, so when both folders
// have a voice of the same name, findVoices picks the one from voicesFolder. Channels already
// opened keep the entries they were given.
NSC_API int32_t nscSetVoicesPaths(NscServerContext* context, const char* voicesFolder,
                                  const char* extraFolder) {
    int32_t result;
    if (forced("nscSetVoicesPaths", result))
        return result;
    auto live = g_contexts.find(context);
    if (!live)
        return NSC_E_HANDLE;
    if (!voicesFolder)
        return NSC_E_INVALID_VALUE;
    return guarded([&] {
        std::vector<std::string> folders{voicesFolder};
        // The second folder is optional: null and empty both mean none.
        if (extraFolder && *extraFolder)
            folders.push_back(extraFolder);
        return live->loadVoices(folders);
    });
}

NSC_API int32_t nscGetServerInfo(NscServerContext* context, NscServerInfo* info) {
    int32_t result;
    if (forced("nscGetServerInfo", result))
        return result;
    auto live = g_contexts.find(context);
    if (!live)
        return NSC_E_HANDLE;
    if (!info)
        return NSC_E_INVALID_VALUE;
    // Zeroed first, so fields not set below and the bytes after the name read as 0.
    std::memset(info, 0, sizeof *info);
    info->nVoiceCount = static_cast<int32_t>(live->voices().size());
    info->nMajorVersion = 1;
    info->nMinorVersion = 0;
    std::strcpy(info->cServerName, "nscube stand-in");
    return NSC_OK;
}

// Copies the matching records into a search object, so loading other voices later does not change
// a search under way.
NSC_API int32_t nscFindFirstVoice(NscServerContext* context, const char* voiceName,
                                  int32_t language, int32_t gender, int32_t sampleFreq,
                                  VoiceInfo* voice, NscVoiceSearch** search) {
    int32_t result;
    if (forced("nscFindFirstVoice", result))
        return result;
    auto live = g_contexts.find(context);
    if (!live)
        return NSC_E_HANDLE;
    if (!voice || !search)
        return NSC_E_INVALID_VALUE;
    *search = nullptr;
    return guarded([&] {
        auto found = std::make_shared<NscVoiceSearch>();
        for (const nscube::VoiceEntry& entry : live->voices()) {
            if (matches(entry.info, voiceName, language, gender, sampleFreq))
                found->matches.push_back(entry.info);
        }
        // Without a match *search stays null and there is nothing to close. The casts give all
        // returns of the lambda one type, which return type deduction requires.
        if (found->matches.empty())
            return static_cast<int32_t>(NSC_W_NO_VOICE);
        *voice = found->matches[0];
        // Match 0 has just been handed out. With three matches, nscFindNextVoice then gives 1 and
        // 2, and after that NSC_W_NO_VOICE.
        found->next = 1;
        g_searches.add(found.get(), found);
        *search = found.get();
        return static_cast<int32_t>(NSC_OK);
    });
}

NSC_API int32_t nscFindNextVoice(NscVoiceSearch* search, VoiceInfo* voice) {
    int32_t result;
    if (forced("nscFindNextVoice", result))
        return result;
    auto live = g_searches.find(search);
    if (!live)
        return NSC_E_HANDLE;
    if (!voice)
        return NSC_E_INVALID_VALUE;
    // At the end the warning repeats on further calls and *voice is left alone; the search stays
    // live until it is closed.
    if (live->next >= live->matches.size())
        return NSC_W_NO_VOICE;
    *voice = live->matches[live->next++];
    return NSC_OK;
}

NSC_API int32_t nscCloseFindVoice(NscVoiceSearch* search) {
    int32_t result;
    if (forced("nscCloseFindVoice", result))
        return result;
    // Releasing the context does not close its searches, so each one needs this call. A second
    // close finds nothing and gives NSC_E_HANDLE.
    return g_searches.remove(search) ? NSC_OK : NSC_E_HANDLE;
}

NSC_API int32_t nscReleaseServerContext(NscServerContext* context) {
    int32_t result;
    if (forced("nscReleaseServerContext", result))
        return result;
    // Removed first, so new calls with this handle fail while its channels are being closed.
    auto live = g_contexts.remove(context);
    if (!live)
        return NSC_E_HANDLE;
    // The map is swapped out under the mutex and emptied after it is released, so the context's
    // lock is not held while channels exit and detach. Channels still locked by a caller are
    // closed as well.
    std::map<const NscChannelId*, std::shared_ptr<NscChannelId>> channels;
    {
        std::lock_guard<std::mutex> lock(live->mutex);
        channels.swap(live->channels);
    }
    for (auto& entry : channels)
        closeChannel(entry.second);
    return NSC_OK;
}

NSC_API int32_t nscCreateDispatcher(NscDispatcher** dispatcher) {
    int32_t result;
    if (forced("nscCreateDispatcher", result))
        return result;
    if (!dispatcher)
        return NSC_E_INVALID_VALUE;
    *dispatcher = nullptr;
    return guarded([&] {
        auto created = std::make_shared<NscDispatcher>();
        g_dispatchers.add(created.get(), created);
        *dispatcher = created.get();
        return NSC_OK;
    });
}

// After NSC_W_DISPATCHER_BUSY the handle is still good. Channels are detached by closing them or
// by locking them with another dispatcher; then the delete can be repeated.
NSC_API int32_t nscDeleteDispatcher(NscDispatcher* dispatcher) {
    int32_t result;
    if (forced("nscDeleteDispatcher", result))
        return result;
    auto live = g_dispatchers.find(dispatcher);
    if (!live)
        return NSC_E_HANDLE;
    if (live->hasChannels())
        return NSC_W_DISPATCHER_BUSY;  // kept: its channels still deliver through it
    g_dispatchers.remove(dispatcher);
    return NSC_OK;
}

NSC_API int32_t nscGetandProcess(NscDispatcher* dispatcher, int32_t timeoutMs) {
    int32_t result;
    if (forced("nscGetandProcess", result))
        return result;
    auto live = g_dispatchers.find(dispatcher);
    if (!live)
        return NSC_E_HANDLE;
    // No table lock is held here, since find has released it, so other calls can use the tables
    // while this one waits or delivers.
    return guarded([&] { return live->process(timeoutMs); });
}

NSC_API int32_t nscInitChannel(NscServerContext* context, const char* voiceNames, int32_t reserved1,
                               int32_t reserved2, NscDispatcher* dispatcher,
                               NscChannelId** channelId) {
    int32_t result;
    if (forced("nscInitChannel", result))
        return result;
    auto live = g_contexts.find(context);
    if (!live)
        return NSC_E_HANDLE;
    if (!voiceNames || !channelId)
        return NSC_E_INVALID_VALUE;
    *channelId = nullptr;
    std::shared_ptr<NscDispatcher> liveDispatcher;
    // A null dispatcher is allowed; one that is given must be live.
    if (dispatcher && !(liveDispatcher = g_dispatchers.find(dispatcher)))
        return NSC_E_HANDLE;
    return guarded([&] {
        std::vector<nscube::VoiceEntry> voices;
        // One unknown name in the list fails the whole call, and *channelId stays null.
        if (!live->findVoices(voiceNames, voices))
            return static_cast<int32_t>(NSC_E_CHANNEL_INIT);
        auto id = std::make_shared<NscChannelId>();
        id->channel = std::make_shared<NscChannel>(std::move(voices));
        if (liveDispatcher) {
            // The link is made on both sides: the dispatcher is told of the channel, and
            // closeChannel asks the channel for its dispatcher in order to detach it.
            id->channel->setDispatcher(liveDispatcher);
            liveDispatcher->attach(id->channel);
        }
        {
            // This entry marks the id as belonging to this context: nscLockChannel and
            // nscCloseChannel check it, and nscReleaseServerContext closes what is left here.
            std::lock_guard<std::mutex> lock(live->mutex);
            live->channels[id.get()] = id;
        }
        g_channelIds.add(id.get(), id);
        *channelId = id.get();
        // The channel is open with 7 as well; nscLockChannel can give it a dispatcher later.
        return static_cast<int32_t>(liveDispatcher ? NSC_OK : 7);  // 7: no dispatcher yet
    });
}

NSC_API int32_t nscLockChannel(NscServerContext* context, NscChannelId* channelId,
                               NscDispatcher* dispatcher, NscChannel** channel) {
    int32_t result;
    if (forced("nscLockChannel", result))
        return result;
    auto live = g_contexts.find(context);
    auto id = g_channelIds.find(channelId);
    // A null out pointer is reported before a dead handle.
    if (!live || !id || !channel)
        return !channel ? NSC_E_INVALID_VALUE : NSC_E_HANDLE;
    *channel = nullptr;
    std::shared_ptr<NscDispatcher> liveDispatcher;
    if (dispatcher && !(liveDispatcher = g_dispatchers.find(dispatcher)))
        return NSC_E_HANDLE;
    {
        // Held over both the check and the add, so of two threads locking the same id one gets the
        // channel and the other NSC_W_LOCKED.
        std::lock_guard<std::mutex> lock(live->mutex);
        if (!live->channels.count(id.get()))
            return NSC_E_HANDLE;  // another context's channel
        if (g_lockedChannels.find(id->channel.get()))
            return NSC_W_LOCKED;
        g_lockedChannels.add(id->channel.get(), id->channel);
    }
    // A null or unchanged dispatcher keeps the current link. For a new one the old is detached
    // first, so the channel is not attached to two at once; there is no old one if nscInitChannel
    // gave 7.
    if (liveDispatcher && liveDispatcher != id->channel->dispatcher()) {
        if (auto old = id->channel->dispatcher())
            old->detach(id->channel.get());
        id->channel->setDispatcher(liveDispatcher);
        liveDispatcher->attach(id->channel);
    }
    *channel = id->channel.get();
    return NSC_OK;
}

NSC_API int32_t nscUnlockChannel(NscChannel* channel) {
    int32_t result;
    if (forced("nscUnlockChannel", result))
        return result;
    // From here the channel calls refuse this pointer, until nscLockChannel enters the same
    // channel again.
    auto live = g_lockedChannels.remove(channel);
    if (!live)
        return NSC_E_HANDLE;
    live->exit();  // the id stays open: it may be locked again
    return NSC_OK;
}

NSC_API int32_t nscCloseChannel(NscServerContext* context, NscChannelId* channelId) {
    int32_t result;
    if (forced("nscCloseChannel", result))
        return result;
    auto live = g_contexts.find(context);
    auto id = g_channelIds.find(channelId);
    if (!live || !id)
        return NSC_E_HANDLE;
    {
        std::lock_guard<std::mutex> lock(live->mutex);
        // Zero erased means that the id belongs to another context or that another thread closed
        // it first, so closeChannel runs once for an id.
        if (!live->channels.erase(id.get()))
            return NSC_E_HANDLE;
    }
    closeChannel(id);
    return NSC_OK;
}

NSC_API int32_t nscInfoVoice(NscChannel* channel, int32_t voice, VoiceInfo* info) {
    return onLockedChannel("nscInfoVoice", channel, [&](NscChannel& live) {
        return info ? live.infoVoice(voice, *info) : NSC_E_INVALID_VALUE;
    });
}

NSC_API int32_t nscNbVoice(NscChannel* channel, int32_t* count) {
    return onLockedChannel("nscNbVoice", channel, [&](NscChannel& live) {
        if (!count)
            return static_cast<int32_t>(NSC_E_INVALID_VALUE);
        *count = live.voiceCount();
        return static_cast<int32_t>(NSC_OK);
    });
}

NSC_API int32_t nscSwitchVoice(NscChannel* channel, int32_t voice) {
    return onLockedChannel("nscSwitchVoice", channel,
                           [&](NscChannel& live) { return live.switchVoice(voice); });
}

NSC_API int32_t nscAddTextW(NscChannel* channel, const char16_t* text, const void* tag) {
    return onLockedChannel("nscAddTextW", channel,
                           [&](NscChannel& live) { return live.addText(text); });
}

NSC_API int32_t nscStartChannel(NscChannel* channel, const NscExecRecord* record) {
    return onLockedChannel("nscStartChannel", channel, [&](NscChannel& live) {
        return record ? live.start(*record) : NSC_E_INVALID_VALUE;
    });
}

NSC_API int32_t nscPauseChannel(NscChannel* channel) {
    return onLockedChannel("nscPauseChannel", channel,
                           [&](NscChannel& live) { return live.pause(); });
}

// Unlike nscUnlockChannel, this leaves the channel in the locked table, so the caller can go on
// using the pointer.
NSC_API int32_t nscExitChannel(NscChannel* channel) {
    return onLockedChannel("nscExitChannel", channel,
                           [&](NscChannel& live) { return live.exit(); });
}

NSC_API int32_t nscGetParamChannel(NscChannel* channel, int32_t param, int32_t* value) {
    return onLockedChannel("nscGetParamChannel", channel, [&](NscChannel& live) {
        return value ? live.getParam(param, *value) : NSC_E_INVALID_VALUE;
    });
}

NSC_API int32_t nscSetParamChannel(NscChannel* channel, int32_t param, int32_t value) {
    return onLockedChannel("nscSetParamChannel", channel,
                           [&](NscChannel& live) { return live.setParam(param, value); });
}

// Group 1 is the same set of parameters that nscGetParamChannel reads; another group or a null
// value gives NSC_E_INVALID_VALUE.
NSC_API int32_t nscGetParamChannelEx(NscChannel* channel, int32_t group, int32_t param,
                                     int32_t* value) {
    return onLockedChannel("nscGetParamChannelEx", channel, [&](NscChannel& live) {
        return group == 1 && value ? live.getParam(param, *value) : NSC_E_INVALID_VALUE;
    });
}

// The hook knows this call by its own name, so a code forced on nscSetParamChannel does not reach
// it.
NSC_API int32_t nscSetParamChannelEx(NscChannel* channel, int32_t group, int32_t param,
                                     int32_t value) {
    return onLockedChannel("nscSetParamChannelEx", channel, [&](NscChannel& live) {
        return group == 1 ? live.setParam(param, value) : NSC_E_INVALID_VALUE;
    });
}

}  // extern "C"
