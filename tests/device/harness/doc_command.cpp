// shell-harness doc [--line-length L] [--page-length P] SCRIPT: boots the shell, runs each line of
// SCRIPT on an editor document (with a clipboard document) and prints one line for each:
// "<op> <result> <offset> <line>:<column>", "undo <message>" or "print <text>"; "error <n>" for
// a line it cannot run. Texts use the escapes \r \n \t \\ \uXXXX both ways. "name PATH" and
// "load PATH" take a device path as it stands ("load <result> <characters> <lines>"); "save
// [--ask-txt]" prints "save <result>", its questions answered by the --keys script.

#include <VStrings>

#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <string>

#include "shell/core/shell_state.h"
#include "shell/editor/document_editing.h"
#include "shell/editor/document_moves.h"
#include "shell/editor/editing_actions.h"
#include "shell/editor/editor_document.h"
#include "shell/editor/note_file.h"
#include "shell/editor/text_runs.h"
#include "tests/device/harness/harness_boot.h"
#include "tests/device/harness/harness_commands.h"
#include "tests/device/harness/text_escapes.h"

namespace harness {

namespace {

using shell::EditorDocument;

struct DocOptions {
    int lineLength = 0;  // 0: the parameter as loaded
    int pageLength = 0;
    std::string script;
};

// A whole decimal number of at most nine digits, at least `least`.
bool parseCount(const std::string& text, int least, int& value) {
    if (text.empty() || text.size() > 9 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return value >= least;
}

bool parseOptions(const CommandArguments& arguments, DocOptions& options) {
    std::size_t i = 0;
    for (; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == "--line-length") {
            if (!parseCount(arguments[i + 1], 1, options.lineLength))
                return false;
        } else if (arguments[i] == "--page-length") {
            if (!parseCount(arguments[i + 1], 1, options.pageLength))
                return false;
        } else {
            break;
        }
    }
    if (i + 1 != arguments.size() || arguments[i].rfind("--", 0) == 0)
        return false;
    options.script = arguments[i];
    return true;
}

std::u16string documentText(const EditorDocument& doc) {
    std::u16string text(static_cast<std::size_t>(shell::documentLength(doc)), u'\0');
    shell::copyRun(doc, 0, static_cast<int32_t>(text.size()), text.data());
    return text;
}

// Each character typed with the key's action; 1 when every one was taken.
int typeEach(EditorDocument& doc, const std::u16string& text,
             int (*type)(EditorDocument&, char16_t)) {
    int all = 1;
    for (char16_t c : text)
        all &= type(doc, c);
    return all;
}

class DocScript {
public:
    DocScript(EditorDocument& doc, EditorDocument& clipboard, int lineLength, int pageLength)
        : m_doc(doc),
          m_clipboard(clipboard),
          m_lineLength(lineLength),
          m_pageLength(pageLength),
          m_language(shell::readingLanguageClasses()) {}

    // One line's output; empty when it cannot be run.
    std::string run(const std::string& line) {
        const std::size_t blank = line.find(' ');
        const std::string op = line.substr(0, blank);
        const bool hasArgument = blank != std::string::npos;
        const std::string argument = hasArgument ? line.substr(blank + 1) : "";
        if (op == "print" && !hasArgument)
            return "print " + escape(documentText(m_doc));
        if (op == "undo" && !hasArgument)
            return "undo " + std::to_string(shell::undoEdit(m_doc));
        if (op == "name" && hasArgument)
            return "name " + std::to_string(setPath(argument));
        if (op == "load" && hasArgument) {
            const int result = setPath(argument) ? shell::loadEditorDocument(m_doc) : 0;
            return "load " + std::to_string(result) + " " +
                   std::to_string(shell::documentLength(m_doc)) + " " +
                   std::to_string(m_doc.lineCount);
        }
        if (op == "save" && (!hasArgument || argument == "--ask-txt"))
            return "save " + std::to_string(shell::saveEditorDocument(m_doc, hasArgument ? 1 : 0));
        int result = 0;
        if (const auto plain = plainOperations().find(op);
            plain != plainOperations().end() && !hasArgument)
            result = plain->second();
        else if (const auto counted = countedOperations().find(op);
                 counted != countedOperations().end() && hasArgument) {
            int count = 0;
            if (!parseCount(argument, 0, count))
                return "";
            result = counted->second(count);
        } else if (const auto texted = textOperations().find(op);
                   texted != textOperations().end() && hasArgument) {
            std::u16string text;
            if (!unescape(argument, text))
                return "";
            result = texted->second(text);
        } else {
            return "";
        }
        return op + " " + std::to_string(result) + " " + where();
    }

private:
    using Plain = std::function<int()>;
    using Counted = std::function<int(int)>;
    using Texted = std::function<int(const std::u16string&)>;

