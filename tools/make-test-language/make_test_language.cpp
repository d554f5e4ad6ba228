// make-test-language [--root DIR] [--test-voice] [--long N]: writes a language folder whose every
// line says its own number and file, the chord table, a help text, the missing sound cues and,
// on request, the test voice. The real Polish texts come with the data of the image.

#include <VStrings>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "drivers/keyboard/keyboard_core.h"
#include "platform/audio/wav_file.h"
#include "platform/base/options.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/files.h"
#include "tools/output_file.h"

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
constexpr int kMessages = 1000;
constexpr int kMenuItems = 30;
constexpr std::size_t kLongMessageLetters = 100;

const std::u16string kLanguageFolder = u"\\FlashDisk\\Vondrel\\Languages\\Polish\\";
const std::u16string kSoundsFolder = u"\\Flashdisk\\Vondrel\\Sounds\\";
const std::u16string kVoicesFolder = u"\\FlashDisk\\TTS-DATA\\Acapela_voices\\";

const char* const kMenus[] = {"main_menu",         "tools_menu",           "editor_menu",
                              "file_manager_menu", "document_reader_menu", "sheduler_menu",
                              "color_menu",        "bluetooth_menu",       "rozrywka_menu"};

// The cues the shell core plays: start-up, keys, busy ticks, prompts, power.
const char* const kCues[] = {"olm",
                             "pyk",
                             "zegar1",
                             "zegar2",
                             "bookmark",
                             "highlight",
                             "parameter_max",
                             "parameter_min",
                             "parameter_default",
                             "exclam",
                             "bateria",
                             "zasilacz_podlaczony",
                             "zasilacz_odlaczony"};

const char* const kSpelling[] = {"0041=a", "0105=a z ogonkiem", "0107=c z kreską", "0142=ł",
                                 "017C=z z kropką"};

struct Settings {
    bool testVoice = false;
    int longMessage = -1;  // the message made 100 letters long, -1 none
};

std::u16string ascii(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// The device's language text: UTF-16LE with the byte-order mark, every line ended by CR LF.
std::string deviceText(const std::vector<std::u16string>& lines) {
    std::u16string text = u"\xFEFF";
    for (const std::u16string& line : lines)
        text += line + u"\r\n";
    return utf16ToUtf16le(text);
}

std::string systemComments(int longMessage) {
    std::vector<std::u16string> lines;
    for (int n = 0; n < kMessages; ++n) {
        std::u16string message = ascii("m" + std::to_string(n) + ".");
        if (n == longMessage) {
            message.clear();
            for (std::size_t i = 0; i < kLongMessageLetters; ++i)
                message += static_cast<char16_t>(u'a' + i % 26);
        }
        lines.push_back(ascii(std::to_string(n) + "\t") + message);
    }
    return deviceText(lines);
}

std::string menu(const std::string& stem) {
    std::vector<std::u16string> lines;
    for (int i = 0; i < kMenuItems; ++i)
        lines.push_back(ascii(std::to_string(i) + "\t" + stem + " " + std::to_string(i) + "."));
    return deviceText(lines);
}

std::string spelling() {
    std::vector<std::u16string> lines;
    for (const char* line : kSpelling)
        lines.push_back(utf8ToUtf16(line));
    return deviceText(lines);
}

// Code C is typed by the dots of chord mask C: "#00C5" followed by the mask's dots.
std::string brailleTable() {
    std::string table;
    char code[8];
    for (int mask = 0x01; mask <= 0xFF; ++mask) {
        std::snprintf(code, sizeof code, "#%04X", mask);
        table += code;
        for (int dot = 0; dot < 8; ++dot)
            if (mask & gorsen::kDotBits[dot])
                table += static_cast<char>('1' + dot);
        table += "\r\n";
    }
    return table;
}

std::string helpText() {
    return deviceText({u"main_menu_help 0.", u"main_menu_help 1.", u"main_menu_help 2."});
}

// 100 ms of a sine, 16-bit mono at 22,050 Hz; each cue its own pitch.
std::string cue(int index) {
    constexpr uint32_t kRate = 22050;
    constexpr uint32_t kSamples = kRate / 10;
    const double frequency = 440.0 + 40.0 * index;
    std::string samples;
    for (uint32_t i = 0; i < kSamples; ++i) {
        const auto value = static_cast<int16_t>(
            8000.0 * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / kRate));
        samples += static_cast<char>(value & 0xFF);
        samples += static_cast<char>((value >> 8) & 0xFF);
    }
    return platform::wavHeader(platform::WaveFormat::pcm(kRate, 1, 16),
                               static_cast<uint32_t>(samples.size())) +
           samples;
}

std::string testVoice() {
    return "; The test voice: deterministic tones, one per character.\n"
           "name=Test\nspeaker=Test\ndisplay=Test (polski)\nlanguage=Polish\niso=pl-PL\n"
           "quality=test\nlcid=1045\ngender=1\ncodepage=1250\nengine=test\n";
}

