// The stream and language exports: null-safe fronts over the manager's streams. Handles live in
// one set; rh_release empties them of their streams, so a later call on one fails cleanly.

#include <Rhodal.h>

#include <VStrings>
#include <algorithm>
#include <mutex>
#include <new>
#include <set>

#include "UlmetBinding.h"
#include "speech/audio/global_volume.h"
#include "speech/language/language_descriptor.h"
#include "speech/manager/library_entry.h"
#include "speech/manager/manager_instance.h"
#include "speech/manager/speech_stream.h"

// What a caller holds as a stream. It doesn't own the stream: the manager creates and destroys it,
// and the pointer here is set to null when the stream goes first. Several handles may point at one
// stream, told apart by owner.
struct SpeechStreamInfo {
    CSpeechStream* pSpeechStream = nullptr;  // null once the manager released it
    int owner = 0;                           // the stream's own handle, or its share
};

namespace {

// Counts the text after the TAB; the terminating null comes on top of it.
constexpr std::size_t kMessageLine = 259;  // characters of a spoken message line

// Guards the set and the pSpeechStream of the handles in it. The functions below hold it briefly
// and let it go before they call into a stream.
std::mutex g_handlesMutex;
// Membership is what makes a handle valid. The set doesn't free its entries:
// rh_destroySpeechStream erases the handle and then deletes it.
std::set<SpeechStreamInfo*> g_handles;

// The handle's stream, or null for a null, freed or released handle.
CSpeechStream* streamOf(SpeechStreamInfo* handle) {
    // The pointer is looked up by value before anything is read through it, so a handle already
    // erased from the set gives null without its memory being touched.
    if (!handle || !speech::commonServicesBound())
        return nullptr;
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    return g_handles.count(handle) ? handle->pSpeechStream : nullptr;
}

// The rank the handle's texts have on its stream (read once the handle is known to be live).
int ownerOf(SpeechStreamInfo* handle) {
    // Gives 0 for an unknown handle as well, which is also the rank of the stream's own texts, so
    // callers check the handle with streamOf first.
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    return g_handles.count(handle) ? handle->owner : 0;
}

// A failed step, with the code its own call stored, at trace level 1.
void logStreamFailure(const char* step, const speech::CallStatus& status) {
    // The hook is read once into a local, so the pointer tested is the pointer called. Without a
    // hook the failure goes unlogged and the caller still gets its 0.
    const decltype(g_ulmet.ul_log1_printf) print = g_ulmet.ul_log1_printf;
    if (!print)
        return;
    print("SpeechStream::%s - %s: %s\r\n", step, status.isError() ? "Error" : "Warning",
          status.text());
}

// Runs one step under a call status of its own; logs it when it fails.
template <typename Step>
int logged(const char* name, Step step) {
    // Declared ahead of the step so that its scope spans the call, and read only when the step
    // returned 0. The step's own result is passed back unchanged.
    speech::CallStatus status;
    const int result = step();
    if (!result)
        logStreamFailure(name, status);
    return result;
}

// Compares names exactly, case included, and takes the first match. An unknown name gives 0, the
// same as a match on the first voice, so callers can't tell the two apart.
int32_t voiceIndexByName(const char* name) {
    CRhodal& rhodal = speech::manager();
    for (int32_t i = 0; i < rhodal.voiceCount(); ++i)
        if (std::strcmp(rhodal.voice(i)->cVoiceName, name) == 0)
            return i;
    return 0;
}

// The cast is unchecked: a non-null pointer must really be a CLanguageDescriptor, since
// descriptors have no set of live ones as handles do.
CLanguageDescriptor* descriptorOf(void* descriptor) {
    return speech::commonServicesBound() ? static_cast<CLanguageDescriptor*>(descriptor) : nullptr;
}

// Shared body of the character tests below. The test arrives as a pointer to a member function,
// and whatever it returns becomes exactly 1 or 0; a null descriptor gives 0.
template <typename Test>
int classify(void* descriptor, char16_t c, Test test) {
    CLanguageDescriptor* language = descriptorOf(descriptor);
    return language && (language->*test)(c) ? 1 : 0;
}

}  // namespace

namespace speech {

// Handles stay in the set with a null stream, so their holders can still pass them to
// rh_destroySpeechStream, which then just frees the handle and returns 1.
void forgetStreamHandles() {
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    for (SpeechStreamInfo* handle : g_handles)
        handle->pSpeechStream = nullptr;
}

}  // namespace speech

