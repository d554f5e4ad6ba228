// Voice file parsing: every problem names its line, so the one diagnostic says what to mend.

#include "platform/standins/nscube/voice_file.h"

#include <VStrings>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>

namespace nscube {
namespace {

// Parses the key=value lines of one voice file into a VoiceEntry with fixed-size 8-bit text
// fields. parseVoiceFile first checks the bytes as a whole, then collects the lines in a map,
// checks the required keys and fills a local entry. The caller's voice is assigned as the last
// step, so a failure leaves it unchanged and puts the reason in error.
constexpr std::size_t kTextField = 255;  // bytes of each text field, NUL included

// Stripping '\r' makes files with CRLF line ends work; text of blanks alone becomes empty.
std::string trimmed(const std::string& text) {
    std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool validUtf8(const std::string& bytes) {
    return utf16ToUtf8(utf8ToUtf16(bytes)) == bytes;  // bad sequences come back as U+FFFD
}

// Takes a whole decimal number: "12x" and "0x10" are refused, and value is then unchanged. Empty
// text needs its own check, because strtol would read it as 0.
bool parseNumber(const std::string& text, int32_t& value) {
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    long number = std::strtol(text.c_str(), &end, 10);
    // The range check matters where long has 64 bits: 3000000000 fits there without an errno but
    // not in int32_t.
    if (errno != 0 || *end != '\0' || number < INT32_MIN || number > INT32_MAX)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

// The 8-bit text of a field, cut to its room.
void setText(char (&field)[kTextField], const std::string& utf8) {
    // The parameter binds to arrays of exactly kTextField bytes, so a field of another size does
    // not compile.
    std::string bytes = utf16ToCp1250(utf8ToUtf16(utf8));
    // At most 254 bytes are kept. The cut comes after the conversion to a single-byte code page,
    // so it cannot split a character.
    std::size_t length = std::min(bytes.size(), kTextField - 1);
    std::memcpy(field, bytes.data(), length);
    field[length] = '\0';
}

}  // namespace

bool parseVoiceFile(const std::string& input, VoiceEntry& voice, std::string& error) {
    std::string bytes = input;
    // A leading byte order mark would otherwise become part of the first key.
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);
    if (!validUtf8(bytes)) {
        error = "not valid UTF-8";
        return false;
    }
    if (bytes.find('\0') != std::string::npos) {  // it would cut a name short in the record
        error = "a NUL byte";
        return false;
    }
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    int lineNumber = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = trimmed(bytes.substr(start, end - start));
        start = end + 1;
        // Counted before blank and ';' lines are skipped, so the number matches the one an editor
        // shows.
        ++lineNumber;
        if (line.empty() || line[0] == ';')
            continue;
        std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            error = "line " + std::to_string(lineNumber) + " has no '='";
            return false;
        }
        // The first '=' splits the line, so a value may contain more of them. A repeated key keeps
        // its last value, and unknown keys are ignored.
        values[trimmed(line.substr(0, equals))] = trimmed(line.substr(equals + 1));
    }
    for (const char* key : {"name", "lcid", "engine"}) {
        // A key with an empty value counts as missing.
        if (values[key].empty()) {
            error = std::string("no ") + key;
            return false;
        }
    }
    VoiceEntry parsed;
    const std::string& engine = values["engine"];
    if (engine == "espeak")
        parsed.engine = Engine::Espeak;
    else if (engine == "test")
        parsed.engine = Engine::Test;
    else {
        error = "unknown engine '" + engine + "'";
        return false;
    }
    parsed.engineVoice = values["engine_voice"];
    if (parsed.engine == Engine::Espeak && parsed.engineVoice.empty()) {
        error = "no engine_voice";
        return false;
    }
    VoiceInfo& info = parsed.info;
    info.cCodePage = 1250;
    struct NumberKey {
        const char* key;
        int32_t* field;
    };
    for (NumberKey number : {NumberKey{"lcid", &info.nLanguage}, NumberKey{"gender", &info.nGender},
                             NumberKey{"codepage", &info.cCodePage}}) {
        // find leaves an absent key at the value set before, such as code page 1250. A key that is
        // present but empty is an error.
        auto it = values.find(number.key);
        if (it != values.end() && !parseNumber(it->second, *number.field)) {
            error = std::string("bad number for ") + number.key + ": '" + it->second + "'";
            return false;
        }
    }
    info.nInitialSampleFreq = kOutputRate;
    info.nInitialCoding = 1;
    info.nOutputSampleFreq = kOutputRate;
    info.nOutputCoding = 1;
    const std::string& name = values["name"];
    setText(info.cVoiceName, name);
    // The fallback is for an absent key: "speaker=" with nothing after it gives an empty speaker
    // name.
    setText(info.cSpeakerName, values.count("speaker") ? values["speaker"] : name);
    setText(info.cDisplayName, values.count("display") ? values["display"] : name);
    setText(info.cISOCode, values["iso"]);
    setText(info.cVoiceQuality, values.count("quality") ? values["quality"] : "standard");
    setText(info.cVoiceLanguage, values["language"]);
    voice = parsed;
    return true;
}

}  // namespace nscube
