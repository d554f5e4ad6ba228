// fv-doc book: a DAISY 2.02 book checked whole as the player opens and moves through it: the NCC,
// then each navigable item resolved to its SMIL text and audio and the text's XHTML target.
// The documents and walks are the document library's; only the resolving order is here.

#include <cstdio>
#include <string>

#include <VStrings>

#include "UlmetBinding.h"
#include "player/documents/smil_document.h"
#include "player/documents/smil_elements.h"
#include "player/documents/smil_navigation.h"
#include "tools/fv-doc/commands.h"
#include "tools/fv-doc/xhtml_kinds.h"

namespace fvdoc {
namespace {

// The player's result codes that the walk gives.
constexpr int kBookNccNotOpened = 101;
constexpr int kBookNoSmilFile = 102;
constexpr int kBookTextNotOpened = 103;
constexpr int kBookTextFragment = 104;
constexpr int kBookSmilNotOpened = 105;
constexpr int kBookNoSmilElement = 106;

struct BookTotals {
    long long items = 0;
    long long smilOpened = 0;
    long long texts = 0;
    long long phrases = 0;
    long long duration = 0;
    long long failed = 0;
};

// What one item resolved to.
struct Resolved {
    int code = 0;
    SmilDocument* smil = nullptr;
    SmilText* text = nullptr;
    SmilAudio* audio = nullptr;
    bool targetFound = false;
};

class BookWalk {
public:
    BookWalk(std::u16string folder, const RunSettings& settings, bool firstOnly)
        : m_folder(std::move(folder)), m_settings(settings), m_firstOnly(firstOnly) {}
    ~BookWalk();
    BookWalk(const BookWalk&) = delete;
    BookWalk& operator=(const BookWalk&) = delete;

    int run();  // prints; the exit status

private:
    int openNcc();
    Resolved resolveItem(XhtmlTextElement* item);
    SmilDocument* smilDocumentOf(const char16_t* smilFile);
    int resolveTarget(SmilText* text);
    void dropSmilDocuments();
    void printItem(XhtmlTextElement* item, const Resolved& resolved);
    void printBook(int result);

