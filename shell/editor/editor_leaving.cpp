// Leaving the editor: the question before unsaved changes are dropped, the saves of both
// documents, and the "kopia-" copies a power-off leaves instead. A copy never replaces an
// earlier one, which may hold the only record of other unsaved work.

#include <algorithm>
#include <string>

#include "platform/storage/files.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/shell_state.h"
#include "shell/editor/editor_keys.h"
#include "shell/editor/editor_session.h"
#include "shell/editor/note_file.h"

namespace shell {

namespace {

constexpr int kSaveQuestionMessage = 5;
constexpr int kBackToEditingMessage = 133;
constexpr int kMostCopies = 99;
constexpr std::size_t kMostNameUnits = 256;
constexpr std::size_t kMostPathUnits = 259;

bool powerOffPending() {
    return shellState().keys.sleepRequested != 0;
}

void setUnsavedNoteFlag() {
    shellState().parameters.startupMessagePending = 1;
}

// A "kopia-" copy of one document, under a name no file has; a failure is logged and flagged.
void saveSafetyCopy(EditorDocument& doc) {
    const std::u16string copy = safetyCopyName(doc.folder, doc.fileName);
    if (copy.empty() || !setEditorFileName(doc, copy.c_str())) {
        logError(__FILE_NAME__, __LINE__, "no free name for the copy of an unsaved note");
        setUnsavedNoteFlag();
        return;
    }
    if (saveNote(doc, 0) != kSaved)
        setUnsavedNoteFlag();
}

// One document's save on leaving: true to go on, false to return to editing. A power-off that
// came at a question of the save leaves the document's copy instead.
bool saveOnLeaving(EditorDocument& doc) {
    const int result = saveNote(doc, 0);
    if (result == kSaved)
        return true;
    if (powerOffPending()) {
        saveSafetyCopy(doc);
        return true;
    }
    if (result == kNotConfirmed) {
        setUnsavedNoteFlag();
        return true;
    }
    saySystemMessage(kBackToEditingMessage);
    return false;
}

std::u16string decimal(int n) {
    std::u16string digits;
    for (; n > 0; n /= 10)
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    return digits;
}

}  // namespace

int saveNote(EditorDocument& doc, int askForTxt) {
    std::u16string folder = doc.folder;
    while (!folder.empty() && folder.back() == u'\\')
        folder.pop_back();
    if (!folder.empty() &&
        platform::fileAttributes(folder.c_str()) == platform::kInvalidAttributes &&
        !platform::createDirectory(folder.c_str()))
        logError(__FILE_NAME__, __LINE__, "cannot make the notes folder");
    return saveEditorDocument(doc, askForTxt);
}

std::u16string safetyCopyName(const std::u16string& folder, const std::u16string& name) {
    const std::size_t dot = name.rfind(u'.');
    const std::u16string extension = dot == std::u16string::npos ? u"" : name.substr(dot);
    const std::u16string stem = name.substr(0, name.size() - extension.size());
    const std::size_t room =
        std::min(kMostNameUnits,
                 kMostPathUnits > folder.size() ? kMostPathUnits - folder.size() : std::size_t{0});
    for (int n = 1; n <= kMostCopies; ++n) {
        const std::u16string prefix = n == 1 ? u"kopia-" : u"kopia" + decimal(n) + u"-";
        if (prefix.size() + extension.size() >= room)
            return {};
        const std::size_t stemRoom = room - prefix.size() - extension.size();
        const std::u16string candidate = prefix + stem.substr(0, stemRoom) + extension;
        const std::u16string path = folder + candidate;
        if (platform::fileAttributes(path.c_str()) == platform::kInvalidAttributes)
            return candidate;
    }
    return {};
}

void saveSafetyCopies(EditorSession& session) {
    const int loaded = session.secondState == 2 ? 2 : 1;
    for (int i = 0; i < loaded; ++i)
        saveSafetyCopy(session.documents[i]);
    session.modified = false;
}

void leaveEditor(EditorSession& session) {
    if (!session.modified) {
        session.leave = true;
        return;
    }
    if (powerOffPending()) {
        saveSafetyCopies(session);
        session.leave = true;
        return;
    }
    saySystemMessage(kSaveQuestionMessage);
    if (!isEditorEntry(readAnswerKey(), kEdYes))
        return;  // back to editing; a power-off meanwhile is the loop's
    if (!saveOnLeaving(session.documents[kOpenDocument]))
        return;
    if (session.secondState == 2 && !saveOnLeaving(session.documents[kSecondDocument]))
        return;
    session.leave = true;
}

}  // namespace shell
