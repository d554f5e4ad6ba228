// CRhodal: the library's one speech manager. It finds the voices of both engines (the built-in
// voice first when the synthesiser is bound), keeps one language descriptor per voice language
// (at most five), owns the speech streams and the status word they all share (for reporting the
// last code: each call's result comes from its own call status).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "nscube.h"
#include "speech/manager/speech_status.h"

class CLanguageDescriptor;
class CSpeechStream;

class CRhodal {
public:
    static constexpr int kMaxLanguageDescriptors = 5;
    static constexpr int kMaxStreams = 5;

    // The texts rh_initialize keeps for the streams and the descriptors.
    struct Folders {
        std::u16string builtinData;  // the synthesiser's data folder
        std::u16string languages;
        std::u16string filteringFile;
        std::u16string dictionaryFile;
    };

    CRhodal();
    virtual ~CRhodal();
    CRhodal(const CRhodal&) = delete;
    CRhodal& operator=(const CRhodal&) = delete;

    // 1 when initialised (at once when it already was), 0 on failure.
    int initialize(const char16_t* voicesFolder);
    // 1 unless the call stored an error last.
    int release();
    bool initialized() const { return m_initialized; }

    void setFolders(Folders folders) { m_folders = std::move(folders); }
    const Folders& folders() const { return m_folders; }

    // A new initialised stream in the lowest free slot, or null.
    CSpeechStream* createSpeechStream(int deviceNumber);
    // 1 unless the call stored an error last; 0 for null.
    int destroySpeechStream(CSpeechStream* stream);

    int32_t voiceCount() const { return m_voiceCount; }
    // Null outside 0 .. count - 1.
    const VoiceInfo* voice(int32_t index) const;
    // The first descriptor of that language, or null.
    CLanguageDescriptor* descriptorFor(int32_t lcid) const;
    NscServerContext* serverContext() const { return m_serverContext; }

    // The filtering and dictionary file of a language: the languages folder, "\" when needed, the
    // language name and "\" (only for a language that has a name), then the file name.
    std::u16string filteringFilePath(uint32_t lcid) const;
    std::u16string dictionaryFilePath(uint32_t lcid) const;

    speech::SpeechStatus& status() { return m_status; }
    const char* getStatusText() const { return m_status.text(); }

    // How many voice searches initialize has run (tests check that a second call searches not).
    int searchesRun() const { return m_searches; }

private:
    bool searchVoices(const char16_t* voicesFolder);
    bool createDescriptors();
    std::u16string languageFilePath(uint32_t lcid, const std::u16string& file) const;

    speech::SpeechStatus m_status;
    NscServerContext* m_serverContext = nullptr;
    int32_t m_voiceCount = 0;
    std::unique_ptr<VoiceInfo[]> m_paFoundVoiceData;
    std::unique_ptr<CLanguageDescriptor> m_paLanguageDescriptor[kMaxLanguageDescriptors];
    std::mutex m_streamsMutex;  // the slots, for callers creating and destroying from any thread
    std::unique_ptr<CSpeechStream> m_streams[kMaxStreams];
    bool m_initialized = false;
    Folders m_folders;
    int m_searches = 0;
};
