// fv-play's stand-in for the shell's seven callbacks: each prints one whole line (event,
// position, say, char, stop) and a fake reading voice "speaks" each text for its length over
// the characters per second, then calls the finished callback from its own thread.
// The script and the player are play_script.h's and play_runner.h's.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "Faroven.h"
#include "platform/base/device_thread.h"

namespace faroven {

class PlayRunner;

struct PlayHostOptions {
    uint32_t charsPerSecond = 20;  // 0: a text is spoken at once
    int32_t punctuationLevel = 0;
    int32_t positionAnswer = 1;
    uint32_t callbackDelayMs = 0;  // before the event, position, say and char lines
    bool times = false;            // each line starts with the device milliseconds
};

class PlayHost {
public:
    // Lines go to `out` (may be null) and are kept for lines().
    PlayHost(const PlayHostOptions& options, std::FILE* out);
    ~PlayHost();  // uninstalls and stops the voice
    PlayHost(const PlayHost&) = delete;
    PlayHost& operator=(const PlayHost&) = delete;

    // Becomes the library's host through fv_initialize; its event callback calls back into
    // the runner's exports.
    void install(PlayRunner& runner, const std::u16string& recordingsName);
    void uninstall();
    void print(const std::string& line);
    std::vector<std::string> lines() const;
    bool isSpeaking() const;
    // From hold() on, every callback waits at its delay until release(): the playing thread is
    // held there for certain, however slow the host. True once a callback is held; false when
    // none came within `ms` device milliseconds.
    bool hold(uint32_t ms);
    void release();

    // A text's line form: UTF-8 with \ TAB CR LF as \\ \t \r \n.
    static std::string escape(const std::u16string& text);

private:
    static void onEvent(int32_t code);
    static int32_t onPosition(FvBookmark* bookmark, int32_t kind, int32_t flag);
    static int32_t onPunctuationLevel();
    static int32_t onIsSpeaking();
    static int onSpeakText(const char16_t* text, FvSpeechDone done, void* user);
    static int onSpeakChar(char16_t c);
    static void onStop();
    void delayCallback() const;
    void voiceLoop();

    const PlayHostOptions m_options;
    std::FILE* const m_out;
    PlayRunner* m_runner = nullptr;

    mutable std::mutex m_holdMutex;  // guards m_holding and m_held
    mutable std::condition_variable m_holdChanged;
    bool m_holding = false;
    mutable int m_held = 0;  // callbacks waiting for release()

    mutable std::mutex m_linesMutex;  // guards m_lines and the writing of a line
    std::vector<std::string> m_lines;

    // The fake voice: one text at a time, written by the callers, taken by the voice thread.
    mutable std::mutex m_voiceMutex;
    std::condition_variable m_voiceWake;
    bool m_speaking = false;
    FvSpeechDone m_done = nullptr;
    void* m_user = nullptr;
    double m_dueMs = 0;     // device ms when the text has been spoken
    uint64_t m_textId = 0;  // counts texts; a stop or a new text ends the old one's wait
    platform::DeviceThread m_voice{"fv-play voice", m_voiceMutex, m_voiceWake};
};

}  // namespace faroven
