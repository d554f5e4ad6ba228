// The eleven texts of the language folder in their loading order, loaded and released whole.
// The whole-file loader is message_text.cpp's; the texts' lines are read by the prompts.

#include "shell/core/menu_files.h"

#include "shell/core/shell_state.h"

namespace shell {

// One table pairs each file name with the MenuTexts member that owns its text; loading, the search
// for a gap and release all walk it in the same order. A new text therefore needs a member, a row
// and a higher kMenuFileCount, but no new code here. After a failed load, firstUnloadedMenuFile
// names the file that stopped it, since the rows before it are filled.
const MenuFile kMenuFiles[kMenuFileCount] = {
    {u"system_comments.vdl", &MenuTexts::systemComments},
    {u"main_menu.vdl", &MenuTexts::mainMenu},
    {u"tools_menu.vdl", &MenuTexts::toolsMenu},
    {u"editor_menu.vdl", &MenuTexts::editorMenu},
    {u"file_manager_menu.vdl", &MenuTexts::fileManagerMenu},
    {u"document_reader_menu.vdl", &MenuTexts::documentReaderMenu},
    {u"sheduler_menu.vdl", &MenuTexts::schedulerMenu},
    {u"color_menu.vdl", &MenuTexts::colorMenu},
    {u"bluetooth_menu.vdl", &MenuTexts::bluetoothMenu},
    {u"rozrywka_menu.vdl", &MenuTexts::entertainmentMenu},
    {u"spelling.vdl", &MenuTexts::spelling},
};

bool loadMenuFiles(MenuTexts& texts, const std::u16string& languageFolder) {
    for (const MenuFile& file : kMenuFiles) {
        // Assigning frees the text held before, so raw pointers into it dangle after a second
        // load.
        texts.*file.text = loadTextResource(file.fileName, languageFolder.c_str());
        if (!(texts.*file.text))
            return false;
    }
    return true;
}

bool loadMenuFiles(const std::u16string& languageFolder) {
    return loadMenuFiles(shellState().menuTexts, languageFolder);
}

const char16_t* firstUnloadedMenuFile(const MenuTexts& texts) {
    for (const MenuFile& file : kMenuFiles) {
        if (!(texts.*file.text))
            return file.fileName;
    }
    // An empty name instead of null lets callers use the result as a string unchecked.
    return u"";
}

void freeMenuFiles(MenuTexts& texts) {
    for (const MenuFile& file : kMenuFiles)
        (texts.*file.text).reset();
}

void freeMenuFiles() {
    freeMenuFiles(shellState().menuTexts);
}

}  // namespace shell
