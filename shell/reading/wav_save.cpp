// The sizes are known before the first byte is written, so the file is written in one pass,
// each kept byte read once and written once, in pieces of a second.

#include "shell/reading/wav_save.h"

#include <memory>

#include "platform/audio/sound_cue.h"
#include "platform/base/last_error.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/error_log.h"
#include "shell/reading/wav_header.h"

namespace shell {

namespace {

// Adds up the segment lengths, writes a header for that total, then copies each range from the
// source through a buffer into a SafeFileWriter. Every failing step logs its name and returns
// false before the commit, which comes last because the source may be the very file being
// replaced.
constexpr int kPiecesPerTick = 20;
constexpr char16_t kTickSound[] = u"\\Flashdisk\\Vondrel\\Sounds\\pyk.wav";

bool fail(const char* what) {
    logError(__FILE_NAME__, __LINE__, "WAV editor: save failed at %s (%u)", what,
             static_cast<unsigned>(platform::lastError()));
    return false;
}

}  // namespace

bool saveEditedWav(platform::File& source, const WavAudio& audio, const WavSegmentList& list,
                   const char16_t* target) {
    uint64_t audioBytes = 0;
    const int count = wavSegmentCount(list);
    for (int i = 0; i < count; ++i)
        audioBytes += list.pairs[i].length;
    // The sum is kept in 64 bits because repeated copies can outgrow the header's 32-bit RIFF
    // size, which counts the audio plus 36 of the 44 header bytes.
    if (audioBytes > 0xFFFFFFFFu - 36)
        return fail("size");
    platform::SafeFileWriter out(target);
    if (!out.isOpen())
        return fail("create");
    const WavHeader header = writeWavHeader(static_cast<uint32_t>(audioBytes), audio.channels,
                                            audio.sampleRate, audio.bitsPerSample);
    if (!out.write(header.data(), header.size()))
        return fail("header");
    const uint32_t pieceBytes = audio.byteRate;
    std::unique_ptr<char[]> piece(new char[pieceBytes]);
    int pieces = 0;
    for (int i = 0; i < count; ++i) {
        const WavSegment& pair = list.pairs[i];
        uint64_t at = 0;
        // Each range needs its own seek, as edits can leave neighbours in the list far apart or
        // out of order in the file.
        if (!source.seek(pair.offset, platform::SeekFrom::Begin, &at) || at != pair.offset)
            return fail("seek");
        for (uint32_t left = pair.length; left > 0;) {
            const uint32_t want = left < pieceBytes ? left : pieceBytes;
            uint32_t got = 0;
            // A short read counts as failure, since the header already promises the full length.
            if (!source.read(piece.get(), want, &got) || got != want)
                return fail("read");
            if (!out.write(piece.get(), want))
                return fail("write");
            left -= want;
            // Ticks on every twentieth piece, counted across ranges.
            if (++pieces % kPiecesPerTick == 0)
                static_cast<void>(platform::playSound(
                    kTickSound, platform::kSoundFileName | platform::kSoundAsync));
        }
    }
    if (!out.commit())
        return fail("commit");
    return true;
}

}  // namespace shell
