// The message, menu and spelling texts of the system voice's language folder, loaded whole at
// start-up and kept to power-off. Taking a line out of them and speaking it is left to others.
#pragma once

#include <string>

#include "shell/core/message_text.h"

namespace shell {

struct MenuTexts {
    MessageText systemComments;      // system_comments.vdl: message N is line N
    MessageText mainMenu;            // main_menu.vdl
    MessageText toolsMenu;           // tools_menu.vdl
    MessageText editorMenu;          // editor_menu.vdl
    MessageText fileManagerMenu;     // file_manager_menu.vdl
    MessageText documentReaderMenu;  // document_reader_menu.vdl
    MessageText schedulerMenu;       // sheduler_menu.vdl (the device's spelling)
    MessageText colorMenu;           // color_menu.vdl
    MessageText bluetoothMenu;       // bluetooth_menu.vdl
    MessageText entertainmentMenu;   // rozrywka_menu.vdl
    MessageText spelling;            // spelling.vdl
};

struct MenuFile {
    const char16_t* fileName;
    MessageText MenuTexts::*text;
};
constexpr int kMenuFileCount = 11;
extern const MenuFile kMenuFiles[kMenuFileCount];  // in loading order

// Loads the eleven texts in order from the language folder (with its trailing backslash).
// False at the first that fails; those loaded before it stay loaded.
[[nodiscard]] bool loadMenuFiles(MenuTexts& texts, const std::u16string& languageFolder);
// The same into ShellState::menuTexts.
[[nodiscard]] bool loadMenuFiles(const std::u16string& languageFolder);

// The file name of the first text not loaded; empty when all are.
const char16_t* firstUnloadedMenuFile(const MenuTexts& texts);

// Releases every text (what loadMenuFiles loaded, or a part of it).
void freeMenuFiles(MenuTexts& texts);
void freeMenuFiles();

}  // namespace shell
