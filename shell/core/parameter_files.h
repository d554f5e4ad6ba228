// Application kit: the shell's applications may include this header.
// The two parameter files of "\Flashdisk\Vondrel_parametry\": parametry.vdl (the numbered
// fields) and ksiazki.vdl (five path blocks). The fields themselves are parameters.h.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "shell/core/parameters.h"

namespace shell {

constexpr char16_t kParameterFolder[] = u"\\Flashdisk\\Vondrel_parametry";
constexpr char16_t kParameterFilePath[] = u"\\Flashdisk\\Vondrel_parametry\\parametry.vdl";
constexpr char16_t kBookPathsFilePath[] = u"\\Flashdisk\\Vondrel_parametry\\ksiazki.vdl";

constexpr std::size_t kBookPathUnits = 130;  // units of each path that ksiazki.vdl keeps
constexpr std::size_t kBookPathsFileSize = 5 * kBookPathUnits * 2;

// What the loaded settings are handed to: the engines' global volume (tmb_setGlobalVolume,
// rh_setGlobalVolume, nvl_GlobalVolume, in that order), the games library's Set_glosnosc
// (masterVolume, games volume word) and the paired-device table's clear. A null one is skipped,
// as an unbound export is.
struct ParameterHandOver {
    std::function<void(int masterVolume)> tmbSetGlobalVolume;
    std::function<void(int masterVolume)> rhSetGlobalVolume;
    std::function<void(int masterVolume)> nvlGlobalVolume;
    std::function<void(int masterVolume, int gamesVolume)> setGlosnosc;
    std::function<void()> clearBluetoothDevices;
};

// Defaults, then parametry.vdl and ksiazki.vdl over them, then the hand-over. Missing files
// leave the defaults silently; a damaged parametry.vdl keeps what it gave before the damage and
// is logged once. readingPunctuationLevel always takes systemPunctuationLevel.
void loadParameters(Parameters& parameters, const ParameterHandOver& handOver = {});

// Saves both files, each whole or not at all, creating the folder when missing. 1 when both
// were saved; 0 when either failed (logged, the failed file left as it was). Saves from
// several threads run one after the other.
int saveParameters(const Parameters& parameters);

// ksiazki.vdl's bytes: each path's first 130 units, little-endian, zeros after its terminator
// (none when the path is 130 units or longer).
std::string encodeBookPaths(const Parameters& parameters);
// Fills the paths from as many whole units as `bytes` holds, in block order (a short file
// fills as far as it reaches, bytes past 1300 are ignored); each path reached ends at unit 130.
void decodeBookPaths(std::string_view bytes, Parameters& parameters);

// The same on the shell's own parameters (ShellState).
void setDefaultParameters();
void loadParameters(const ParameterHandOver& handOver = {});
int saveParameters();

}  // namespace shell
