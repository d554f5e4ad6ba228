// Opening the entry under the cursor with the application that suits it, each reached through
// the neighbour table; a neighbour not built is logged and cued and the manager goes on.

#include <array>
#include <string>

#include <VStrings>

#include "platform/storage/files.h"
#include "platform/storage/safe_file_writer.h"
#include "shell/core/app_keys.h"
#include "shell/core/error_log.h"
#include "shell/core/file_extensions.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/editor/file_manager.h"
#include "shell/editor/file_manager_run.h"
#include "shell/editor/file_paths.h"
#include "shell/editor/file_questions.h"
#include "shell/editor/marked_entries.h"

namespace shell {

namespace {

// Chooses by file extension how the current entry is opened, and starts the matching application
// through a function pointer that is checked before it is called. Documents are first converted to
// text and then treated like the file that came out. Readers and players that take over end the
// run with the back key's code, while the WAV player, unzipping, the recorder and the editor
// return to the manager. The current folder and file name fields carry the choice to applications
// that take no path. The last part adds and removes a text's final line end around opening it as a
// book.
constexpr int kCannotOpen = 1;
// The same message number is defined in file_manager_actions.cpp, so a change has to be made in
// both places.
constexpr int kFileDeleted = 34;
constexpr int kUnzipQuestion = 855;
constexpr int kUnzippedDeleteQuestion = 856;
constexpr int kUnzipFailed = 857;
// The range readNote hands to the reader, starting at the beginning of the note.
constexpr int kPortionStart = 0;
constexpr int kPortionLength = 10000;
// Passed to the EPUB converter alone: 2000000 when the text goes to the editor, 1000 when the
// select key opens the entry. The other converters take no such number.
constexpr int kEditorEpubCharacters = 2000000;
constexpr int kOpenEpubCharacters = 1000;

ReadingServices& reading() {
    return shellState().neighbours.reading;
}

// True when the entry is there; else the neighbour is logged and cued.
template <typename Function>
bool neighbourBuilt(Function function, const char* name) {
    // Callers put this before the call, joined by && or followed by an early return, so an empty
    // entry is logged and never called.
    if (!function)
        applicationNotBuilt(name);
    return function != nullptr;
}

// The cmpExt functions work like string comparisons: 0 means the extension matches.
bool isDocument(const char16_t* name) {
    return cmpExtDocx(name) == 0 || cmpExtHtm(name) == 0 || cmpExtHtml(name) == 0 ||
           cmpExtEpub(name) == 0;
}

bool isNote(const char16_t* name) {
    return cmpExtTxt(name) == 0 || cmpExtBra(name) == 0;
}

// The folder comes from the run but the name from the current file name field, so call this before
// that field is overwritten with a converted file's name.
void setLastDocument(const FileManagerRun& run) {
    Parameters& p = shellState().parameters;
    setPathField(p.lastDocumentFolder, run.folder());
    setPathField(p.lastDocumentName, pathFieldText(p.currentFileName));
}

// Converts a document with its converter: the converted text's path, or "" when none was made
// (a converter not built is logged).
std::u16string convertDocument(const std::u16string& path, int epubCharacters) {
    ReadingServices& r = reading();
    const char16_t* name = path.c_str();
    // Stays 0 when no extension matches or the matching converter is not built. In the latter case
    // the later tests fail on their extensions, so at most one converter runs.
    int made = 0;
    if (cmpExtDocx(name) == 0 && neighbourBuilt(r.convertDocxToText, "convertDocxToText"))
        made = r.convertDocxToText(name);
    else if (cmpExtEpub(name) == 0 && neighbourBuilt(r.convertEpubToText, "convertEpubToText"))
        made = r.convertEpubToText(name, epubCharacters);
    else if ((cmpExtHtm(name) == 0 || cmpExtHtml(name) == 0) &&
             neighbourBuilt(r.convertHtmlToText, "convertHtmlToText"))
        made = r.convertHtmlToText(name);
    std::array<char16_t, kMaxPathLength + 1> converted{};
    // The converter reports only success, so the name of its output is asked for separately, and
    // only after a result of 1.
    if (made != 1 || !neighbourBuilt(r.convertedTextName, "convertedTextName") ||
        r.convertedTextName(name, converted.data()) == 0)
        return u"";
    return converted.data();
}

void stopBothStreams() {
    SpeechState& speech = shellState().speech;
    stopSpeaking(speech.systemStream);
    stopSpeaking(speech.readingStream);
}

// Ends the run as if the back key had been pressed, so the caller of the manager sees an ordinary
// end.
void leaveOpened(FileManagerRun& run) {
    run.finish(static_cast<uint16_t>(shellState().keyMap.slot(KeySlot::kmBack)));
}

// Reads a note aloud from its start; false when the reader is not built.
bool readNote(const std::u16string& path) {
    if (!neighbourBuilt(reading().readDocumentPortion, "readDocumentPortion"))
        return false;
    int key = 0;
    (void)reading().readDocumentPortion(kPortionStart, kPortionLength, path.c_str(), &key);
    return true;
}

}  // namespace

// The select key on a file. A document becomes text first, and the branches below then look at the
// resulting path. An entry of a kind not handled here does nothing beyond stopping the speech.
void openEntry(FileManagerRun& run) {
    const ListedEntry* entry = run.current();
    if (entry == nullptr)
        return;
    // Silences both streams first, so that earlier speech does not run into what is about to be
    // opened.
    stopBothStreams();
    Parameters& p = shellState().parameters;
    std::u16string path = run.currentPath();
    std::u16string converted;
    if (isDocument(entry->name.c_str())) {
        converted = convertDocument(path, kOpenEpubCharacters);
        if (converted.empty()) {
            // Said before the entry is said again, so the user knows the key was taken.
            noticeMessage(kCannotOpen);
            return;
        }
        // Order matters: the original document's name is remembered first, then the field is
        // changed to the converted text's name.
        setLastDocument(run);
        setPathField(p.currentFileName, lastComponent(converted));
        path = converted;
    }
    // Taken after the conversion, so for a document this is the name of the converted text.
    const std::u16string name = lastComponent(path);
    if (isNote(name.c_str())) {
        const bool read = readNote(path);
        // The converted text is needed only while it is read, so it is deleted whether or not the
        // reader was there. A note the user opened directly has `converted` empty and is kept.
        if (!converted.empty())
            (void)platform::deleteFile(converted.c_str());
        if (read)
            leaveOpened(run);
    } else if (cmpExtMp3(name.c_str()) == 0) {
        // Checked before the book player is closed, so a missing MP3 player does not cost the user
        // an open book.
        if (!neighbourBuilt(reading().playMp3File, "playMp3File"))
            return;
        // The book player is optional and is closed only if its function is bound.
        const auto close = shellState().boundFunctions.bookPlayer.fv_closeDTBook;
        if (close)
            (void)close(1, u"");
        p.lastBookKind = 0;
        reading().playMp3File(path.c_str());
        leaveOpened(run);
    } else if (cmpExtWav(name.c_str()) == 0) {
        // The run is not ended here, so the user is back in the list after the WAV player returns.
        if (neighbourBuilt(reading().runWavPlayer, "runWavPlayer"))
            (void)reading().runWavPlayer(path.c_str());
    } else if (cmpExtZip(name.c_str()) == 0) {
        unzipAction(run, path);
    }
}

// Unlike openEntry, this hands over the entry's own path without converting it here. The marks are
// cleared once the application is known to be there.
void openAsBook(FileManagerRun& run) {
    const ListedEntry* entry = run.current();
    if (entry == nullptr || !neighbourBuilt(reading().openDocumentAsBook, "openDocumentAsBook"))
        return;
    markedEntries().clear();
    Parameters& p = shellState().parameters;
    if (isDocument(entry->name.c_str()))
        setLastDocument(run);
    std::u16string path = run.currentPath();
    if (!path.empty() && path.back() == u'*')
        path.resize(path.size() >= 4 ? path.size() - 4 : 0);
    // Saved before the call and set again after it, so the manager ends in the same folder
    // whatever the book application did to the current one.
    const std::u16string folder = run.folder();
    // A text without a final line end gets one while it is open, and loses it again after.
    const bool lineEndAdded = cmpExtTxt(path.c_str()) == 0 && needsLineEnd(path.c_str()) == 1 &&
                              appendLineEnd(path.c_str()) == 1;
    // lineEndAdded is true only if this call changed the file, so a text that already ended in a
    // line end is not shortened below.
    reading().openDocumentAsBook(path.c_str());
    if (lineEndAdded)
        (void)cutLineEnd(path.c_str());
    run.setFolder(folder);
    setPathField(p.currentFileName, u"");
    leaveOpened(run);
}

// The reader takes no path, so it depends on the current folder and file name fields. The name is
// also stored as the last document before it starts.
void openInReader(FileManagerRun& run) {
    if (run.current() == nullptr ||
        !neighbourBuilt(reading().runDocumentReader, "runDocumentReader"))
        return;
    markedEntries().clear();
    setLastDocument(run);
    (void)reading().runDocumentReader();
    leaveOpened(run);
}

void openInEditor(FileManagerRun& run) {
    markedEntries().clear();
    std::u16string path;
    const ListedEntry* entry = run.current();
    if (entry == nullptr)
        return;
    // Works from the current folder and file fields, not from `entry`, and may change the file
    // name field to a converted text. Only a failed document is announced; other kinds the editor
    // cannot take are passed over in silence.
    if (convertForEditor(path) != 1) {
        if (isDocument(entry->name.c_str()))
            noticeMessage(kCannotOpen);
        return;
    }
    if (neighbourBuilt(shellState().neighbours.editor.runEditor, "runEditor"))
        shellState().neighbours.editor.runEditor();
}

void startNewNote(FileManagerRun& run) {
    (void)run;
    // The name has to be cleared before the editor starts, because runEditor takes no arguments
    // and would otherwise still find the selected file's name in the field.
    setPathField(shellState().parameters.currentFileName, u"");
    if (neighbourBuilt(shellState().neighbours.editor.runEditor, "runEditor"))
        shellState().neighbours.editor.runEditor();
}

void startRecorder(FileManagerRun& run) {
    (void)run;
    if (neighbourBuilt(reading().runRecorder, "runRecorder"))
        reading().runRecorder(nullptr, nullptr);
}

// Asks, checks, unpacks into the current folder, then offers to delete the archive. That last
// question is reached only after a successful unpacking, so a failure never costs the user the
// archive.
void unzipAction(FileManagerRun& run, const std::u16string& archive) {
    if (!isYesKey(askMessage(kUnzipQuestion)))
        return;
    ReadingServices& r = reading();
    const std::u16string folder = run.folder();
    // Checked before anything is written: an unsafe, corrupt or too large archive is kept.
    const bool fits = neighbourBuilt(r.archiveFitsFolder, "archiveFitsFolder") &&
                      r.archiveFitsFolder(archive.c_str(), folder.c_str()) == 1;
    if (!fits || !neighbourBuilt(r.unzipArchiveToFolder, "unzipArchiveToFolder") ||
        r.unzipArchiveToFolder(archive.c_str(), folder.c_str()) != 1) {
        noticeMessage(kUnzipFailed);
        return;
    }
    if (isYesKey(askMessage(kUnzippedDeleteQuestion)) && platform::deleteFile(archive.c_str()))
        noticeMessage(kFileDeleted);
}

// On success the current file name field and `path` name the same file, since the editor is
// started without a path. A 0 leaves the field unchanged, although `path` already holds the
// original file's path.
int convertForEditor(std::u16string& path) {
    Parameters& p = shellState().parameters;
    const std::u16string name = pathFieldText(p.currentFileName);
    path = pathFieldText(p.currentFolder) + name;
    if (isNote(name.c_str()))
        return 1;
    if (!isDocument(name.c_str()))
        return 0;
    const std::u16string converted = convertDocument(path, kEditorEpubCharacters);
    if (converted.empty())
        return 0;
    setPathField(p.currentFileName, lastComponent(converted));
    path = converted;
    return 1;
}

namespace {

constexpr char kCrLf[] = "\r\n";
// CR and LF as UTF-16 little-endian, four bytes. The zero bytes inside mean that its length must
// always be given, because a C string function would stop after the first byte.
constexpr char kWideCrLf[] = "\r\0\n\0";

// Reads the whole file into memory. `ok` tells an unreadable file from an empty one, as both may
// return an empty string; a read that comes up short counts as a failure.
std::string fileBytes(const char16_t* path, bool& ok) {
    std::string bytes;
    platform::File file =
        platform::File::open(path, platform::Access::Read, platform::Disposition::OpenExisting);
    uint64_t size = 0;
    ok = file.isOpen() && file.size(size);
    if (!ok)
        return bytes;
    bytes.resize(size);
    uint32_t done = 0;
    // An empty file succeeds without a read.
    ok = size == 0 || (file.read(bytes.data(), static_cast<uint32_t>(size), &done) && done == size);
    return bytes;
}

// The size test comes first, because for a text shorter than the ending the subtraction would wrap
// below zero.
bool endsWith(const std::string& bytes, const char* end, std::size_t length) {
    return bytes.size() >= length && bytes.compare(bytes.size() - length, length, end, length) == 0;
}

}  // namespace

// An unreadable file gives 1 as well; appendLineEnd then fails on it and returns 0, so openAsBook
// does not try to cut anything. An empty file also needs a line end.
int needsLineEnd(const char16_t* path) {
    bool ok = false;
    const std::string bytes = fileBytes(path, ok);
    if (!ok)
        return 1;
    return endsWith(bytes, kCrLf, 2) || endsWith(bytes, kWideCrLf, 4) ? 0 : 1;
}

int appendLineEnd(const char16_t* path) {
    bool ok = false;
    std::string bytes = fileBytes(path, ok);
    if (!ok)
        return 0;
    // The bytes FF FE at the start mark UTF-16 little-endian, where a two-byte CR LF would be read
    // as one wrong character. Without the mark the narrow form is added.
    const bool wide = bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
                      static_cast<unsigned char>(bytes[1]) == 0xFE;
    bytes.append(wide ? std::string(kWideCrLf, 4) : std::string(kCrLf, 2));
    // The whole text is written anew through replaceFile, not appended in place.
    return platform::replaceFile(path, bytes) ? 1 : 0;
}

// Undoes appendLineEnd by removing one line end. The bytes 0D 00 0A 00 cannot also end in 0D 0A,
// so the two forms never compete. A text with neither ending is left unwritten and gives 0.
int cutLineEnd(const char16_t* path) {
    bool ok = false;
    std::string bytes = fileBytes(path, ok);
    if (!ok)
        return 0;
    if (endsWith(bytes, kWideCrLf, 4))
        bytes.resize(bytes.size() - 4);
    else if (endsWith(bytes, kCrLf, 2))
        bytes.resize(bytes.size() - 2);
    else
        return 0;
    return platform::replaceFile(path, bytes) ? 1 : 0;
}

}  // namespace shell
