/*
 * Finds the voices, prepares the language data for them and owns the speech streams. Starting up
 * runs in a fixed order: release what is left, open the server context, fill the voice table, then
 * build the descriptors from that table. Streams can be created only once all of this has
 * succeeded. Release takes things down in the order streams, descriptors, voices, server context.
 * The mutex guards the stream slots alone, not the voice table or the descriptors.
 */
#include "speech/manager/rhodal.h"

#include <VStrings>
#include <atomic>
#include <cstdio>
#include <new>

#include "UlmetBinding.h"
#include "speech/language/language_descriptor.h"
#include "speech/language/language_log.h"
#include "speech/manager/builtin_voice.h"
#include "speech/manager/speech_stream.h"
#include "speech/manager/synthesiser.h"

namespace {

constexpr char kInitialize[] = "CRhodal::initialize";
constexpr char kRelease[] = "CRhodal::release";
// 259 characters and the closing zero fill the 260 bytes exactly.
constexpr std::size_t kMaxVoicesFolder = 259;  // what the engine's 260-byte path holds

// The voice block of the report log, whole, at trace level 1.
void traceVoice(int index, const VoiceInfo& v) {
    // The log function is optional; it is copied once so that the test and the call use the same
    // pointer.
    const decltype(g_ulmet.ul_log1_printf) print = g_ulmet.ul_log1_printf;
    if (!print)
        return;
    // A longer text is cut at 2047 characters, still ended by a zero.
    char text[2048];
    std::snprintf(text, sizeof text,
                  "nr %d; nGender: %d, nLanguage: %d, nInitialSampleFreq: %d, nInitialCoding: %d, "
                  "nOutputSampleFreq: %d, nOutputCoding: %d\r\ncSpeakerName: \"%s\", cDisplayName: "
                  "\"%s\", cVoiceName: \"%s\", cISOCode: \"%s\", cVoiceQuality: \"%s\", "
                  "cVoiceLanguage: \"%s\", cCodePage: %d\r\n",
                  index, v.nGender, v.nLanguage, v.nInitialSampleFreq, v.nInitialCoding,
                  v.nOutputSampleFreq, v.nOutputCoding, v.cSpeakerName, v.cDisplayName,
                  v.cVoiceName, v.cISOCode, v.cVoiceQuality, v.cVoiceLanguage, v.cCodePage);
    // Printed through "%s" so that a percent sign in a voice name is not read as a format.
    print("%s", text);
}

}  // namespace

CRhodal::CRhodal() = default;

CRhodal::~CRhodal() {
    release();
}

const VoiceInfo* CRhodal::voice(int32_t index) const {
    if (index < 0 || index >= m_voiceCount)
        return nullptr;
    // Points into the voice table, so it is valid only until release or the next search replaces
    // the table.
    return &m_paFoundVoiceData[index];
}

CLanguageDescriptor* CRhodal::descriptorFor(int32_t lcid) const {
    for (const auto& descriptor : m_paLanguageDescriptor)
        if (descriptor && static_cast<int32_t>(descriptor->lcid()) == lcid)
            return descriptor.get();
    return nullptr;
}

// With languages folder "C:\Lang", language name "English" and file "a.txt" the result is
// "C:\Lang\English\a.txt". An empty folder gives "English\a.txt", without a leading backslash.
std::u16string CRhodal::languageFilePath(uint32_t lcid, const std::u16string& file) const {
    std::u16string path = m_folders.languages;
    const char16_t* name = CLanguageDescriptor::getLanguageName(lcid);
    if (name && *name) {
        if (!path.empty() && path.back() != u'\\')
            path += u'\\';
        path += name;
        path += u'\\';
    }
    return path + file;
}

std::u16string CRhodal::filteringFilePath(uint32_t lcid) const {
    return languageFilePath(lcid, m_folders.filteringFile);
}

std::u16string CRhodal::dictionaryFilePath(uint32_t lcid) const {
    return languageFilePath(lcid, m_folders.dictionaryFile);
}

int CRhodal::initialize(const char16_t* voicesFolder) {
    if (m_initialized)
        return 1;
    speech::CallStatus call;
    // An earlier initialize that failed halfway may have left a server context or voices behind;
    // they go before new ones are made.
    release();
    if (RH_STORE(m_status, nscCreateServerContext(1, 0, "127.0.0.1", &m_serverContext), kInitialize,
                 "nscCreateServerContext") < 0)
        return 0;
    // The descriptors are built from the voice table, so the search has to come first and succeed.
    if (!searchVoices(voicesFolder) || !createDescriptors())
        return 0;
    m_initialized = !call.isError();
    return m_initialized ? 1 : 0;
}

