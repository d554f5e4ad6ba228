// Loading and saving the parameter files through the platform's files and safe saves.
// The line's format is parameter_line.cpp; the engines behind the hand-over are the binders'.

#include "shell/core/parameter_files.h"

#include <mutex>
#include <optional>

#include "platform/base/last_error.h"
#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/shell_state.h"
#include "shell/core/error_log.h"
#include "shell/core/file_prefix.h"
#include "shell/core/parameter_line.h"

namespace shell {

namespace {

// The most of parametry.vdl worth reading: several copies of a full line with room to spare.
// The first 44 numbers of a file in good order never reach past it.
constexpr uint32_t kParameterFileReadLimit = 4096;

// Two saves at once (main loop and power monitor) would interleave their files.
std::mutex g_saveMutex;

// One error-log entry "<file>: <what>"; nothing before the common services are bound.
void reportProblem(int line, const char* file, const std::string& what) {
    logError(__FILE_NAME__, line, "%s: %s", file, what.c_str());
}

std::string withError(const char* what, uint32_t code) {
    return std::string(what) + " (error " + std::to_string(code) + ")";
}

// Up to `limit` bytes of a parameter file; none when it cannot be read. Only a missing file
// is normal (a device that never saved): any other failure is logged.
std::optional<std::string> readParameterFile(const char16_t* path, const char* name,
                                             uint32_t limit) {
    std::optional<std::string> bytes = readFilePrefix(path, limit);
    if (!bytes) {
        const uint32_t code = platform::lastError();
        if (code != platform::kErrorFileNotFound && code != platform::kErrorPathNotFound)
            reportProblem(__LINE__, name, withError("cannot be read, defaults kept", code));
    }
    return bytes;
}

void loadParameterLine(Parameters& parameters) {
    const std::optional<std::string> line =
        readParameterFile(kParameterFilePath, "parametry.vdl", kParameterFileReadLimit);
    if (!line)
        return;
    const ParameterLineResult result = parseParameterLine(*line, parameters);
    if (!result.clean()) {
        const std::string what = std::to_string(result.valuesRead) + " of 44 values read, " +
                                 std::to_string(result.outOfRange) +
                                 " out of range; defaults kept for the rest";
        reportProblem(__LINE__, "parametry.vdl", what);
        // The next save writes the line over it: what could not be read is kept first.
        keepUnreadableFile(kParameterFilePath);
    }
}

void loadBookPaths(Parameters& parameters) {
    const std::optional<std::string> bytes =
        readParameterFile(kBookPathsFilePath, "ksiazki.vdl", kBookPathsFileSize);
    if (bytes)
        decodeBookPaths(*bytes, parameters);
}

void handOverSettings(const Parameters& parameters, const ParameterHandOver& to) {
    if (parameters.bluetoothConfigured && to.clearBluetoothDevices)
        to.clearBluetoothDevices();
    const int volume = parameters.masterVolume;
    if (to.tmbSetGlobalVolume)
        to.tmbSetGlobalVolume(volume);
    if (to.rhSetGlobalVolume)
        to.rhSetGlobalVolume(volume);
    if (to.nvlGlobalVolume)
        to.nvlGlobalVolume(volume);
    if (to.setGlosnosc)
        to.setGlosnosc(volume, parameters.gamesVolume);
}

bool saveFile(const char16_t* path, const char* name, const std::string& bytes) {
    if (platform::replaceFile(path, bytes))
        return true;
    reportProblem(__LINE__, name, withError("not saved, the old file kept", platform::lastError()));
    return false;
}

}  // namespace

void loadParameters(Parameters& parameters, const ParameterHandOver& to) {
    setDefaultParameters(parameters);
    loadParameterLine(parameters);
    parameters.readingPunctuationLevel = parameters.systemPunctuationLevel;
    loadBookPaths(parameters);
    handOverSettings(parameters, to);
}

int saveParameters(const Parameters& parameters) {
    const std::string line = formatParameterLine(parameters);
    const std::string paths = encodeBookPaths(parameters);
    std::lock_guard<std::mutex> lock(g_saveMutex);
    if (!platform::createDirectory(kParameterFolder) &&
        platform::lastError() != platform::kErrorAlreadyExists) {
        reportProblem(__LINE__, "Vondrel_parametry",
                      withError("folder cannot be made, nothing saved", platform::lastError()));
        return 0;
    }
    const bool lineSaved = saveFile(kParameterFilePath, "parametry.vdl", line);
    const bool pathsSaved = saveFile(kBookPathsFilePath, "ksiazki.vdl", paths);
    return lineSaved && pathsSaved ? 1 : 0;
}

std::string encodeBookPaths(const Parameters& parameters) {
    std::string bytes;
    bytes.reserve(kBookPathsFileSize);
    for (const PathField* field : pathFields(parameters)) {
        bool ended = false;
        for (std::size_t i = 0; i < kBookPathUnits; ++i) {
            const char16_t unit = ended ? u'\0' : (*field)[i];
            ended = unit == u'\0';
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
    }
    return bytes;
}

void decodeBookPaths(std::string_view bytes, Parameters& parameters) {
    std::size_t at = 0;
    for (PathField* field : pathFields(parameters)) {
        if (at + 2 > bytes.size())
            return;
        for (std::size_t i = 0; i < kBookPathUnits && at + 2 <= bytes.size(); ++i, at += 2) {
            (*field)[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                                static_cast<unsigned char>(bytes[at + 1]) << 8);
        }
        (*field)[kBookPathUnits] = u'\0';
    }
}

void setDefaultParameters() {
    setDefaultParameters(shellState().parameters);
}

void loadParameters(const ParameterHandOver& handOver) {
    loadParameters(shellState().parameters, handOver);
}

int saveParameters() {
    return saveParameters(shellState().parameters);
}

}  // namespace shell
