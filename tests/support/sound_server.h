// A private sound server for the tests that must hear the device: a PulseAudio of its own, on a
// socket in a temporary folder, with one null sink whose monitor is recorded. Never the
// machine's own server; stopped and its folder removed at the end, whatever happened.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace test {

class SoundServer {
public:
    static constexpr int kRecordRate = 48000;  // the null sink's rate: recorded as it is

    // Starts the server and waits (up to 5 s) until it answers. Check available(): a machine
    // without the packages, or where the server cannot start, gives the reason instead.
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    bool available() const { return m_server > 0; }
    const std::string& reason() const { return m_reason; }
    // What PULSE_SERVER must hold for a client to reach this server alone.
    std::string address() const { return "unix:" + m_folder + "/native"; }
    pid_t serverPid() const { return m_server; }

    // Records the null sink's monitor, 16-bit mono at kRecordRate, until stopRecording.
    bool startRecording();
    // The host file the recorder is writing (raw samples): its size says how much has come.
    std::string recordingPath() const { return m_folder + "/monitor.raw"; }
    // The samples recorded so far; stops the recorder.
    std::vector<int16_t> stopRecording();

    // Ends the server now (SIGKILL), as a crashing sound server would.
    void kill();

private:
    std::string m_folder;
    std::string m_reason;
    pid_t m_server = -1;
    pid_t m_recorder = -1;
};

// Root mean square of samples [from, to).
double rms(const std::vector<int16_t>& samples, std::size_t from, std::size_t to);

}  // namespace test
