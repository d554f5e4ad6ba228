/*
 * Turns texts into the bytes of a places file and sets up the state the places tests share. Record
 * bytes go through the device root into the file, loadPlaces brings them into the shell state, and
 * the tests read the table there. That state outlives a test, so SetUp puts in a fresh one first.
 */
#include "tests/shell/core/places_fixture.h"

#include <algorithm>

#include "shell/core/shell_state.h"

namespace test {

std::string recordBytes(const std::u16string& path, const std::u16string& name) {
    std::string bytes;
    // Low byte first: u'A' (0x0041) becomes 41 00. Text longer than its field is cut, leaving no
    // terminator.
    auto field = [&](const std::u16string& text, std::size_t units) {
        for (std::size_t i = 0; i < units; ++i) {
            const char16_t unit = i < text.size() ? text[i] : u'\0';
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
    };
    field(path, shell::kPlacePathUnits);
    field(name, shell::kPlaceNameUnits);
    return bytes;
}

std::u16string text(const char16_t* units) {
    return units;
}

void setCurrent(const std::u16string& folder, const std::u16string& file) {
    shell::Parameters& parameters = shell::shellState().parameters;
    // Zeroing first terminates the new text and removes a longer one's tail; the copies check no
    // bounds, so texts must fit.
    parameters.currentFolder.fill(0);
    parameters.currentFileName.fill(0);
    std::copy(folder.begin(), folder.end(), parameters.currentFolder.begin());
    std::copy(file.begin(), file.end(), parameters.currentFileName.begin());
}

void Places::SetUp() {
    root.makeFolder("FlashDisk/Vondrel_parametry");
    shell::shellState().places = shell::PlaceState{};
}

void Places::loadThree() {
    root.writeFile(kPlacesFile, recordBytes(u"\\Ksiazki\\ala.txt", u"Ala") +
                                    recordBytes(u"\\Ksiazki\\b.txt", u"bajka") +
                                    recordBytes(u"\\Nagrania\\ania.wav", u"Ania"));
    shell::loadPlaces();
}

const shell::PlaceTable& Places::table() {
    return shell::shellState().places.table;
}

}  // namespace test
