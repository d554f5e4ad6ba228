// Both recording files write the same 44-byte mono 16-bit header; they differ in how the
// header's sizes and the file reach the medium.

#include "shell/reading/recording_file.h"

#include <algorithm>

#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/reading/wav_header.h"

namespace shell {

namespace {

constexpr uint16_t kChannels = 1;
constexpr uint16_t kBits = 16;
constexpr std::size_t kSizesAt = 4;  // the RIFF size up to and with the data size

WavHeader headerFor(uint64_t dataBytes, uint32_t sampleRate) {
    const auto bytes = static_cast<uint32_t>(std::min<uint64_t>(dataBytes, 0xFFFFFFFFu - 36));
    return writeWavHeader(bytes, kChannels, sampleRate, kBits);
}

class DictaphoneFile : public RecordingFile {
public:
    DictaphoneFile(platform::File file, uint32_t rate) : m_file(std::move(file)), m_rate(rate) {}

    bool append(const char* data, std::size_t size) override {
        if (m_failed)
            return false;
        uint32_t done = 0;
        const bool whole = m_file.seek(0, platform::SeekFrom::End) &&
                           m_file.write(data, static_cast<uint32_t>(size), &done) && done == size;
        // What did reach the file is counted: the header declares it, the end cut off.
        m_dataBytes += done - done % 2;
        m_failed = !whole;
        return rewriteSizes() && whole;
    }

    bool finish() override {
        // An odd byte a full drive let through is cut: the file is the header and its data.
        const bool cut = m_file.seek(static_cast<int64_t>(kWavHeaderBytes + m_dataBytes),
                                     platform::SeekFrom::Begin) &&
                         m_file.setEnd();
        const bool sized = rewriteSizes() && m_file.flush();
        m_file.close();
        return cut && sized && !m_failed;
    }

private:
    // One write of the 40 size-bearing bytes, after the data they count reached the medium:
    // a cut leaves the old sizes or the new ones, both within the file. The sizes themselves
    // reach it with the next buffer's flush (or the close): one flush a buffer keeps a busy
    // medium from holding the recording up.
    bool rewriteSizes() {
        const WavHeader header = headerFor(m_dataBytes, m_rate);
        uint32_t done = 0;
        return m_file.flush() && m_file.seek(kSizesAt, platform::SeekFrom::Begin) &&
               m_file.write(header.data() + kSizesAt, kWavHeaderBytes - kSizesAt, &done) &&
               done == kWavHeaderBytes - kSizesAt;
    }

    platform::File m_file;
    const uint32_t m_rate;
    bool m_failed = false;
};

class ClipFile : public RecordingFile {
public:
    ClipFile(const std::u16string& path, uint32_t rate) : m_writer(path.c_str()), m_rate(rate) {}
    bool started() {
        const WavHeader header = headerFor(0, m_rate);
        return m_writer.isOpen() && m_writer.write(header.data(), header.size());
    }

    bool append(const char* data, std::size_t size) override {
        if (m_failed || !m_writer.write(data, size)) {
            m_failed = true;
            return false;
        }
        m_dataBytes += size;
        return true;
    }

    bool finish() override {
        const WavHeader header = headerFor(m_dataBytes, m_rate);
        if (m_failed || m_dataBytes == 0 || !m_writer.writeAt(0, header.data(), header.size()) ||
            !m_writer.commit()) {
            m_writer.discard();
            return false;
        }
        return true;
    }

private:
    platform::SafeFileWriter m_writer;
    const uint32_t m_rate;
    bool m_failed = false;
};

}  // namespace

std::unique_ptr<RecordingFile> createDictaphoneFile(const std::u16string& path,
                                                    uint32_t sampleRate) {
    // The header appears whole with the file, or there is no file.
    const WavHeader header = headerFor(0, sampleRate);
    if (platform::fileAttributes(path.c_str()) != platform::kInvalidAttributes ||
        !platform::replaceFile(path.c_str(), header.data(), header.size()))
        return nullptr;
    platform::File file = platform::File::open(path.c_str(), platform::Access::ReadWrite,
                                               platform::Disposition::OpenExisting);
    if (!file.isOpen())
        return nullptr;
    return std::make_unique<DictaphoneFile>(std::move(file), sampleRate);
}

std::unique_ptr<RecordingFile> createClipFile(const std::u16string& path, uint32_t sampleRate) {
    auto clip = std::make_unique<ClipFile>(path, sampleRate);
    if (!clip->started())
        return nullptr;
    return clip;
}

}  // namespace shell