    std::u16string m_folder;  // device path, no trailing backslash
    RunSettings m_settings;
    bool m_firstOnly;
    FileEntries m_textFiles{};   // the NCC's name first, then the SMILs' text files
    FileEntries m_audioFiles{};  // the SMILs' audio files
    FileEntries m_smilFiles{};   // the NCC's SMIL files
    NccDocument* m_ncc = nullptr;
    XhtmlDocument* m_lastText = nullptr;  // the text chain starts at the NCC
    SmilDocument* m_firstSmil = nullptr;
    SmilDocument* m_lastSmil = nullptr;
    BookTotals m_totals;
};

BookWalk::~BookWalk() {
    dropSmilDocuments();
    for (XhtmlDocument* document = m_ncc; document;) {
        XhtmlDocument* next = getNextDocument(document);
        deleteNccDocument(document);
        document = next;
    }
    // The documents point into the lists: the lists go last.
    g_ulmet.ul_freeFileEntries(&m_textFiles);
    g_ulmet.ul_freeFileEntries(&m_audioFiles);
    g_ulmet.ul_freeFileEntries(&m_smilFiles);
}

// The NCC (ncc.html or ncc.htm in any case), opened with its name first in the text list.
int BookWalk::openNcc() {
    static const char16_t* const kPatterns[] = {u"ncc.html", u"ncc.htm"};
    FileEntries found{};
    (void)g_ulmet.ul_findFilesInDirectory(&found, m_folder.c_str(), kPatterns, 2, 0, 0);
    const char16_t* name =
        found.count > 0 ? g_ulmet.ul_addFileEntry(&m_textFiles, found.names[0]) : nullptr;
    g_ulmet.ul_freeFileEntries(&found);
    if (!name)
        return kBookNccNotOpened;
    m_ncc = openNccDocument(m_folder.c_str(), name, &m_smilFiles);
    if (!m_ncc)
        return kBookNccNotOpened;
    m_lastText = m_ncc;
    return hasNccSmilFiles(m_ncc) ? 0 : kBookNoSmilFile;
}

// The open document of a SMIL file (names are the list's stored copies, compared by identity),
// or the file opened and chained; null when it does not open.
SmilDocument* BookWalk::smilDocumentOf(const char16_t* smilFile) {
    for (SmilDocument* document = m_firstSmil; document; document = getNextSmilDoc(document)) {
        if (getSmilDocNumber(document) == smilFile)
            return document;
    }
    if (m_settings.summary)
        dropSmilDocuments();  // the walk has left the previous file
    SmilDocument* document =
        openSmilDocument(m_folder.c_str(), smilFile, &m_textFiles, &m_audioFiles);
    if (!document)
        return nullptr;
    if (m_lastSmil)
        setNextSmilDoc(m_lastSmil, document);
    else
        m_firstSmil = document;
    m_lastSmil = document;
    ++m_totals.smilOpened;
    m_totals.texts += getSmilTextCount(document);
    m_totals.phrases += getSmilAudioCount(document);
    m_totals.duration += getSmilDocDuration(document);
    linkNccItems(m_ncc, document);
    return document;
}

// The items' links into a dropped document go with it.
void BookWalk::dropSmilDocuments() {
    for (SmilDocument* document = m_firstSmil; document;) {
        const char16_t* name = getSmilDocNumber(document);
        for (XhtmlTextElement* item = getFirstNccItem(m_ncc); item; item = getNextNccItem(item)) {
            if (getNccItemSmilFile(item) == name)
                setNccItemSmilTarget(item, nullptr);
        }
        SmilDocument* next = getNextSmilDoc(document);
        deleteSmilDocument(document);
        document = next;
    }
    m_firstSmil = m_lastSmil = nullptr;
}

int BookWalk::resolveTarget(SmilText* text) {
    if (getSmilAudioOffset(text))
        return 0;  // resolved before
    const char16_t* file = getSmilTextSrcFile(text);
    if (!file)
        return kBookNoSmilElement;
    XhtmlDocument* document = m_ncc;
    while (document && getDocumentName(document) != file)
        document = getNextDocument(document);
    if (!document) {
        document = openXhtmlDocument(m_folder.c_str(), file);
        if (!document)
            return kBookTextNotOpened;
        setNextDocument(m_lastText, document);
        m_lastText = document;
    }
    const char16_t* fragment = getSmilTextSrcFragment(text);
    XmlElementBase* target = fragment ? getXhtmlElementById(document, fragment) : nullptr;
    if (!target)
        return kBookTextFragment;
    setSmilAudioOffset(text, target);
    return 0;
}

Resolved BookWalk::resolveItem(XhtmlTextElement* item) {
    Resolved out;
    const char16_t* smilFile = getNccItemSmilFile(item);
    if (!smilFile) {
        out.code = kBookNoSmilFile;
        return out;
    }
    out.smil = smilDocumentOf(smilFile);
    if (!out.smil) {
        out.code = kBookSmilNotOpened;
        return out;
    }
    // A book with no recorded voice is read by its text alone, as the player reads it: an
    // item needs its text; the audio, when there is any, takes its own text element.
    out.text = static_cast<SmilText*>(getNccItemSmilTarget(item));
    if (!out.text) {
        out.code = kBookNoSmilElement;
        return out;
    }
    out.audio = getTextElementAudio(out.text);
    if (SmilText* own = out.audio ? getAudioTextElement(out.audio) : nullptr)
        out.text = own;
    out.code = resolveTarget(out.text);
    out.targetFound = out.code == 0;
    return out;
}

void BookWalk::printItem(XhtmlTextElement* item, const Resolved& resolved) {
    JsonLine line;
    addNccItemFields(item, line);
    line.add("result", resolved.code);
    if (resolved.text)
        line.add("text", "text:" + std::to_string(getSmilElementOrdinal(resolved.text)));
    else
        line.addNull("text");
    if (resolved.audio) {
        JsonLine audio;
        audio.add("src", getSmilAudioSrc(resolved.audio))
            .add("clipBegin", getSmilClipBegin(resolved.audio))
            .add("clipEnd", getSmilClipEnd(resolved.audio))
            .add("timelineOffset", getSmilAudioOffset2(resolved.audio));
        std::string object = audio.text();
        object.pop_back();  // the newline
        const int32_t before = getSmilDocTotalElapsed(resolved.smil);
        line.addRaw("audio", object)
            .add("elapsed", static_cast<long long>(before > 0 ? before : 0) +
                                getSmilAudioOffset2(resolved.audio));
    } else {
        line.addNull("audio").addNull("elapsed");
    }
    if (resolved.targetFound)
        line.add("target", utf16ToUtf8(getSmilTextSrcFile(resolved.text)) + "#" +
                               utf16ToUtf8(getSmilTextSrcFragment(resolved.text)));
    else
        line.addNull("target");
    line.print();
}

void BookWalk::printBook(int result) {
    JsonLine line;
    line.add("book", m_folder.c_str())
        .add("result", result)
        .add("items", m_totals.items)
        .add("headings", getNccHeadingCount(m_ncc))
        .add("pages", getNccPageCount(m_ncc))
        .add("smilFiles", static_cast<long long>(m_smilFiles.count))
        .add("smilOpened", m_totals.smilOpened)
        .add("texts", m_totals.texts)
        .add("phrases", m_totals.phrases)
        .add("duration", m_totals.duration)
        .add("totalTime", getNccTotalTime(m_ncc))
        .add("failed", m_totals.failed)
        .print();
}

int BookWalk::run() {
    const int result = openNcc();
    if (result == 0) {
        for (XhtmlTextElement* item = getFirstNccItem(m_ncc); item; item = getNextNccItem(item)) {
            const Resolved resolved = resolveItem(item);
            ++m_totals.items;
            if (resolved.code != 0)
                ++m_totals.failed;
            if (!m_settings.summary)
                printItem(item, resolved);
            if (m_firstOnly)
                break;
        }
    }
    printBook(result);
    std::fflush(stdout);
    return result == 0 && m_totals.failed == 0 ? kExitSuccess : kExitFailure;
}

}  // namespace

int runBook(const CommandCall& call) {
    bool firstOnly = false;
    std::vector<std::string> folders;
    for (const std::string& argument : call.arguments) {
        if (argument == "--first")
            firstOnly = true;
        else if (argument.size() > 1 && argument[0] == '-')
            return std::fprintf(stderr, "fv-doc: unknown option '%s'\n", argument.c_str()),
                   kExitUsage;
        else
            folders.push_back(argument);
    }
    if (folders.size() != 1) {
        std::fprintf(stderr, "fv-doc: book takes one FOLDER\n");
        return kExitUsage;
    }
    std::u16string folder = devicePathOfArgument(folders[0]);
    while (folder.size() > 1 && (folder.back() == u'\\' || folder.back() == u'/'))
        folder.pop_back();
    if (folder.empty()) {
        std::fprintf(stderr, "fv-doc: %s is not under the root\n", folders[0].c_str());
        return kExitUsage;
    }
    BookWalk walk(folder, call.settings, firstOnly);
    return walk.run();
}

}  // namespace fvdoc