extern "C" {

// Builds in steps and undoes them on failure: handle, voice check, stream, channel. The handle
// enters the set last, so other calls recognise it only once its stream has a voice.
RHODAL_API SpeechStreamInfo* rh_createSpeechStream(int voiceIndex) {
    if (!speech::commonServicesBound())
        return nullptr;
    CRhodal& rhodal = speech::manager();
    speech::CallStatus status;
    auto* handle = new (std::nothrow) SpeechStreamInfo();
    if (!handle) {
        logStreamFailure("(pSpeechStreamInfo == NULL)", status);
        return nullptr;
    }
    // Checked before a stream is made, so a bad index costs no more than the handle.
    if (!rhodal.voice(voiceIndex)) {
        delete handle;
        return nullptr;
    }
    CSpeechStream* stream = rhodal.createSpeechStream(0);
    if (!stream) {
        logStreamFailure("createSpeechStream", status);
        delete handle;
        return nullptr;
    }
    // This opens the channel for the voice. On failure the stream must go back to the manager
    // before the handle is deleted, as nothing else here would refer to it.
    if (!stream->setVoice(voiceIndex)) {
        logStreamFailure("pSpeechStreamInfo->pSpeechStream->createSpeechChannel", status);
        rhodal.destroySpeechStream(stream);
        delete handle;
        return nullptr;
    }
    handle->pSpeechStream = stream;
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    g_handles.insert(handle);
    return handle;
}

// A null or empty name fails, but a name not in the list opens the voice at index 0.
RHODAL_API SpeechStreamInfo* rh_createSpeechStreamForVoiceName(const char* voiceName) {
    if (!voiceName || !*voiceName || !speech::commonServicesBound())
        return nullptr;
    return rh_createSpeechStream(voiceIndexByName(voiceName));
}

RHODAL_API SpeechStreamInfo* rh_shareSpeechStream(SpeechStreamInfo* handle) {
    CSpeechStream* stream = streamOf(handle);
    // A share can't be shared again: only a handle with owner 0 may have one.
    if (!stream || ownerOf(handle) != 0)
        return nullptr;
    auto* share = new (std::nothrow) SpeechStreamInfo();
    if (!share)
        return nullptr;
    share->pSpeechStream = stream;
    // Every share gets this same owner number, so several shares of one stream rank alike, and a
    // stop through one also drops the texts queued through the others.
    share->owner = CSpeechStream::kShareOwner;
    std::lock_guard<std::mutex> lock(g_handlesMutex);
    g_handles.insert(share);
    return share;
}

// Takes the handle out of the set under the lock, then ends its texts or its stream without the
// lock, then frees it.
RHODAL_API int rh_destroySpeechStream(SpeechStreamInfo* handle) {
    if (!handle || !speech::commonServicesBound())
        return 0;
    {
        std::lock_guard<std::mutex> lock(g_handlesMutex);
        // The erase decides who destroys: of two calls with the same handle, one removes it and
        // goes on, the other finds nothing and returns 0.
        if (!g_handles.erase(handle))
            return 0;
        // The stream's shares outlive it as handles whose every call fails.
        if (handle->owner == 0 && handle->pSpeechStream)
            for (SpeechStreamInfo* other : g_handles)
                if (other->pSpeechStream == handle->pSpeechStream)
                    other->pSpeechStream = nullptr;
    }
    // Stands when the manager has already released the stream, or when it went with its own handle
    // before this share: there is only the handle left to free.
    int result = 1;
    if (handle->pSpeechStream) {
        // A share ends its own texts; the stream goes with its own handle.
        result = handle->owner != 0 ? handle->pSpeechStream->stop(handle->owner)
                                    : speech::manager().destroySpeechStream(handle->pSpeechStream);
    }
    delete handle;
    return result;
}

// The audio output belongs to the stream, so a call through a share affects the stream's own
// handle too.
RHODAL_API int rh_reinitializeAudioOutput(SpeechStreamInfo* handle) {
    CSpeechStream* stream = streamOf(handle);
    return stream ? stream->reinitializeAudioManager() : 0;
}

// Needs no handle and reports 1 whatever the value.
RHODAL_API int rh_setGlobalVolume(int volume) {
    speech::setGlobalVolume(volume);
    return 1;
}

// The width written depends on the type: 32 bits for the volume, 16 for speed and pitch. The
// caller's variable must match, or its upper half keeps old bits.
RHODAL_API int rh_getParameter(SpeechStreamInfo* handle, int type, void* value) {
    CSpeechStream* stream = streamOf(handle);
    if (!stream || !value)
        return 0;
    return stream->withChannel([&](CSpeechChannel& channel) {
        switch (type) {
            case kSpeechVolume: {
                uint16_t volume = 0;
                if (!logged("getVolumeParam", [&] { return channel.getVolumeParam(&volume); }))
                    return 0;
                *static_cast<int32_t*>(value) = volume;
                return 1;
            }
            case kSpeechSpeed:
            case kSpeechPitch: {
                // The channel holds speed and pitch as steps around 0, while callers see a 0 to
                // 100 scale: step -10 reads as 0, step 0 as 50, step 4 as 70.
                int16_t step = 0;
                const bool ok =
                    type == kSpeechSpeed
                        ? logged("getSpeedParam", [&] { return channel.getSpeedParam(&step); })
                        : logged("getPitchParam", [&] { return channel.getPitchParam(&step); });
                if (!ok)
                    return 0;
                *static_cast<int16_t*>(value) = static_cast<int16_t>((step + 10) * 5);
                return 1;
            }
            // An unknown type counts as success and leaves the caller's value untouched.
            default:
                return 1;
        }
    });
}

// Reads 32 bits for the volume and 16 for speed and pitch, the same widths rh_getParameter writes.
RHODAL_API int rh_setParameter(SpeechStreamInfo* handle, int type, const void* value) {
    CSpeechStream* stream = streamOf(handle);
    if (!stream || !value)
        return 0;
    return stream->withChannel([&](CSpeechChannel& channel) {
        switch (type) {
            case kSpeechVolume: {
                // Read as unsigned, so one limit covers both ends: 250 becomes 100, and so does
                // -1, which reads as 4294967295.
                const uint32_t volume =
                    std::min<uint32_t>(*static_cast<const uint32_t*>(value), 100);
                return logged("setVolumeParam", [&] {
                    return channel.setVolumeParam(static_cast<uint16_t>(volume));
                });
            }
            case kSpeechSpeed:
            case kSpeechPitch: {
                // Inverse of the reading in rh_getParameter, in steps of five: 50 gives 0, while
                // 73 gives 73 / 5 - 10 = 4 and reads back as 70. Values off the scale are clamped,
                // so 300 gives 10 and -50 gives -10.
                const int16_t step = static_cast<int16_t>(
                    std::clamp(*static_cast<const int16_t*>(value) / 5 - 10, -10, 10));
                return type == kSpeechSpeed
                           ? logged("setSpeedParam", [&] { return channel.setSpeedParam(step); })
                           : logged("setPitchParam", [&] { return channel.setPitchParam(step); });
            }
            default:
                return 1;
        }
    });
}

// The code goes to the channel as it is, and the channel's result comes back unlogged; 0 also
// means the stream has no current channel.
RHODAL_API int rh_getExtraParameter(SpeechStreamInfo* handle, int code, int* value) {
    CSpeechStream* stream = streamOf(handle);
    if (!stream || !value)
        return 0;
    return stream->withChannel(
        [&](CSpeechChannel& channel) { return channel.getExtraParameter(code, value); });
}

RHODAL_API int rh_setExtraParameter(SpeechStreamInfo* handle, int code, int value) {
    CSpeechStream* stream = streamOf(handle);
    if (!stream)
        return 0;
    return stream->withChannel(
        [&](CSpeechChannel& channel) { return channel.setExtraParameter(code, value); });
}

// The handle's rank goes along with the text, so the same call interrupts differently through a
// share than through the stream's own handle.
RHODAL_API int rh_stopAndSpeak(SpeechStreamInfo* handle, const char16_t* text) {
    CSpeechStream* stream = streamOf(handle);
    return stream ? logged("rh_stopAndSpeak",
                           [&] { return stream->stopAndSpeak(text, ownerOf(handle)); })
                  : 0;
}

// Queues the text without a handler; a caller that wants to know when it is done polls
// rh_isSpeaking or uses rh_speakWithHandler.
RHODAL_API int rh_speak(SpeechStreamInfo* handle, const char16_t* text) {
    CSpeechStream* stream = streamOf(handle);
    if (!stream || !text)
        return 0;
    return logged("rh_speak",
                  [&] { return stream->speak(text, nullptr, nullptr, ownerOf(handle)); });
}

RHODAL_API int rh_speakWithHandler(SpeechStreamInfo* handle, const char16_t* text,
                                   SpeakHandler handler, void* user) {
    CSpeechStream* stream = streamOf(handle);
    if (!stream || !text)
        return 0;
    return logged("rh_speakWithHandler",
                  [&] { return stream->speak(text, handler, user, ownerOf(handle)); });
}

RHODAL_API int rh_speakChar(SpeechStreamInfo* handle, char16_t c, unsigned char announceCapitals) {
    CSpeechStream* stream = streamOf(handle);
    return stream ? logged("rh_speakChar",
                           [&] {
                               return stream->speakChar(c, announceCapitals != 0, ownerOf(handle));
                           })
                  : 0;
}

RHODAL_API int rh_speakSubTextWithFiltering(SpeechStreamInfo* handle, const char16_t* text,
                                            int first, int last, int level,
                                            unsigned char announceCapitals, SpeakHandler handler,
                                            void* user) {
    CSpeechStream* stream = streamOf(handle);
    if (!stream || !text)
        return 0;
    return logged("rh_speakSubTextWithFiltering", [&] {
        return stream->speakSubTextWithFiltering(text, first, last, level, announceCapitals != 0,
                                                 handler, user, ownerOf(handle));
    });
}

// The range end is the index of the last character, not one past it: "abc" is passed as 0 to 2. An
// empty text gives 0 to -1, a range with nothing in it.
RHODAL_API int rh_speakTextWithFiltering(SpeechStreamInfo* handle, const char16_t* text, int level,
                                         unsigned char announceCapitals, SpeakHandler handler,
                                         void* user) {
    // Must come before the length is taken, which reads through the pointer.
    if (!text)
        return 0;
    const int length = static_cast<int>(std::char_traits<char16_t>::length(text));
    return rh_speakSubTextWithFiltering(handle, text, 0, length - 1, level, announceCapitals,
                                        handler, user);
}

// Counts just the texts of this handle's rank, so a share can be silent while the stream's own
// prompt is being spoken.
RHODAL_API int rh_isSpeaking(SpeechStreamInfo* handle) {
    CSpeechStream* stream = streamOf(handle);
    return stream ? stream->isSpeaking(ownerOf(handle)) : 0;
}

// Unlike rh_isSpeaking this takes no owner: a share and the stream's own handle get the same
// answer.
RHODAL_API int rh_isProcessing(SpeechStreamInfo* handle) {
    CSpeechStream* stream = streamOf(handle);
    return stream ? stream->isProcessing() : 0;
}

// Stops by rank: the stream's own handle leaves the share's texts queued, and a share leaves the
// prompts alone.
RHODAL_API int rh_stop(SpeechStreamInfo* handle) {
    CSpeechStream* stream = streamOf(handle);
    return stream ? logged("stop", [&] { return stream->stop(ownerOf(handle)); }) : 0;
}

// Failure is -1 here, because 0 is a valid voice index.
RHODAL_API int rh_getVoiceNum(SpeechStreamInfo* handle) {
    CSpeechStream* stream = streamOf(handle);
    return stream ? stream->voiceIndex() : -1;
}

// The voice belongs to the stream, so changing it through a share changes it for the stream's own
// handle as well.
RHODAL_API int rh_setVoice(SpeechStreamInfo* handle, int voiceIndex) {
    CSpeechStream* stream = streamOf(handle);
    if (!stream || !speech::manager().voice(voiceIndex))
        return 0;
    return logged("pSpeechStreamInfo->pSpeechStream->createSpeechChannel",
                  [&] { return stream->setVoice(voiceIndex); });
}

RHODAL_API int rh_setVoiceByName(SpeechStreamInfo* handle, const char* voiceName) {
    // streamOf also fails while the common services are unbound, so the manager isn't asked for
    // its voices in that state.
    if (!voiceName || !*voiceName || !streamOf(handle))
        return 0;
    return rh_setVoice(handle, voiceIndexByName(voiceName));
}

RHODAL_API int rh_changeOnNextAvailableVoice(SpeechStreamInfo* handle) {
    CSpeechStream* stream = streamOf(handle);
    const int32_t count = speech::manager().voiceCount();
    // Also keeps the remainder below from dividing by zero.
    if (!stream || count <= 0)
        return 0;
    // Wraps round: with three voices, 2 is followed by (2 + 1) % 3 = 0. A stream still at -1
    // starts with voice 0.
    return rh_setVoice(handle, (stream->voiceIndex() + 1) % count);
}

// Speaks the part after the first TAB of line n, counted from 0. With "a, TAB, One, newline, b,
// TAB, Two" and n = 1, the line starts at 6, the TAB is at 7 and "Two" is spoken. When the line or
// its TAB is missing it returns 0 and leaves current speech running.
RHODAL_API int przeczytaj_komentarz(SpeechStreamInfo* handle, const char16_t* text,
                                    unsigned short n) {
    CSpeechStream* stream = streamOf(handle);
    if (!stream || !text)
        return 0;
    const std::size_t length = std::char_traits<char16_t>::length(text);
    if (length < 2)
        return 0;
    std::size_t position = 0;
    // Each pass steps over one newline, so position ends on the first character of line n; with n
    // = 0 it stays at the start.
    for (unsigned line = 0; line < n; ++line) {
        while (position < length && text[position] != u'\n')
            ++position;
        // The text has fewer than n newlines, so there is no line n.
        if (position == length)
            return 0;
        ++position;
    }
    // The TAB must be on line n itself.
    std::size_t tab = position;
    // Stopping at the newline too keeps the search from taking a TAB of a later line.
    while (tab < length && text[tab] != u'\t' && text[tab] != u'\n')
        ++tab;
    if (tab >= length || text[tab] != u'\t')
        return 0;
    std::size_t end = tab + 1;
    // Ends at the newline, the end of the text or 259 characters, whichever comes first; the rest
    // of a longer message is left unspoken.
    while (end < length && text[end] != u'\n' && end - (tab + 1) < kMessageLine)
        ++end;
    // The copy gives the piece a terminating null of its own, as the text goes on after it. It
    // lives until rh_stopAndSpeak returns.
    const std::u16string line(text + tab + 1, end - (tab + 1));
    return rh_stopAndSpeak(handle, line.c_str());
}

RHODAL_API const char16_t* rh_getLanguageDirectoryPath(SpeechStreamInfo* handle) {
    // Keeps the returned characters alive after the return, separately for each thread. The next
    // call on the same thread overwrites them, so a caller that needs the path longer must copy
    // it.
    static thread_local std::u16string path;
    CSpeechStream* stream = streamOf(handle);
    if (!stream)
        return nullptr;
    CRhodal& rhodal = speech::manager();
    path = rhodal.folders().languages;
    const VoiceInfo* voice = rhodal.voice(stream->voiceIndex());
    // Without a voice or a language name the result is the languages folder itself.
    const char16_t* name = voice ? CLanguageDescriptor::getLanguageName(voice->nLanguage) : u"";
    if (name && *name) {
        // Adds the separator only where the folder lacks one, so the path doesn't get a doubled
        // backslash.
        if (!path.empty() && path.back() != u'\\')
            path += u'\\';
        path += name;
    }
    return path.c_str();
}

RHODAL_API void* rh_getLanguageDescriptor(SpeechStreamInfo* handle) {
    CSpeechStream* stream = streamOf(handle);
    if (!stream)
        return nullptr;
    // withChannel returns an int, so the pointer comes out through this captured variable; it
    // stays null when the stream has no channel.
    CLanguageDescriptor* found = nullptr;
    stream->withChannel([&](CSpeechChannel& channel) {
        found = channel.languageDescriptor();
        return 1;
    });
    return found;
}

RHODAL_API int rh_getLangCodeOfDescriptor(void* descriptor) {
    CLanguageDescriptor* language = descriptorOf(descriptor);
    return language ? static_cast<int>(language->lcid()) : 0;
}

// Without a descriptor this gives an empty string rather than null, so the caller may read it
// unchecked in that case.
RHODAL_API const char16_t* rh_getCharDescription(void* descriptor, char16_t c) {
    CLanguageDescriptor* language = descriptorOf(descriptor);
    return language ? language->getCharDescription(c) : u"";
}

// This and the tests after it differ only in the member function they hand to classify. A 0 can
// mean either that the character fails the test or that there is no descriptor.
RHODAL_API int rh_isDigit(void* descriptor, char16_t c) {
    return classify(descriptor, c, &CLanguageDescriptor::isDigit);
}
RHODAL_API int rh_isLowercase(void* descriptor, char16_t c) {
    return classify(descriptor, c, &CLanguageDescriptor::isLowercase);
}
RHODAL_API int rh_isUppercase(void* descriptor, char16_t c) {
    return classify(descriptor, c, &CLanguageDescriptor::isUppercase);
}
RHODAL_API int rh_isLetter(void* descriptor, char16_t c) {
    return classify(descriptor, c, &CLanguageDescriptor::isLetter);
}
RHODAL_API int rh_belongToIntonationPunctuation(void* descriptor, char16_t c) {
    return classify(descriptor, c, &CLanguageDescriptor::belongToIntonationPunctuation);
}
RHODAL_API int rh_belongToSomePunctuation(void* descriptor, char16_t c) {
    return classify(descriptor, c, &CLanguageDescriptor::belongToSomePunctuation);
}
RHODAL_API int rh_belongToMostPunctuation(void* descriptor, char16_t c) {
    return classify(descriptor, c, &CLanguageDescriptor::belongToMostPunctuation);
}
RHODAL_API int rh_belongToAllPunctuation(void* descriptor, char16_t c) {
    return classify(descriptor, c, &CLanguageDescriptor::belongToAllPunctuation);
}

}  // extern "C"
