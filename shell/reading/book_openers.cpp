// The openers over the library's open calls, the converters and the reader screen.

#include "shell/reading/book_openers.h"

#include <array>
#include <string>

#include "platform/storage/file_search.h"
#include "platform/storage/files.h"
#include "shell/core/error_log.h"
#include "shell/core/shell_state.h"
#include "shell/core/speaking.h"
#include "shell/core/speech_start.h"
#include "shell/reading/book_reader.h"
#include "shell/reading/converted_text.h"
#include "shell/reading/docx_text.h"
#include "shell/reading/epub_text.h"
#include "shell/reading/html_text.h"
#include "shell/reading/utf8_text.h"

namespace shell {

namespace {

constexpr std::size_t kMaxPathUnits = 260;
constexpr int kEpubCharacters = 2000000;
constexpr int16_t kOpenOutsideReader = 3;
constexpr int kBookNotOpenedMessage = 346;  // no path, or the book would not open
constexpr char16_t kBooksFolder[] = u"\\SD CARD\\BOOKS\\";

enum class BookKind : int16_t { None = 0, Audio = 1, Daisy = 2, Text = 3 };

// Main thread only: the path being opened.
PathField g_documentPath{};

const BookPlayerTable& book() {
    return shellState().boundFunctions.bookPlayer;
}

void setKind(BookKind kind) {
    shellState().parameters.lastBookKind = static_cast<int16_t>(kind);
}

bool endsInTxt(const std::u16string& path) {
    if (path.size() < 4)
        return false;
    std::u16string tail = path.substr(path.size() - 4);
    for (char16_t& c : tail)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return tail == u".txt";
}

bool hasNcc(const std::u16string& folder) {
    platform::FileSearch search;
    platform::FindData found;
    return search.start((folder + u"\\ncc.*").c_str(), found);
}

// A temporary converted text beside a document; deleted when it goes out of scope.
class ConvertedCopy {
public:
    explicit ConvertedCopy(const std::u16string& path) {
        int made = 0;
        switch (documentKindOf(path.c_str())) {
            case DocumentKind::Html:
                made = convertHtmlToText(path.c_str());
                m_marked = true;
                m_document = true;
                break;
            case DocumentKind::Docx:
                made = convertDocxToText(path.c_str());
                m_document = true;
                break;
            case DocumentKind::Epub:
                made = convertEpubToText(path.c_str(), kEpubCharacters);
                m_marked = true;
                m_document = true;
                break;
            case DocumentKind::Text:
                made = convertUtf8Text(path.c_str());
                break;
            default:
                break;
        }
        std::array<char16_t, kMaxPathUnits> name{};
        if (made == 1 && convertedTextName(path.c_str(), name.data()) == 1)
            m_name = name.data();
        else
            m_marked = false;
    }
    ~ConvertedCopy() {
        if (!m_name.empty() && !platform::deleteFile(m_name.c_str()))
            logError("Book opener", __LINE__, "converted text not deleted");
    }
    ConvertedCopy(const ConvertedCopy&) = delete;
    ConvertedCopy& operator=(const ConvertedCopy&) = delete;

