// The shared fixtures of the applications' device tests: key presses as script lines, UTF-16
// and place-record bytes, log readers.

#include "tests/device/app_fixtures.h"

#include <algorithm>
#include <cstdlib>

#include "platform/audio/wav_file.h"
#include "tests/device/test_device.h"
#include "tests/support/text_lines.h"

namespace test {

namespace {

void appendUnit(std::string& bytes, char16_t unit) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
}

}  // namespace

std::string press(uint16_t code, int thenMs) {
    return "press " + chordKeys(code) + "\nwait " + std::to_string(thenMs) + "\n";
}

std::vector<AudioEvent> audioEvents(const std::string& folder) {
    std::vector<AudioEvent> events;
    for (const std::string& line : lines(readHostFile(folder + "/audio-events.log"))) {
        const std::size_t space = line.find(' ');
        if (space != std::string::npos)
            events.push_back({std::atof(line.c_str()), line.substr(space + 1)});
    }
    return events;
}

std::string pressSlot(shell::KeySlot slot, int thenMs) {
    static const shell::KeyMap defaults;
    return press(defaults.slot(slot), thenMs);
}

std::string presses(uint16_t code, int times, int thenMs) {
    std::string script;
    for (int i = 0; i < times; ++i)
        script += press(code, thenMs);
    return script;
}

std::string typed(const std::string& text, int thenMs) {
    std::string script;
    for (char c : text)
        script += press(static_cast<uint16_t>(static_cast<unsigned char>(c)), thenMs);
    return script;
}

std::string eventRecord(int hour, int minute, int lead, int kind, const std::string& text) {
    std::string bytes;
    for (int field : {hour, minute, lead, kind})
        appendUnit(bytes, static_cast<char16_t>(field));
    for (char c : text)
        appendUnit(bytes, static_cast<unsigned char>(c));
    bytes.resize(560, '\0');
    return bytes;
}

std::string utf16File(const std::u16string& text) {
    std::string bytes = "\xFF\xFE";
    for (char16_t c : text)
        appendUnit(bytes, c);
    return bytes;
}

std::string bookPaths(const std::u16string& documentFolder, const std::u16string& documentName) {
    constexpr std::size_t kFieldUnits = 130;
    const std::u16string fields[] = {u"\\Flashdisk\\Notes\\", u"*.*", u"", documentName,
                                     documentFolder};
    std::string bytes;
    for (const std::u16string& field : fields)
        for (std::size_t i = 0; i < kFieldUnits; ++i)
            appendUnit(bytes, i < field.size() ? field[i] : u'\0');
    return bytes;
}

std::string placeRecord(const std::u16string& path, const std::u16string& name) {
    std::string bytes;
    auto field = [&](const std::u16string& text, std::size_t units) {
        for (std::size_t i = 0; i < units; ++i)
            appendUnit(bytes, i < text.size() ? text[i] : u'\0');
    };
    field(path, 520);
    field(name, 260);
    return bytes;
}

std::string wifiNetworkRecord(const std::string& name, const std::string& key,
                              const std::string& security, const std::string& peer, int port) {
    std::string bytes;
    auto field = [&](const std::string& text, std::size_t units) {
        for (std::size_t i = 0; i < units; ++i)
            appendUnit(bytes, i < text.size() ? static_cast<unsigned char>(text[i]) : u'\0');
    };
    field(name, 32);
    field(key, 32);
    field(security, 10);
    std::string address = peer;
    address.resize(16, '\0');
    return bytes + address + static_cast<char>(port & 0xFF) + static_cast<char>((port >> 8) & 0xFF);
}

int scriptMs(const std::string& script) {
    int total = 0;
    for (const std::string& line : lines(script)) {
        const std::vector<std::string> words = splitText(line, ' ');
        if (words.size() == 2 && words[0] == "wait")
            total += std::stoi(words[1]);
        else if (!words.empty() && words[0] == "press")
            total += (words.size() > 2 && words[words.size() - 2] == "for" ? std::stoi(words.back())
                                                                           : 60) +
                     60;
    }
    return total;
}

std::vector<std::string> endWhenScriptDone(const std::string& script, int limitAfterMs) {
    return {"--end-quiet", std::to_string(kQuietEndMs), "--run-for",
            std::to_string(scriptMs(script) + limitAfterMs)};
}

long sentLines(const std::string& log, const std::string& start) {
    const std::vector<std::string> all = lines(log);
    return std::count_if(all.begin(), all.end(),
                         [&](const std::string& line) { return line.rfind("> " + start, 0) == 0; });
}

double measuredPeriod(const int16_t* samples, std::size_t count) {
    std::vector<std::size_t> rising;
    for (std::size_t i = 1; i < count; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0)
            rising.push_back(i);
    if (rising.size() < 2)
        return 0;
    return static_cast<double>(rising.back() - rising.front()) / (rising.size() - 1);
}

bool inOrder(const std::vector<std::string>& texts, const std::vector<std::string>& wanted) {
    auto at = texts.begin();
    for (const std::string& text : wanted) {
        at = std::find(at, texts.end(), text);
        if (at == texts.end())
            return false;
        ++at;
    }
    return true;
}

std::string mainMenuLine(int item) {
    return "main_menu " + std::to_string(item) + ".";
}

std::string openMainMenuItem(int item) {
    constexpr uint16_t kNext = 0x9E;
    constexpr uint16_t kSpace = 0x20;
    return presses(kNext, item) + press(kSpace);
}

std::string switchOff() {
    return "press power for 3400\nwait 2500\n";
}

std::size_t longestPlayedPrefix(const std::string& audioFolder, const std::string& data,
                                uint32_t rate, const std::string& after) {
    const std::vector<std::string> events = lines(readHostFile(audioFolder + "/audio-events.log"));
    const auto from = std::find_if(events.begin(), events.end(), [&](const std::string& line) {
        return line.find(after) != std::string::npos;
    });
    const std::string opened = " open rate=" + std::to_string(rate) + " ";
    std::size_t longest = 0;
    for (auto line = from; line != events.end(); ++line) {
        const std::size_t open = line->find(opened);
        const std::size_t name = line->find(" waveout");
        if (open == std::string::npos || name == std::string::npos || name > open)
            continue;
        const std::string bytes = readHostFile(audioFolder + "/waveout-" +
                                               line->substr(name + 8, open - name - 8) + ".wav");
        platform::WavContents wav;
        if (!platform::parseWav(bytes, wav) || wav.dataBytes == 0 || wav.dataBytes > data.size())
            continue;
        if (bytes.compare(wav.dataOffset, wav.dataBytes, data, 0, wav.dataBytes) == 0)
            longest = std::max<std::size_t>(longest, wav.dataBytes);
    }
    return longest;
}

std::string testParametersWith(std::size_t index, const std::string& value) {
    std::vector<std::string> fields = splitText(kTestVoiceParameters, ',');
    fields.at(index) = value;
    std::string line;
    for (const std::string& field : fields)
        line += (line.empty() ? "" : ",") + field;
    return line;
}

std::string phoneSlotTable(const std::string& address) {
    std::string slot = address;
    slot.resize(48, '\0');
    slot += std::string("\x03\0\0\0", 4) + std::string(4, '\0') + std::string("7\0", 2) +
            std::string(2, '\0') + std::string(4, '\0');
    return slot + std::string(8 * 64, '\0');
}

}  // namespace test