// Fills the voice table. Finding no outside voice is a success; false means that an engine call or
// the allocation failed.
bool CRhodal::searchVoices(const char16_t* voicesFolder) {
    ++m_searches;
    bool outsideVoices = true;
    if (voicesFolder && *voicesFolder) {
        // The length is checked after the conversion, since the engine's limit counts the
        // converted bytes.
        const std::string folder = utf16ToCp1250(std::u16string(voicesFolder));
        if (folder.size() > kMaxVoicesFolder) {
            // Cut short it would name another folder: no outside voices instead.
            speech::reportError("Rhodal", __LINE__,
                                "%s; voices folder longer than %zu characters: '%s'", kInitialize,
                                kMaxVoicesFolder, folder.c_str());
            outsideVoices = false;
        } else if (RH_STORE(m_status, nscSetVoicesPaths(m_serverContext, folder.c_str(), ""),
                            kInitialize, "nscSetVoicesPaths") < 0) {
            return false;
        }
    }
    NscServerInfo info{};
    if (RH_STORE(m_status, nscGetServerInfo(m_serverContext, &info), kInitialize,
                 "nscGetServerInfo") < 0)
        return false;
    // With three outside voices and the synthesiser bound, records is 4. A refused folder makes
    // outside 0 even if the server reports voices.
    const int32_t outside = outsideVoices && info.nVoiceCount > 0 ? info.nVoiceCount : 0;
    const int32_t records = outside + (speech::synthesiserBound() ? 1 : 0);
    m_paFoundVoiceData.reset(new (std::nothrow) VoiceInfo[records > 0 ? records : 1]);
    if (!m_paFoundVoiceData) {
        RH_STORE(m_status, speech::kStatusIncompatibleVoices, kInitialize,
                 "(malloc m_paFoundVoiceData)");
        return false;
    }
    // The count doubles as the index of the next free record, which puts the built-in voice at
    // index 0 when there is one.
    m_voiceCount = 0;
    if (speech::synthesiserBound())
        m_paFoundVoiceData[m_voiceCount++] = speech::builtinVoiceInfo();
    if (outside == 0)
        return true;

    NscVoiceSearch* search = nullptr;
    // Both find calls answer alike: negative is an error, 0 means the record was filled, positive
    // means there is no voice to give.
    const int32_t first = RH_STORE(m_status,
                                   nscFindFirstVoice(m_serverContext, nullptr, 0, 0, 0,
                                                     &m_paFoundVoiceData[m_voiceCount], &search),
                                   kInitialize, "nscFindFirstVoice");
    if (first < 0)
        return false;
    if (!search) {
        RH_STORE(m_status, speech::kStatusIncompatibleVoices, kInitialize, "(hFindVoice == NULL)");
        return false;
    }
    if (first > 0) {
        // Nothing found: the search is closed all the same.
        return RH_STORE(m_status, nscCloseFindVoice(search), kInitialize, "nscCloseFindVoice") >= 0;
    }
    // Each pass counts the record just filled, then asks for the next. With records 4 and the
    // built-in voice at 0, the first find fills index 1 and two more fill 2 and 3; the count
    // reaches 4 and the loop ends, so nothing is written past the array even if the engine has
    // more voices.
    for (;;) {
        ++m_voiceCount;
        if (m_voiceCount >= records)
            break;
        const int32_t next =
            RH_STORE(m_status, nscFindNextVoice(search, &m_paFoundVoiceData[m_voiceCount]),
                     kInitialize, "nscFindNextVoice");
        if (next < 0) {
            RH_STORE(m_status, nscCloseFindVoice(search), kInitialize, "nscCloseFindVoice");
            // Closing the search stored its own result, so the error that ended the search is put
            // back.
            m_status.set(next);
            return false;
        }
        if (next > 0)
            break;
    }
    return RH_STORE(m_status, nscCloseFindVoice(search), kInitialize, "nscCloseFindVoice") >= 0;
}