    // A DOCX, EPUB or HTML document whose conversion made nothing: the library cannot read it
    // as it is.
    bool failed() const { return m_name.empty() && m_document; }
    // The converted text's path, or the document's own when none was made.
    const std::u16string& pathFor(const std::u16string& document) const {
        return m_name.empty() ? document : m_name;
    }
    // The text holds section marks (HTML and EPUB).
    bool marked() const { return m_marked; }

private:
    std::u16string m_name;
    bool m_marked = false;
    bool m_document = false;  // a kind only its converted text can be read by
};

enum class Opening { Read, NotOpened, NotConverted };

// Opens the document (through its converted text when it has one), reads it in the reader and
// closes a text book again. A document that did not convert is not handed to the library.
Opening openAndRead(const std::u16string& document) {
    ShellState& state = shellState();
    const ConvertedCopy converted(document);
    if (converted.failed())
        return Opening::NotConverted;
    const std::u16string& path = converted.pathFor(document);
    if (!book().fv_openDTBook || book().fv_openDTBook(path.c_str()) == 0)
        return Opening::NotOpened;
    setPathField(state.book.openedBookPath, path);
    setPathField(state.parameters.lastBookPath, path + u"\\");
    state.neighbours.flags.bookCallbackState = kOpenOutsideReader;
    state.book.documentMode = converted.marked() ? 1 : 0;
    runBookReader(1);
    state.book.documentMode = 0;
    if (endsInTxt(path)) {
        if (book().fv_closeDTBook)
            book().fv_closeDTBook(0, state.book.openedBookPath.data());
        state.neighbours.flags.bookCallbackState = 0;
        setKind(BookKind::Text);
    } else {
        setKind(hasNcc(path) ? BookKind::Daisy : BookKind::Audio);
    }
    return Opening::Read;
}

int reopenLast(int32_t (*open)()) {
    ShellState& state = shellState();
    if (!open || open() == 0)
        return 0;
    state.book.openedBookPath.fill(0);
    state.neighbours.flags.bookCallbackState = kOpenOutsideReader;
    return 1;
}

}  // namespace

void openDocumentAsBook(const char16_t* path) {
    if (!path)
        return;
    const std::u16string document(path);
    if (document.size() >= kMaxPathUnits)
        return;
    setPathField(g_documentPath, document);
    // Said before whoever called speaks over it: silence would sound as if the key had not been
    // taken.
    if (openAndRead(document) == Opening::NotConverted)
        speakMessageAndWait(shellState().speech.systemStream,
                            shellState().menuTexts.systemComments.get(), kBookNotOpenedMessage);
}

int reopenLastDaisyBook() {
    return reopenLast(book().fv_openLastDAISYBook);
}

int reopenLastAudioBook() {
    return reopenLast(book().fv_openLastAudioBook);
}

int reopenLastTextBook(const char16_t* path) {
    ShellState& state = shellState();
    if (!book().fv_openLastTextBook || book().fv_openLastTextBook() == 0)
        return 0;
    state.neighbours.flags.bookCallbackState = kOpenOutsideReader;
    runBookReader(1);
    if (book().fv_closeDTBook)
        book().fv_closeDTBook(0, path);
    state.neighbours.flags.bookCallbackState = 0;
    return 1;
}

void reopenLastDocument() {
    ShellState& state = shellState();
    Parameters& p = state.parameters;
    if (book().fv_closeDTBook)
        book().fv_closeDTBook(0, state.book.openedBookPath.data());
    const std::u16string document =
        pathFieldText(p.lastDocumentFolder) + pathFieldText(p.lastDocumentName);
    applyReadingVoiceSettings();
    if (document.empty() || document.size() >= kMaxPathUnits ||
        openAndRead(document) != Opening::Read) {
        setKind(BookKind::None);
        // Said before the main menu speaks over it: no document, or one that no longer opens.
        speakMessageAndWait(state.speech.systemStream, state.menuTexts.systemComments.get(),
                            kBookNotOpenedMessage);
    }
    applySystemVoiceSettings();
}

int openBooksFolder() {
    ShellState& state = shellState();
    if (book().fv_isOpen && book().fv_isOpen() != 0)
        return 0;
    EditorServices& editor = state.neighbours.editor;
    if (!editor.runFileManager) {
        applicationNotBuilt("runFileManager");
        return 0;
    }
    Parameters& p = state.parameters;
    setKind(BookKind::None);
    const PathField savedFolder = p.currentFolder;
    setPathField(p.currentFolder, kBooksFolder);
    p.currentFileName.fill(0);
    editor.runFileManager(0);
    p.currentFolder = savedFolder;
    return p.lastBookKind != 0 ? 1 : 0;
}

}  // namespace shell
