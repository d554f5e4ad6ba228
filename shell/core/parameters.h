// The user's settings kept across runs: the 44 numbered fields of parametry.vdl, the five paths
// of ksiazki.vdl and their built-in values. Reading and writing the files is parameter_files.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

namespace shell {

// The values a loaded field may take; anything else gives the field its default.
struct ParameterRange {
    int64_t low;
    int64_t high;
};

template <typename T>
constexpr ParameterRange wholeRange() {
    return {std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max()};
}

// Whether setDefaultParameters resets a field; a kept one holds what it had (0 at program start).
enum class OnDefaults { Reset, Keep };

// The fields in file order: X(name, in-memory type, default, loaded range, on defaults).
// Options and reserved fields take any value their width holds; the reserved ones keep their
// place so files stay readable both ways.
// clang-format off
#define SHELL_PARAMETER_FIELDS(X)                                                                \
    X(lastBookKind,            int16_t,  0,     wholeRange<int16_t>(),  OnDefaults::Reset)      \
    X(systemVoiceVolume,       int32_t,  100,   (ParameterRange{0, 100}), OnDefaults::Reset)    \
    X(systemVoiceSpeed,        int16_t,  50,    (ParameterRange{0, 100}), OnDefaults::Reset)    \
    X(systemVoicePitch,        int16_t,  50,    (ParameterRange{0, 100}), OnDefaults::Reset)    \
    X(announceCapitals,        int32_t,  0,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(systemPunctuationLevel,  int16_t,  0,     (ParameterRange{0, 3}), OnDefaults::Reset)      \
    X(editorOption,            int16_t,  1,     wholeRange<int16_t>(),  OnDefaults::Reset)      \
    X(rawKeyMode,              int32_t,  0,     (ParameterRange{0, 3}), OnDefaults::Reset)      \
    X(reserved9,               int32_t,  0,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(reserved10,              uint16_t, 0,     wholeRange<uint16_t>(), OnDefaults::Keep)       \
    X(anglesInDegrees,         int32_t,  0,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(editorLineLength,        int32_t,  32,    wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(mainMenuActive,          int32_t,  1,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(idleLimit,               int32_t,  300,   (ParameterRange{1, INT32_MAX}), OnDefaults::Reset) \
    X(recorderOption,          int32_t,  1,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(gamesVolume,             int32_t,  -1,    wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(systemVoiceIndex,        int32_t,  0,     (ParameterRange{0, INT32_MAX}), OnDefaults::Reset) \
    X(readingVoiceIndex,       int32_t,  0,     (ParameterRange{0, INT32_MAX}), OnDefaults::Reset) \
    X(readingVoiceVolume,      int32_t,  100,   (ParameterRange{0, 100}), OnDefaults::Reset)    \
    X(readingVoiceSpeed,       int16_t,  50,    (ParameterRange{0, 100}), OnDefaults::Reset)    \
    X(readingVoicePitch,       int16_t,  50,    (ParameterRange{0, 100}), OnDefaults::Reset)    \
    X(readingPunctuationLevel, int16_t,  0,     (ParameterRange{0, 3}), OnDefaults::Reset)      \
    X(sleepLimit,              int32_t,  5400,  (ParameterRange{1, INT32_MAX}), OnDefaults::Reset) \
    X(recordingSampleRate,     int32_t,  16000, wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(startupMessagePending,   int32_t,  0,     wholeRange<int32_t>(),  OnDefaults::Keep)       \
    X(toolsOption,             int32_t,  40,    wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(bluetoothConfigured,     int32_t,  0,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(masterVolume,            int16_t,  2056,  (ParameterRange{0, 12079}), OnDefaults::Reset) \
    X(bluetoothVolume,         int32_t,  15,    (ParameterRange{0, 15}), OnDefaults::Reset)     \
    X(documentOption,          int16_t,  0,     wholeRange<int16_t>(),  OnDefaults::Reset)      \
    X(placesValue,             int32_t,  0,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(metronomeBeats,          int32_t,  4,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(metronomePeriod,         int32_t,  2000,  wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(bluetoothUnavailable,    int32_t,  0,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(keyboardMode,            int32_t,  0,     (ParameterRange{0, 2}), OnDefaults::Reset)      \
    X(secondEditorOption,      int32_t,  29,    wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(hidKeyHold,              int32_t,  0,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(quickSleepEnabled,       uint8_t,  0,     wholeRange<uint8_t>(),  OnDefaults::Reset)      \
    X(lastHolidayGreetingDay,  int32_t,  5,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(holidayGreetingEnabled,  int32_t,  1,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(greetingSoundEnabled,    int32_t,  1,     wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(lowBatteryWarnPercent,   int32_t,  10,    (ParameterRange{5, 15}), OnDefaults::Reset)     \
    X(reserved43,              int32_t,  100,   wholeRange<int32_t>(),  OnDefaults::Reset)      \
    X(reserved44,              int32_t,  100,   wholeRange<int32_t>(),  OnDefaults::Reset)
// clang-format on

constexpr std::size_t kParameterCount = 44;
constexpr std::size_t kPathFieldLength = 260;  // units, terminator included
using PathField = std::array<char16_t, kPathFieldLength>;

// Written by the main thread (start-up, settings) and read by the threads that use them; saved
// by the main thread or the power monitor (parameter_files.h serialises the saves).
struct Parameters {
#define SHELL_PARAMETER_MEMBER(name, type, value, range, reset) type name = 0;
    SHELL_PARAMETER_FIELDS(SHELL_PARAMETER_MEMBER)
#undef SHELL_PARAMETER_MEMBER

    int32_t fileManagerFlag = 0;  // read by the file manager; not in the file
    // The five paths of ksiazki.vdl, in its order; only their first 130 units are kept there.
    PathField currentFolder{};
    PathField currentFileName{};
    PathField lastBookPath{};
    PathField lastDocumentName{};
    PathField lastDocumentFolder{};
};

// One numbered field seen as a plain number, for the file's reader and writer.
struct ParameterField {
    const char* name;
    int64_t defaultValue;
    ParameterRange range;
    OnDefaults onDefaults;
    int64_t (*get)(const Parameters&);
    void (*set)(Parameters&, int64_t);  // the value must lie in the field's range
};

// The 44 fields in file order.
const std::array<ParameterField, kParameterCount>& parameterFields();

// The five path fields in the order of ksiazki.vdl.
std::array<PathField*, 5> pathFields(Parameters& parameters);
std::array<const PathField*, 5> pathFields(const Parameters& parameters);

// Puts `text` into a path field: at most 259 units, then zeros to the end.
void setPathField(PathField& field, const std::u16string& text);
// The text of a path field up to its first zero (or its whole length).
std::u16string pathFieldText(const PathField& field);

// Every field to its built-in value except the reserved field 10 and startupMessagePending,
// which keep theirs; the paths to "\Flashdisk\Notes\" and "*.*", the others empty.
void setDefaultParameters(Parameters& parameters);

}  // namespace shell
