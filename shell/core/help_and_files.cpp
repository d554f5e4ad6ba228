// showHelp and chooseFile over ShellState's current folder and file and the neighbour table.
// The viewer and the file manager are the neighbours'.

#include "shell/core/help_and_files.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "shell/core/shell_state.h"
#include "shell/core/error_log.h"

namespace shell {

namespace {

constexpr char16_t kHelpFolder[] = u"Pomoc\\";
constexpr int kSelectionMode = 1;

// Saves the current folder and file and puts them back when it goes.
class CurrentFileScope {
public:
    CurrentFileScope()
        : m_folder(shellState().parameters.currentFolder),
          m_file(shellState().parameters.currentFileName) {}
    ~CurrentFileScope() {
        shellState().parameters.currentFolder = m_folder;
        shellState().parameters.currentFileName = m_file;
    }
    CurrentFileScope(const CurrentFileScope&) = delete;
    CurrentFileScope& operator=(const CurrentFileScope&) = delete;

private:
    const PathField m_folder;
    const PathField m_file;
};

// One log line per missing neighbour, however often it is asked for.
void reportAbsent(std::atomic<bool>& reported, const char* what) {
    if (reported.exchange(true))
        return;
    logError(__FILE_NAME__, __LINE__, "%s: not available", what);
}

std::u16string bufferText(const char16_t* buffer) {
    std::u16string text;
    for (int i = 0; i < kChosenPathUnits - 1 && buffer[i] != 0; ++i)
        text += buffer[i];
    return text;
}

// A path field into a caller's buffer of kChosenPathUnits units, cut and terminated.
void copyOut(const PathField& field, char16_t* buffer) {
    const std::u16string text = pathFieldText(field);
    const std::size_t units = std::min(text.size(), static_cast<std::size_t>(kChosenPathUnits - 1));
    std::copy_n(text.begin(), units, buffer);
    buffer[units] = 0;
}

}  // namespace

void showHelp(const char16_t* fileName) {
    static std::atomic<bool> reported{false};
    ShellState& state = shellState();
    const auto runHelpViewer = state.neighbours.applications.runHelpViewer;
    if (!runHelpViewer) {
        reportAbsent(reported, "showHelp: no help viewer");
        return;
    }
    const CurrentFileScope restore;
    setPathField(state.parameters.currentFolder, state.speech.languageFolder + kHelpFolder);
    setPathField(state.parameters.currentFileName, fileName ? std::u16string(fileName) : u"");
    runHelpViewer();
}

int chooseFile(char16_t* name, char16_t* folder) {
    static std::atomic<bool> reported{false};
    ShellState& state = shellState();
    const int back = state.keyMap.slot(KeySlot::kmBack);
    const auto runFileManager = state.neighbours.editor.runFileManager;
    if (!runFileManager) {
        reportAbsent(reported, "chooseFile: no file manager");
        return back;
    }
    if (!name || !folder)
        return back;
    const CurrentFileScope restore;
    setPathField(state.parameters.currentFolder, bufferText(folder));
    setPathField(state.parameters.currentFileName, bufferText(name));
    const int key = static_cast<uint16_t>(runFileManager(kSelectionMode));
    copyOut(state.parameters.currentFolder, folder);
    copyOut(state.parameters.currentFileName, name);
    return key;
}

}  // namespace shell
