// Parsing and running fv-play's script lines.
// The moves' meaning is the runner's and the player's.
#include "tools/fv-play/play_script.h"

#include <map>
#include <sstream>

#include "VStrings"
#include "platform/base/clock.h"
#include "tools/fv-play/export_call.h"

namespace faroven {

namespace {

constexpr int32_t kBookmarkKind = 0x10;  // the shell's default mask: numbered bookmarks

struct UnitCommands {
    int32_t prev;
    int32_t next;
};

const std::map<std::string, UnitCommands>& unitCommands() {
    static const std::map<std::string, UnitCommands> units = {
        {"heading", {kCmdPrevHeading, kCmdNextHeading}},
        {"page", {kCmdPrevPage, kCmdNextPage}},
        {"paragraph", {kCmdPrevParagraph, kCmdNextParagraph}},
        {"paragraph5", {kCmdPrevFifthParagraph, kCmdNextFifthParagraph}},
        {"sentence", {kCmdPrevSentence, kCmdNextSentence}},
        {"sentence5", {kCmdPrevFifthSentence, kCmdNextFifthSentence}},
        {"word", {kCmdPrevWord, kCmdNextWord}},
        {"char", {kCmdPrevChar, kCmdNextChar}},
        {"item", {kCmdPrevItem, kCmdNextItem}},
        {"bookmark", {kCmdPrevBookmark, kCmdNextBookmark}},
    };
    return units;
}

// A whole decimal number that fits 32 bits.
bool parseNumber(const std::string& text, int32_t& value) {
    long long number = 0;
    if (text.empty() || !tcsToNumber(utf8ToUtf16(text).c_str(), &number) || number < INT32_MIN ||
        number > INT32_MAX)
        return false;
    value = static_cast<int32_t>(number);
    return true;
}

std::string field(int32_t value) {
    return value < 0 ? "-" : std::to_string(value);
}

std::string pair(int32_t a, int32_t b) {
    return field(a) + "/" + field(b);
}

std::string whereLine(const PlayStatus& s) {
    return "where open=" + std::to_string(s.open) + " playing=" + std::to_string(s.playing) +
           " audio=" + std::to_string(s.audio) + " mode=" + std::to_string(s.mode) +
           " value=" + std::to_string(s.value) + " time=" + field(s.time) +
           " total=" + field(s.total) + " heading=" + pair(s.heading, s.headings) +
           " level=" + pair(s.level, s.depth) + " page=" + pair(s.page, s.pages) +
           " phrase=" + pair(s.phrase, s.phrases) + " bookmarks=" + field(s.bookmarks) +
           " nearest=" + field(s.nearest);
}

class ScriptRun {
public:
    ScriptRun(PlayHost& host, PlayRunner& runner) : m_host(host), m_runner(runner) {
        m_runner.setOpenedHandler([this] { m_host.print("opened"); });
    }

    // Empty when the line ran, else the reason.
    std::string runLine(const std::string& command, const std::string& argument);
    void finish();
    std::string toggleMode();

private:
    std::string moveAndWait(int32_t code, int32_t a = 0) { return postAndWait(code, a); }
    std::string postAndWait(int32_t code, int32_t a, const std::u16string& text = {},
                            FvBookmark* bookmark = nullptr) {
        m_runner.post(code, a, text, bookmark);
        settle();
        return {};
    }
    void settle() {
        if (m_runner.isOpen())
            m_runner.waitTaken(kCommandWaitMs);
    }
    // After unwaited `fv` calls: until no book waits to open and every command was taken.
    void settleBook() {
        m_runner.waitOpened(kOpenWaitMs);
        settle();
    }
    void printMode(void (*call)(int32_t*, int32_t*)) {
        int32_t mode = 0, value = 0;
        call(&mode, &value);
        m_host.print("mode " + std::to_string(mode) + " " + std::to_string(value));
    }
    std::string withNumber(const std::string& argument, int32_t code);

