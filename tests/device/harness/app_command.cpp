// shell-harness app [--open PATH] NAME [FOLDER FILE]: boots, sets the current folder and file
// when given, registers the neighbours, runs one of the core's applications (or a bookmark
// screen over the book --open opened) over the key script and prints "app: <name> <result>",
// then saves the parameters as a power-off would and ends ("app: 0 keys").
// The module's link is opened and set up first, as start-up does.

#include <cstdio>
#include <string>

#include <VStrings>

#include "platform/base/clock.h"
#include "platform/board/key_source.h"
#include "shell/core/shell_state.h"
#include "shell/system/format_storage.h"
#include "shell/system/help_viewer.h"
#include "shell/core/places.h"
#include "shell/system/places_app.h"
#include "shell/system/sd_upgrade.h"
#include "shell/system/settings_app.h"
#include "shell/system/status_info.h"
#include "shell/system/tools_menu.h"
#include "shell/reading/recorder.h"
#include "shell/neighbour_registration.h"
#include "shell/reading/document_reader.h"
#include "shell/reading/bookmark_browser.h"
#include "shell/tools/chess_clock.h"
#include "tests/device/harness/book_open.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"

namespace harness {

namespace {

bool g_folderAndFileGiven = false;  // set by the command line before the application runs

struct Application {
    const char* name;
    long (*run)();
};

const Application kApplications[] = {
    {"settings",
     [] {
         shell::runSettings();
         return 0L;
     }},
    {"tools", [] { return static_cast<long>(shell::runToolsMenu()); }},
    {"places",
     [] {
         shell::loadPlaces();
         return static_cast<long>(shell::runPlaces());
     }},
    {"help",
     [] {
         shell::runHelpViewer();
         return 0L;
     }},
    {"status",
     [] {
         shell::runStatusInfo();
         return 0L;
     }},
    {"format",
     [] {
         shell::runFormatStorage();
         return 0L;
     }},
    {"upgrade", [] { return static_cast<long>(shell::runSdCardUpgrade()); }},
    {"wavplayer",  // on the current folder and file
     [] {
         return static_cast<long>(shell::shellState().neighbours.reading.runWavPlayer(nullptr));
     }},
    // Given FOLDER FILE: a clip recorded there; else the dictaphone.
    {"recorder",
     [] {
         const shell::Parameters& p = shell::shellState().parameters;
         if (!g_folderAndFileGiven)
             return static_cast<long>(shell::runRecorder(nullptr, nullptr));
         const std::u16string folder = shell::pathFieldText(p.currentFolder);
         const std::u16string file = shell::pathFieldText(p.currentFileName);
         return static_cast<long>(shell::runRecorder(folder.c_str(), file.c_str()));
     }},
    {"docreader", [] { return static_cast<long>(shell::runDocumentReader()); }},
    {"mp3player",  // the current folder and file joined
     [] {
         const shell::Parameters& p = shell::shellState().parameters;
         const std::u16string path =
             shell::pathFieldText(p.currentFolder) + shell::pathFieldText(p.currentFileName);
         shell::shellState().neighbours.reading.playMp3File(path.c_str());
         return 0L;
     }},
    // The reader opens the browser over every bookmark (no list).
    {"bookmarks", [] { return static_cast<long>(shell::runBookmarkBrowser(nullptr)); }},
    {"bookmarklists", [] { return static_cast<long>(shell::runBookmarkListBrowser()); }},
    {"chessclock",
     [] {
         shell::runChessClock();
         return 0L;
     }},
};

}  // namespace

// As start-up does: the link opened and, on a module not set up yet, its set-up script run
// with the module powered for it alone.
void openModuleLink() {
    shell::ShellState& state = shell::shellState();
    const shell::BluetoothTable& radio = state.boundFunctions.bluetooth;
    const shell::KeyboardTable& keyboard = state.boundFunctions.keyboard;
    if (!radio.WT32i_create_comm_connection || !radio.WT32i_create_comm_connection())
        return;
    if (keyboard.BLUETOOTH_POWER_ON)
        keyboard.BLUETOOTH_POWER_ON();
    platform::sleep(1000);
    if (radio.WT32i_A2DP_HID_SET)
        radio.WT32i_A2DP_HID_SET();
    if (keyboard.BLUETOOTH_POWER_OFF)
        keyboard.BLUETOOTH_POWER_OFF();
}

int runApp(const CommandArguments& given) {
    CommandArguments arguments = given;
    std::string book;
    const bool openTaken = takeOpenOption(arguments, book);
    const Application* chosen = nullptr;
    for (const Application& application : kApplications)
        if ((arguments.size() == 1 || arguments.size() == 3) && arguments[0] == application.name)
            chosen = &application;
    if (chosen == nullptr || !openTaken) {
        std::fprintf(
            stderr,
            "shell-harness: app takes one of settings, tools, places, help, "
            "status, format, upgrade, wavplayer, recorder, docreader, mp3player, bookmarks, "
            "bookmarklists (the last two after --open PATH)\n");
        return kExitUsage;
    }
    shell::registerShellNeighbours();
    if (const int status = bootShell(TimelineAfterBoot::KeptHeld))
        return status;
    if (!book.empty() && !openBook(book)) {
        releaseShell();
        return kExitFailure;
    }
    if (arguments.size() == 3) {  // the current folder and file the application starts on
        shell::Parameters& p = shell::shellState().parameters;
        shell::setPathField(p.currentFolder, utf8ToUtf16(arguments[1]));
        shell::setPathField(p.currentFileName, utf8ToUtf16(arguments[2]));
        g_folderAndFileGiven = true;
    }
    openModuleLink();
    platform::sim::restartKeyTimeline();
    const long result = chosen->run();
    std::printf("app: %s %ld\n", chosen->name, result);
    std::fflush(stdout);
    waitForSilence();
    const auto close = shell::shellState().boundFunctions.bluetooth.WT32i_close_comm_connection;
    if (close)
        close();
    return saveAndEnd("app", 0);
}

}  // namespace harness