// Creates every folder of a device folder path that is missing.
bool makeFolders(const std::u16string& folder, std::string& error) {
    for (std::size_t end = folder.find(u'\\', 1); end != std::u16string::npos;
         end = folder.find(u'\\', end + 1)) {
        const std::u16string part = folder.substr(0, end);
        const auto host = platform::resolveDevicePath(part);
        if (host && host->exists && host->isFolder)
            continue;
        if (!platform::createDirectory(part.c_str())) {
            error = "cannot create " + utf16ToUtf8(part);
            return false;
        }
    }
    return true;
}

bool writeDeviceFile(const std::u16string& path, const std::string& bytes, std::string& error) {
    const auto host = platform::resolveDevicePath(path);
    if (!host) {
        error = "bad device path " + utf16ToUtf8(path);
        return false;
    }
    return tools::writeOutputFile(host->host, bytes, error);
}

bool exists(const std::u16string& path) {
    const auto host = platform::resolveDevicePath(path);
    return host && host->exists;
}

// Other voices of the outside engine are set aside (renamed *.voice.off), so the test voice is
// its only one and the speech manager's voice 1.
bool setOtherVoicesAside(std::string& error) {
    const auto host = platform::resolveDevicePath(kVoicesFolder);
    if (!host || !host->isFolder)
        return true;
    std::vector<std::string> names;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(host->host, code)) {
        const std::string name = entry.path().filename().string();
        std::string lower = name;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower.size() > 6 && lower.compare(lower.size() - 6, 6, ".voice") == 0 &&
            lower != "test.voice")
            names.push_back(name);
    }
    for (const std::string& name : names) {
        std::filesystem::rename(host->host + "/" + name, host->host + "/" + name + ".off", code);
        if (code) {
            error = "cannot set " + name + " aside: " + code.message();
            return false;
        }
    }
    return true;
}

bool writeAll(const Settings& settings, std::string& error) {
    if (!makeFolders(kLanguageFolder + u"Pomoc\\", error) || !makeFolders(kSoundsFolder, error))
        return false;
    if (!writeDeviceFile(kLanguageFolder + u"system_comments.vdl",
                         systemComments(settings.longMessage), error))
        return false;
    for (const char* stem : kMenus)
        if (!writeDeviceFile(kLanguageFolder + ascii(stem) + u".vdl", menu(stem), error))
            return false;
    if (!writeDeviceFile(kLanguageFolder + u"spelling.vdl", spelling(), error) ||
        !writeDeviceFile(kLanguageFolder + u"braille_table.vdl", brailleTable(), error) ||
        !writeDeviceFile(kLanguageFolder + u"Pomoc\\main_menu_help.txt", helpText(), error))
        return false;
    for (int i = 0; i < static_cast<int>(std::size(kCues)); ++i) {
        const std::u16string path = kSoundsFolder + ascii(kCues[i]) + u".wav";
        if (!exists(path) && !writeDeviceFile(path, cue(i), error))
            return false;
    }
    if (settings.testVoice)
        return makeFolders(kVoicesFolder, error) && setOtherVoicesAside(error) &&
               writeDeviceFile(kVoicesFolder + u"Test.voice", testVoice(), error);
    return true;
}

// 0 to go on, -1 after --help, else the exit code of bad usage.
int parseArguments(int argc, char** argv, Settings& settings) {
    platform::Options options;
    options.addFlag("--test-voice", "make the test voice the outside engine's only voice",
                    [&] { settings.testVoice = true; });
    options.add("--long", "N", "make message N (0-999) 100 letters long",
                [&](const std::string& value, std::string& error) {
                    char* end = nullptr;
                    errno = 0;
                    const long n = std::strtol(value.c_str(), &end, 10);
                    if (value.empty() || *end != '\0' || errno || n < 0 || n >= kMessages) {
                        error = "--long takes a message number 0-999";
                        return false;
                    }
                    settings.longMessage = static_cast<int>(n);
                    return true;
                });
    std::vector<std::string> rest;
    std::string error;
    if (!options.parse(argc, argv, rest, error) || options.helpRequested() || !rest.empty()) {
        if (!error.empty())
            std::fprintf(stderr, "make-test-language: %s\n", error.c_str());
        else if (!rest.empty())
            std::fprintf(stderr, "make-test-language: unexpected %s\n", rest.front().c_str());
        std::fprintf(options.helpRequested() && error.empty() ? stdout : stderr,
                     "usage: make-test-language [options]\n"
                     "Writes the test language folder \\FlashDisk\\Vondrel\\Languages\\Polish\\ "
                     "into the device root.\n%s",
                     options.usage().c_str());
        return options.helpRequested() && error.empty() && rest.empty() ? -1 : kExitUsage;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    if (const int usage = parseArguments(argc, argv, settings))
        return usage < 0 ? 0 : usage;
    std::string error;
    if (!writeAll(settings, error)) {
        std::fprintf(stderr, "make-test-language: %s\n", error.c_str());
        return kExitFailure;
    }
    return 0;
}