    // A device path as it stands (no escapes): its folder, with the backslash, and its name.
    int setPath(const std::string& path) {
        const std::u16string wide = utf8ToUtf16(path);
        const std::size_t cut = wide.rfind(u'\\');
        if (cut == std::u16string::npos || cut + 1 == wide.size())
            return 0;
        return shell::setEditorFolder(m_doc, wide.substr(0, cut + 1).c_str()) &&
                       shell::setEditorFileName(m_doc, wide.substr(cut + 1).c_str())
                   ? 1
                   : 0;
    }

    std::string where() const {
        return std::to_string(shell::cursorOffset(m_doc)) + " " + std::to_string(m_doc.cursorLine) +
               ":" + std::to_string(m_doc.cursorColumn);
    }

    // Up to count presses; 0 at the first one refused (the rest would be refused too).
    static int repeat(int count, const std::function<int()>& press) {
        for (int i = 0; i < count; ++i)
            if (!press())
                return 0;
        return 1;
    }

    const std::map<std::string, Plain>& plainOperations() {
        using namespace shell;
        EditorDocument& d = m_doc;
        if (!m_plain.empty())
            return m_plain;
        m_plain = {
            {"charAtCursor", [&d] { return static_cast<int>(charAtCursor(d)); }},
            {"cursorToNextChar", [&d] { return cursorToNextChar(d); }},
            {"cursorToPrevChar", [&d] { return cursorToPrevChar(d); }},
            {"cursorToNextCharOrAppend", [&d] { return cursorToNextCharOrAppend(d); }},
            {"cursorToDocumentStart", [&d] { return cursorToDocumentStart(d); }},
            {"cursorToDocumentEnd", [&d] { return cursorToDocumentEnd(d); }},
            {"isCursorAtDocumentEnd", [&d] { return isCursorAtDocumentEnd(d); }},
            {"cursorToPrevWord", [&d] { return cursorToPrevWord(d); }},
            {"cursorToNextWord", [&d] { return cursorToNextWord(d); }},
            {"cursorToSentenceStart", [this] { return cursorToSentenceStart(m_doc, m_language); }},
            {"cursorToPrevSentence", [this] { return cursorToPrevSentence(m_doc, m_language); }},
            {"cursorToNextSentence", [this] { return cursorToNextSentence(m_doc, m_language); }},
            {"cursorToPrevParagraph", [&d] { return cursorToPrevParagraph(d); }},
            {"cursorToNextParagraph", [&d] { return cursorToNextParagraph(d); }},
            {"cursorToWrappedLineStart",
             [this] { return cursorToWrappedLineStart(m_doc, m_lineLength); }},
            {"cursorToWrappedLineEnd",
             [this] { return cursorToWrappedLineEnd(m_doc, m_lineLength); }},
            {"cursorToNextWrappedLine",
             [this] { return cursorToNextWrappedLine(m_doc, m_lineLength); }},
            {"cursorToPrevWrappedLine",
             [this] { return cursorToPrevWrappedLine(m_doc, m_lineLength); }},
            {"cursorToNextPage",
             [this] { return cursorToNextPage(m_doc, m_lineLength, m_pageLength); }},
            {"cursorToPrevPage",
             [this] { return cursorToPrevPage(m_doc, m_lineLength, m_pageLength); }},
            {"setBlockStart", [&d] { return setBlockStart(d); }},
            {"setBlockEnd", [&d] { return setBlockEnd(d); }},
            {"clearBlock", [&d] { return clearBlock(d), 1; }},
            {"insertEmptyLineAfter", [&d] { return insertEmptyLineAfter(d); }},
            {"removeCurrentLine", [&d] { return removeCurrentLine(d); }},
            {"deleteCharAtCursor", [&d] { return deleteCharAtCursor(d); }},
            {"deleteBlock", [&d] { return deleteBlock(d); }},
            {"copyBlockInto", [&d] { return copyBlockInto(d, d, 1); }},
            {"isBlockBlank", [&d] { return isBlockBlank(d); }},
            {"copy", [this] { return copyBlock(m_doc, m_clipboard); }},
            {"paste", [this] { return pasteBlock(m_doc, m_clipboard); }},
            {"cut", [this] { return cutBlock(m_doc, m_clipboard); }},
            {"delblock", [&d] { return deleteMarkedBlock(d); }},
        };
        return m_plain;
    }