    PlayHost& m_host;
    PlayRunner& m_runner;
    std::u16string m_bookFolder;  // of the book last opened, for close
};

std::string ScriptRun::withNumber(const std::string& argument, int32_t code) {
    int32_t value = 0;
    if (!parseNumber(argument, value))
        return "not a number: " + argument;
    return moveAndWait(code, value);
}

std::string ScriptRun::runLine(const std::string& command, const std::string& argument) {
    const bool none = argument.empty();
    if (command == "open") {
        if (none)
            return "open needs a path";
        const std::u16string path = utf8ToUtf16(argument);
        const int32_t result = m_runner.open(path.c_str(), [this] { m_host.print("open 1"); });
        if (result != 1)
            m_host.print("open " + std::to_string(result));
        if (result == 1) {
            const std::size_t cut = path.rfind(u'\\');
            m_bookFolder = cut == std::u16string::npos ? u".\\" : path.substr(0, cut + 1);
            switch (m_runner.waitOpened(kOpenWaitMs)) {
                case PlayRunner::OpenOutcome::Opened:  // "opened" came from the thread
                    break;
                case PlayRunner::OpenOutcome::TimedOut:
                    // The rest of the script would run against a book that is not there (or
                    // that opens under it later): the run stops here and fails.
                    m_host.print("open timeout");
                    return "open did not complete";
                case PlayRunner::OpenOutcome::Failed:
                    break;
            }
        }
        return {};
    }
    if (command == "close") {
        if (!none && argument != "end")
            return "close takes only 'end'";
        m_runner.close(!none, m_bookFolder.empty() ? nullptr : m_bookFolder.c_str());
        return {};
    }
    if (command == "wait") {
        int32_t ms = 0;
        if (!parseNumber(argument, ms) || ms < 0)
            return "wait needs milliseconds";
        platform::sleep(static_cast<uint32_t>(ms));
        return {};
    }
    if (command == "next" || command == "prev") {
        const auto unit = unitCommands().find(argument);
        if (unit == unitCommands().end())
            return "unknown unit: " + argument;
        const int32_t code = command == "next" ? unit->second.next : unit->second.prev;
        if (argument == "bookmark")
            return postAndWait(code, kBookmarkKind);
        return moveAndWait(code);
    }
    if (command == "find" || command == "findback") {
        if (none)
            return command + " needs a text";
        return postAndWait(command == "find" ? kCmdFindForward : kCmdFindBackward, 1,
                           utf8ToUtf16(argument));
    }
    if (command == "heading")
        return withNumber(argument, kCmdHeadingByNum);
    if (command == "page")
        return withNumber(argument, kCmdPageByNum);
    if (command == "time")
        return withNumber(argument, kCmdTime);
    if (command == "mark") {
        int32_t number = 0;
        if (!parseNumber(argument, number))
            return "not a number: " + argument;
        return postAndWait(kCmdBookmark, kBookmarkKind, {}, m_runner.bookmarkByNum(number));
    }
    if (command == "bookmark")
        return postAndWait(kCmdNewBookmark, 0, utf8ToUtf16(argument));
    if (command == "fv") {
        std::string line;
        std::string reason = callExport(m_runner.table(), argument, line);
        if (!reason.empty())
            return reason;
        m_host.print(line);  // not waited for: a script can post several at once
        return {};
    }
    if (!none)
        return command + " takes no argument";
    static const std::map<std::string, int32_t> plainMoves = {
        {"begin", kCmdBegin},           {"end", kCmdEnd},       {"back", kCmdRewindBackward},
        {"forward", kCmdRewindForward}, {"phrase", kCmdPhrase},
    };
    if (const auto move = plainMoves.find(command); move != plainMoves.end())
        return moveAndWait(move->second);
    if (command == "pause")
        m_runner.pause();
    else if (command == "resume")
        m_runner.resume();
    else if (command == "pauseresume")
        m_runner.pauseResume();
    else if (command == "hilite")
        m_runner.setHiliteEndOfNearestBookmark();
    else if (command == "save")
        m_runner.saveCurrentPosition();
    else if (command == "return")
        return postAndWait(kCmdPrevPosition, 0);
    else if (command == "where")
        m_host.print(whereLine(m_runner.status()));
    else if (command == "settle")
        settleBook();
    else if (command == "hold") {
        if (!m_host.hold(kCommandWaitMs))
            m_host.print("hold timeout");
    } else if (command == "release")
        m_host.release();
    else if (command == "mode")
        printMode(m_runner.table().fv_setNextNavigationMode);
    else if (command == "element")
        printMode(m_runner.table().fv_setNextNavigationElement);
    else if (command == "toggle")
        return toggleMode();
    else
        return "unknown command: " + command;
    return {};
}

// As the shell's reader switches: the time in the old mode, the switch, then the same time in
// the new mode, so the place is kept.
std::string ScriptRun::toggleMode() {
    const int32_t time = m_runner.table().fv_getCurrentTime();
    m_host.print("audio " + std::to_string(m_runner.table().fv_changePlayingMode()));
    if (!m_runner.isOpen())
        return {};
    return postAndWait(kCmdTime, time);
}

void ScriptRun::finish() {
    if (m_runner.isOpen()) {
        m_host.print("> close end");
        m_runner.close(true, m_bookFolder.empty() ? nullptr : m_bookFolder.c_str());
    } else {
        m_runner.close(true, nullptr);
    }
    m_host.print("end");
}

}  // namespace

int runPlayScript(std::istream& script, PlayHost& host, PlayRunner& runner, std::string& error) {
    ScriptRun run(host, runner);
    std::string line;
    for (int number = 1; std::getline(script, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        const std::size_t last = line.find_last_not_of(" \t");
        const std::string text = line.substr(first, last - first + 1);
        host.print("> " + text);
        const std::size_t blank = text.find_first_of(" \t");
        const std::string command = text.substr(0, blank);
        std::string argument;
        if (blank != std::string::npos)
            argument = text.substr(text.find_first_not_of(" \t", blank));
        const std::string reason = run.runLine(command, argument);
        if (!reason.empty()) {
            error = "line " + std::to_string(number) + ": " + reason;
            runner.close(true, nullptr);
            return 1;
        }
    }
    run.finish();
    return 0;
}

}  // namespace faroven