bool CRhodal::createDescriptors() {
    for (auto& descriptor : m_paLanguageDescriptor)
        descriptor.reset();
    for (int32_t i = 0; i < m_voiceCount; ++i) {
        const VoiceInfo& voice = m_paFoundVoiceData[i];
        const uint32_t lcid = static_cast<uint32_t>(voice.nLanguage);
        // Voices of one language share a descriptor: only the first of them creates it and reads
        // its files.
        if (!descriptorFor(voice.nLanguage)) {
            int k = 0;
            while (k < kMaxLanguageDescriptors && m_paLanguageDescriptor[k])
                ++k;
            if (k == kMaxLanguageDescriptors) {
                // A voice of a sixth language stays in the table without a descriptor; this is
                // traced and does not fail the start.
                speech::traceLine("no language descriptor for voice %d (language %d): five in use",
                                  i, voice.nLanguage);
            } else {
                m_paLanguageDescriptor[k].reset(new (std::nothrow) CLanguageDescriptor(lcid));
                if (!m_paLanguageDescriptor[k]) {
                    RH_STORE(m_status, NSC_E_ALLOCATION, kInitialize,
                             "(m_paLanguageDescriptor[k] == NULL)");
                    return false;
                }
                // Missing files leave the built-in data; nothing fails here.
                CLanguageDescriptor& descriptor = *m_paLanguageDescriptor[k];
                descriptor.parseFilteringFile(filteringFilePath(lcid).c_str());
                descriptor.parseDictionaryFile(dictionaryFilePath(lcid).c_str());
                for (const std::u16string& line : descriptor.filteringDataLines())
                    speech::traceLine("%s", speech::logText(line.c_str()).c_str());
            }
        }
        traceVoice(i, voice);
    }
    return true;
}

CSpeechStream* CRhodal::createSpeechStream(int deviceNumber) {
    if (!m_initialized)
        return nullptr;
    // Held while the new stream initialises, so that code must not create or destroy streams
    // through this manager: the mutex is not recursive.
    std::lock_guard<std::mutex> lock(m_streamsMutex);
    for (int slot = 0; slot < kMaxStreams; ++slot) {
        if (m_streams[slot])
            continue;
        // The transcript names streams by creation number from 1, so a stream created after
        // another was destroyed is never taken for it.
        static std::atomic<int> s_streamsCreated{0};
        m_streams[slot].reset(new (std::nothrow)
                                  CSpeechStream(this, deviceNumber, ++s_streamsCreated));
        // A stream that fails to initialise frees its slot again and the caller gets null; no
        // other slot is tried. Its creation number stays used, so numbers can have gaps.
        if (m_streams[slot] && !m_streams[slot]->initialize())
            m_streams[slot].reset();
        return m_streams[slot].get();
    }
    return nullptr;
}

int CRhodal::destroySpeechStream(CSpeechStream* stream) {
    if (!stream) {
        RH_STORE(m_status, NSC_E_INVALID_VALUE, "CRhodal::destroySpeechStream(",
                 "(pSpeechStream == NULL)");
        return 0;
    }
    speech::CallStatus call;
    m_status.clear();
    std::unique_ptr<CSpeechStream> taken;
    {
        std::lock_guard<std::mutex> lock(m_streamsMutex);
        // The pointer is only compared, never followed: one that matches no slot destroys nothing
        // and is not reported as an error.
        for (auto& slot : m_streams)
            if (slot.get() == stream)
                taken = std::move(slot);
    }
    taken.reset();  // out of the lock: its release waits for its thread
    return call.result();
}

int CRhodal::release() {
    speech::CallStatus call;
    m_status.clear();
    // The streams are moved out under the lock and destroyed after it, as in destroySpeechStream.
    // They go first because they were created with a pointer to this manager, whose voices and
    // context must still exist while they shut down.
    std::unique_ptr<CSpeechStream> taken[kMaxStreams];
    {
        std::lock_guard<std::mutex> lock(m_streamsMutex);
        for (int slot = 0; slot < kMaxStreams; ++slot)
            taken[slot] = std::move(m_streams[slot]);
    }
    for (auto& stream : taken)
        stream.reset();
    for (auto& descriptor : m_paLanguageDescriptor)
        descriptor.reset();
    // A count of 0 makes voice() return null for every index once the table is gone.
    m_voiceCount = 0;
    m_paFoundVoiceData.reset();
    if (m_serverContext) {
        RH_STORE(m_status, nscReleaseServerContext(m_serverContext), kRelease,
                 "nscReleaseServerContext");
        // Forgotten even if the engine reports an error, so the same context is never released
        // twice.
        m_serverContext = nullptr;
    }
    m_initialized = false;
    return call.result();
}
