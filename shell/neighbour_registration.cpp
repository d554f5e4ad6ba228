// Registration over the applications' headers; a neighbour not built yet stays null.

#include "shell/neighbour_registration.h"

#include "shell/core/ShellState.h"
#include "shell/core/format_storage.h"
#include "shell/core/help_viewer.h"
#include "shell/core/places_app.h"
#include "shell/core/sd_upgrade.h"
#include "shell/core/settings_app.h"
#include "shell/core/status_info.h"
#include "shell/core/tools_menu.h"
#include "shell/editor/folder_tree.h"
#include "shell/editor/free_space.h"
#include "shell/reading/converted_text.h"
#include "shell/reading/docx_text.h"
#include "shell/reading/epub_text.h"
#include "shell/reading/html_text.h"
#include "shell/reading/unzip_archive.h"
#include "shell/reading/utf8_text.h"
#include "shell/tools/tempo.h"

namespace shell {

namespace {

int archiveFitsFolder(const char16_t* archive, const char16_t* folder) {
    return checkArchive(archive, folder) == ArchiveCheck::Fits ? 1 : 0;
}

// The table's deleteTree reports nothing: its callers go on either way.
void deleteFolderTree(const char16_t* folder) {
    static_cast<void>(deleteTree(folder));
}

}  // namespace

void registerShellNeighbours() {
    NeighbourServices& n = shellState().neighbours;
    ApplicationServices& apps = n.applications;
    apps.runSettings = runSettings;
    apps.runToolsMenu = runToolsMenu;
    apps.runPlaces = runPlaces;
    apps.runHelpViewer = runHelpViewer;
    apps.speakVersionInfo = speakVersionInfo;
    apps.speakBatteryStatus = speakBatteryStatus;
    apps.runStatusInfo = runStatusInfo;
    apps.runFormatStorage = runFormatStorage;
    apps.runSdCardUpgrade = runSdCardUpgrade;
    n.editor.deleteTree = deleteFolderTree;
    n.editor.speakFreeSpace = speakFreeSpace;
    n.reading.unzipArchiveToFolder = unzipArchiveToFolder;
    n.reading.archiveFitsFolder = archiveFitsFolder;
    n.reading.convertDocxToText = convertDocxToText;
    n.reading.convertEpubToText = convertEpubToText;
    n.reading.convertHtmlToText = convertHtmlToText;
    n.reading.convertUtf8Text = convertUtf8Text;
    n.reading.convertedTextName = convertedTextName;
    n.tools.increaseTempoOrPitch = increaseTempoOrPitch;
    n.tools.decreaseTempoOrPitch = decreaseTempoOrPitch;
}

}  // namespace shell