    const std::map<std::string, Counted>& countedOperations() {
        using namespace shell;
        EditorDocument& d = m_doc;
        if (m_counted.empty())
            m_counted = {
                {"at", [&d](int n) { return cursorToOffset(d, n) ? 1 : 0; }},
                {"cursorBackBy", [&d](int n) { return cursorBackBy(d, n); }},
                {"cursorForwardBy", [&d](int n) { return cursorForwardBy(d, n); }},
                {"deleteChars", [&d](int n) { return deleteChars(d, n, 1); }},
                {"insertCharAtCursor",
                 [&d](int n) { return n <= 0xFFFF ? insertCharAtCursor(d, char16_t(n), 0) : 0; }},
                {"overwriteCharAtCursor",
                 [&d](int n) { return n <= 0xFFFF ? overwriteCharAtCursor(d, char16_t(n)) : 0; }},
                {"del", [&d](int n) { return repeat(n, [&d] { return deleteForward(d); }); }},
                {"bksp", [&d](int n) { return repeat(n, [&d] { return deleteBackward(d); }); }},
            };
        return m_counted;
    }

    const std::map<std::string, Texted>& textOperations() {
        using namespace shell;
        EditorDocument& d = m_doc;
        if (m_texted.empty())
            m_texted = {
                {"text",
                 [&d](const std::u16string& t) {
                     clearEditorText(d);
                     int all = 1;
                     for (char16_t c : t)
                         all &= insertCharAtCursor(d, c, 0);
                     cursorToDocumentStart(d);
                     return all;
                 }},
                {"type", [&d](const std::u16string& t) { return typeEach(d, t, typeChar); }},
                {"over", [&d](const std::u16string& t) { return typeEach(d, t, typeCharOver); }},
                {"insertText",
                 [&d](const std::u16string& t) {
                     return insertText(t.data(), d, static_cast<int32_t>(t.size()), 1);
                 }},
            };
        return m_texted;
    }

    EditorDocument& m_doc;
    EditorDocument& m_clipboard;
    int m_lineLength;
    int m_pageLength;
    shell::LanguageClasses m_language;
    std::map<std::string, Plain> m_plain;
    std::map<std::string, Counted> m_counted;
    std::map<std::string, Texted> m_texted;
};

}  // namespace

int runDoc(const CommandArguments& arguments) {
    DocOptions options;
    if (!parseOptions(arguments, options)) {
        std::fprintf(stderr,
                     "shell-harness: doc takes [--line-length L] [--page-length P] SCRIPT\n");
        return kExitUsage;
    }
    std::ifstream script(options.script);
    if (!script) {
        std::fprintf(stderr, "shell-harness: doc cannot read %s\n", options.script.c_str());
        return kExitUsage;
    }
    if (const int status = bootShell())
        return status;
    const shell::Parameters& parameters = shell::shellState().parameters;
    const int lineLength = options.lineLength ? options.lineLength : parameters.editorLineLength;
    const int pageLength = options.pageLength ? options.pageLength : parameters.secondEditorOption;

    EditorDocument doc;
    EditorDocument clipboard;
    int status = kExitSuccess;
    if (!shell::initEditorDocument(doc, nullptr, nullptr) ||
        !shell::initEditorDocument(clipboard, nullptr, nullptr)) {
        std::fprintf(stderr, "shell-harness: doc: no memory for the documents\n");
        status = kExitFailure;
    } else {
        DocScript runner(doc, clipboard, lineLength, pageLength);
        std::string line;
        for (int number = 1; std::getline(script, line); ++number) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            const std::string out = runner.run(line);
            if (out.empty())
                std::printf("error %d\n", number);
            else
                std::printf("%s\n", out.c_str());
            std::fflush(stdout);
        }
    }
    shell::freeEditorDocument(clipboard);
    shell::freeEditorDocument(doc);
    waitForSilence();
    releaseShell();
    return status;
}

}  // namespace harness
