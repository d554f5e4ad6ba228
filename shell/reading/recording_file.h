// Where the recorder's bytes go, saved so that a failure or a power cut loses nothing recorded
// before it: a dictaphone recording is a new file that is playable after every buffer; a clip
// replaces the old one only once it is complete. The capture and the keys are the recorder's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace shell {

class RecordingFile {
public:
    virtual ~RecordingFile() = default;
    // Appends recorded bytes; false when not all of them went (the file keeps what did).
    virtual bool append(const char* data, std::size_t size) = 0;
    // Puts the header's sizes right and closes. False when a write fell short or the sizes
    // could not be written (a dictaphone file keeps what was written; a clip, the old one), or
    // for a clip with nothing recorded.
    virtual bool finish() = 0;
    uint64_t dataBytes() const { return m_dataBytes; }

protected:
    uint64_t m_dataBytes = 0;
};

// A new file (the name must be free): made with its header at once, each buffer appended and
// the header's sizes rewritten after it. Null (the last error set) when it cannot be made.
std::unique_ptr<RecordingFile> createDictaphoneFile(const std::u16string& path,
                                                    uint32_t sampleRate);
// The clip is written beside the target and renamed over it by finish(); an empty recording
// or a failed write keeps the old clip. Null (the last error set) when it cannot be started.
std::unique_ptr<RecordingFile> createClipFile(const std::u16string& path, uint32_t sampleRate);

}  // namespace shell
