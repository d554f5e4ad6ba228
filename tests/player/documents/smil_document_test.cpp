// SMIL documents opened from files as the player opens them: the content model and its
// messages, the time line, the walks, ids and NCC numbering, the parse cache, bad input, and a
// file of 60,000 pars.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "UlmetBinding.h"
#include "VStrings"
#include "player/documents/generic_document.h"
#include "player/documents/smil_document.h"
#include "player/documents/smil_elements.h"
#include "player/documents/smil_navigation.h"
#include "tests/support/build_paths.h"
#include "tests/support/common_library.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"

namespace {

constexpr char16_t kFolder[] = u"\\FlashDisk\\book";

// ---- SMIL text

std::string clip(int ms, const std::string& src = "a.mp3") {
    char attributes[160];
    std::snprintf(attributes, sizeof attributes,
                  "<audio src=\"%s\" clip-begin=\"npt=0s\" clip-end=\"npt=%d.%03ds\"/>",
                  src.c_str(), ms / 1000, ms % 1000);
    return attributes;
}

std::string text(const std::string& id = "") {
    return "<text src=\"c.html#p\"" + (id.empty() ? std::string() : " id=\"" + id + "\"") + "/>";
}

std::string par(const std::string& content, const std::string& id = "") {
    return "<par" + (id.empty() ? std::string() : " id=\"" + id + "\"") + ">" + content + "</par>";
}

std::string seq(const std::string& content, const std::string& id = "") {
    return "<seq" + (id.empty() ? std::string() : " id=\"" + id + "\"") + ">" + content + "</seq>";
}

std::string smilFile(const std::string& body, const std::string& head = "") {
    return "<?xml version=\"1.0\"?>\n<smil><head>" + head + "</head><body>" + body +
           "</body></smil>\n";
}

// ---- What a document shows

std::string linkOf(const XmlNode* node) {
    if (node == nullptr)
        return "-";
    const auto* media = static_cast<const SmilMediaObject*>(node);
    return (node->getType() == kSmilText ? "t" : "a") + std::to_string(media->ordinal());
}

void forEachInBody(SmilElement* element, const std::function<void(SmilElement*)>& visit) {
    visit(element);
    element->forEachChild([&](SmilElement* child) { forEachInBody(child, visit); });
}

// The body's time line in document order: "seq=D", "par=D/decider", "tN>audio",
// "aN@offset<text".
std::string timeline(SmilDocument* document) {
    std::string out;
    SmilBody* body = smilBodyOf(document);
    if (body == nullptr)
        return "no body";
    body->forEachChild([&](SmilElement* top) {
        forEachInBody(top, [&](SmilElement* element) {
            std::string item;
            switch (element->getType()) {
                case kSmilSeq:
                    item = "seq=" + std::to_string(static_cast<SmilSeq*>(element)->dur());
                    break;
                case kSmilPar: {
                    auto* p = static_cast<SmilPar*>(element);
                    item = "par=" + std::to_string(p->dur());
                    if (p->longestAudio() != nullptr)
                        item += "/" + linkOf(p->longestAudio());
                    else if (p->longestSeq() != nullptr)
                        item += "/seq";
                    break;
                }
                case kSmilText:
                    item = linkOf(element) + ">" +
                           linkOf(static_cast<SmilText*>(element)->followingAudio());
                    break;
                case kSmilAudio: {
                    auto* audio = static_cast<SmilAudio*>(element);
                    item = linkOf(element) + "@" + std::to_string(audio->timelineOffset()) + "<" +
                           linkOf(audio->textElement());
                    break;
                }
                default:
                    return;
            }
            out += (out.empty() ? "" : " ") + item;
        });
    });
    return out;
}

// Every text and audio element of the body in document order.
std::vector<SmilElement*> mediaOf(SmilDocument* document) {
    std::vector<SmilElement*> out;
    if (SmilBody* body = smilBodyOf(document))
        forEachInBody(body, [&](SmilElement* element) {
            if (element->getType() == kSmilText || element->getType() == kSmilAudio)
                out.push_back(element);
        });
    return out;
}

SmilElement* mediaNamed(SmilDocument* document, const std::string& name) {
    for (SmilElement* element : mediaOf(document))
        if (linkOf(element) == name)
            return element;
    return nullptr;
}

class SmilDocuments : public ::testing::Test {
protected:
    void SetUp() override {
        m_root.makeFolder("FlashDisk/book");
        ASSERT_EQ(1, test::loadCommonLibraryInto(m_root, ULMET_LIBRARY));
        g_ulmet.ul_resetFileEntries(&m_textFiles);
        g_ulmet.ul_resetFileEntries(&m_audioFiles);
    }
    void TearDown() override {
        for (SmilDocument* document : m_open)
            deleteSmilDocument(document);
        g_ulmet.ul_freeFileEntries(&m_textFiles);
        g_ulmet.ul_freeFileEntries(&m_audioFiles);
        g_ulmet.ul_closeReporting();
        releaseCommonLibrary();
    }

    void write(const std::string& name, const std::string& content) {
        m_root.writeFile("FlashDisk/book/" + name, content);
    }
    // Opens FlashDisk\book\name as the player does; deleted at the end of the test.
    SmilDocument* open(const std::string& name) {
        m_names.push_back(utf8ToUtf16(name));
        SmilDocument* document =
            openSmilDocument(kFolder, m_names.back().c_str(), &m_textFiles, &m_audioFiles);
        if (document != nullptr)
            m_open.push_back(document);
        return document;
    }
    SmilDocument* openBody(const std::string& body, const std::string& head = "") {
        const std::string name = "f" + std::to_string(m_names.size()) + ".smil";
        write(name, smilFile(body, head));
        return open(name);
    }
    void close(SmilDocument* document) {
        m_open.erase(std::find(m_open.begin(), m_open.end(), document));
        deleteSmilDocument(document);
    }
    bool cacheExists(const std::string& name) const {
        return m_root.exists("FlashDisk/book/VTemp/" + name);
    }
    // The report log's messages since the last call, each without its path and position.
    std::string messages() {
        const std::string log = m_root.readFile("FlashDisk/Vondrel/Reports.log");
        const std::string fresh = log.substr(std::min(m_logSeen, log.size()));
        m_logSeen = log.size();
        std::string out;
        for (std::string line : test::lines(fresh)) {
            const std::size_t cut = line.find("): ");
            if (cut != std::string::npos)
                line = line.substr(0, line.find(" of '")) + ": " + line.substr(cut + 3);
            out += line + "|";
        }
        return out;
    }

    test::TempDeviceRoot m_root;
    std::vector<std::u16string> m_names;  // documents point at their names
    FileEntries m_textFiles{};
    FileEntries m_audioFiles{};
    std::vector<SmilDocument*> m_open;
    std::size_t m_logSeen = 0;
};

// ---- Content model

struct ModelRow {
    const char* label;
    std::string file;
    const char* logged;   // messages, each ending in '|'
    const char* outline;  // the time line of what was built ("" when the open fails)
};

TEST_F(SmilDocuments, ContentModelRefusesSubtreesAndReportsThem) {
    const std::string anchored =
        "<audio src=\"a.mp3\" clip-begin=\"npt=0s\" clip-end=\"npt=1s\"><anchor href=\"#x\"/>"
        "</audio>";
    const ModelRow rows[] = {
        {"text under smil",
         "<smil><text src=\"c.html\"><par/></text><body>" + clip(1000) + "</body></smil>",
         "Validating error: 'text' element can not add into 'smil' element|", "a1@0<-"},
        {"a inside a",
         "<smil><body><a href=\"x\"><a href=\"y\">" + text() + "</a>" + text() +
             "</a></body></smil>",
         "Validating error: 'a' element can not add into 'a' element|", "t1>-"},
        {"anchor in audio is kept", smilFile(anchored), "", "a1@0<-"},
        {"children of meta and region",
         smilFile("",
                  "<meta name=\"x\" content=\"y\"><seq/></meta><layout><region "
                  "id=\"r\"><par/></region></layout>"),
         "Validating error: 'seq' element can not add into 'meta' element|"
         "Validating error: 'par' element can not add into 'region' element|",
         ""},
        {"second body",
         "<smil><body>" + clip(1000) + "</body><body>" + clip(2000) + "</body></smil>",
         "Validating error: 'smil' element has olredy 'body' element|"
         "Validating error: not added object of 'body' element to 'smil' parent element|",
         "a1@0<-"},
        {"junk after the root", smilFile(clip(500)) + "<junk/>",
         "Parsing error: junk after document element|", "a1@0<-"},
        {"unknown attributes are ignored",
         smilFile("<par colour=\"x\">" + text() + clip(1000) + "</par>"),
         "Validating error: not proper 'colour' attribute of 'par' element|",
         "par=1000/a1 t1>a1 a1@0<t1"},
        {"system tests on notes are valid and change nothing",
         smilFile("<par system-required=\"footnote-on\">" + text() + clip(1000) + "</par>"), "",
         "par=1000/a1 t1>a1 a1@0<t1"},
        {"entities the parser skips",
         "<?xml version=\"1.0\"?><!DOCTYPE smil PUBLIC \"-//W3C//DTD SMIL 1.0//EN\" "
         "\"SMIL10.dtd\"><smil><body>" +
             seq("&nbsp;" + clip(1000) + "&eacute;") + "</body></smil>",
         "", "seq=1000 a1@0<-"},
        {"unknown names inside body", smilFile("<foo>" + clip(1000) + "</foo>" + clip(2000)),
         "Validating error: 'foo' element can not add into 'body' element|", "a1@0<-"},
    };
    for (const ModelRow& row : rows) {
        SCOPED_TRACE(row.label);
        write("m.smil", row.file);
        (void)m_root;
        SmilDocument* document = open("m.smil");
        ASSERT_NE(nullptr, document);
        EXPECT_EQ(1, document->isValid());
        EXPECT_EQ(row.logged, messages());
        EXPECT_EQ(row.outline, timeline(document));
        close(document);
        std::filesystem::remove_all(m_root.host("FlashDisk/book/VTemp"));
    }
}

TEST_F(SmilDocuments, AnAnchorInAudioIsItsChild) {
    SmilDocument* document =
        openBody("<audio src=\"a.mp3\" clip-end=\"1s\"><anchor href=\"#x\" id=\"an\"/></audio>");
    ASSERT_NE(nullptr, document);
    int anchors = 0;
    mediaOf(document).at(0)->forEachChild(
        [&](SmilElement* child) { anchors += child->getType() == kSmilAnchor; });
    EXPECT_EQ(1, anchors);
}

struct BadRow {
    const char* label;
    const char* name;
    const char* content;  // null: no file
    const char* logged;
};

TEST_F(SmilDocuments, FilesThatDoNotCompleteGiveNullAndNoCache) {
    const BadRow rows[] = {
        {"missing", "missing.smil", nullptr, ""},
        {"empty", "empty.smil", "",
         "Parsing error: no element found|Validating error: not reached end of document|"},
        {"body not closed", "cut.smil", "<smil><head/><body><seq><par>",
         "Parsing error: no element found|Validating error: not reached end of document|"},
        {"no body", "nobody.smil", "<smil><head/></smil>",
         "Validating error: not reached end of document|"},
        {"unknown root", "html.smil", "<html><body/></html>",
         "Validating error: 'html' element is not proper as main element|"
         "Validating error: not reached end of document|"},
    };
    for (const BadRow& row : rows) {
        SCOPED_TRACE(row.label);
        if (row.content != nullptr)
            write(row.name, row.content);
        EXPECT_EQ(nullptr, open(row.name));
        EXPECT_FALSE(cacheExists(row.name));
        EXPECT_EQ(row.logged, messages());
    }
    // The front end logs a missing file itself.
    EXPECT_NE(std::string::npos,
              m_root.readFile("FlashDisk/Vondrel/Errors.log").find("Can not open source file"));
}

TEST_F(SmilDocuments, ElementsDeeperThanTheLimitAreRefused) {
    std::string body;
    for (int i = 0; i < 300; ++i)
        body += "<seq>";
    body += clip(1000);
    for (int i = 0; i < 300; ++i)
        body += "</seq>";
    SmilDocument* document = openBody(body + clip(2000));
    ASSERT_NE(nullptr, document);
    EXPECT_NE(std::string::npos, messages().find("'seq' element can not add into 'seq' element"));
    EXPECT_EQ(1, document->audioCount());  // the deep clip was never built
    EXPECT_EQ(2000, document->runningEnd());
    // The cache of a deep tree reads back.
    close(document);
    document = open("f0.smil");
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(1, document->isFromCache());
}

// ---- Time line

struct TimelineRow {
    const char* label;
    std::string body;
    const char* outline;
    int runningEnd;
};

TEST_F(SmilDocuments, TimelineLaysClipsOutAndLinksTextsAndAudio) {
    const std::string next = par(text() + clip(1000));  // the par after, to see where it starts
    const TimelineRow rows[] = {
        {"clips of a seq in a par", seq(par(text() + seq(clip(1000) + clip(2000) + clip(3000)))),
         "seq=6000 par=6000/seq t1>a1 seq=6000 a1@0<t1 a2@1000<t1 a3@3000<t1", 6000},
        {"two clips in the body", clip(2000) + clip(3000), "a1@0<- a2@2000<-", 5000},
        {"audio and seq tie: the audio decides",
         seq(par(clip(3000) + seq(clip(1000) + clip(2000))) + next),
         "seq=4000 par=3000/a1 a1@0<- seq=3000 a2@0<- a3@1000<- par=1000/a4 t1>a4 a4@3000<t1",
         4000},
        {"seq and audio tie: the seq decides",
         seq(par(seq(clip(1000) + clip(2000)) + clip(3000)) + next),
         "seq=4000 par=3000/seq seq=3000 a1@0<- a2@1000<- a3@0<- par=1000/a4 t1>a4 a4@3000<t1",
         4000},
        {"a longer audio decides", seq(par(clip(5000) + seq(clip(1000) + clip(2000))) + next),
         "seq=6000 par=5000/a1 a1@0<- seq=3000 a2@0<- a3@1000<- par=1000/a4 t1>a4 a4@5000<t1",
         6000},
        {"a text after the last clip", par(text() + clip(1000)) + text(),
         "par=1000/a1 t1>a1 a1@0<t1 t2>-", 1000},
        {"clips before the first text", clip(500) + par(text() + clip(700)),
         "a1@0<- par=700/a2 t1>a2 a2@500<t1", 1200},
        // Going back only a par's first text and its decider are visited: t2 stays unlinked.
        {"an inner par's audio decides", par(text() + par(text() + clip(2000)) + clip(1000)),
         "par=2000/a1 t1>a1 par=2000/a1 t2>- a1@0<t1 a2@0<-", 2000},
        {"switch and a are not laid out",
         clip(1000) + "<switch>" + par(text() + clip(4000)) + "</switch><a href=\"x\">" +
             clip(4000) + "</a>" + par(text() + clip(1000)),
         "a1@0<- par=0 t1>- a2@0<- a3@0<- par=1000/a4 t2>a4 a4@1000<t2", 2000},
        {"a par with nothing timed", par(text()) + clip(1000), "par=0 t1>a1 a1@0<t1", 1000},
        {"a clip of no length never decides", par(text() + clip(0)) + clip(1000),
         "par=0 t1>a2 a1@0<- a2@0<t1", 1000},
    };
    for (const TimelineRow& row : rows) {
        SCOPED_TRACE(row.label);
        SmilDocument* document = openBody(row.body);
        ASSERT_NE(nullptr, document);
        EXPECT_EQ(row.outline, timeline(document));
        EXPECT_EQ(row.runningEnd, document->runningEnd());
        EXPECT_EQ(row.runningEnd, document->smilDuration());
        EXPECT_EQ(-1, document->totalElapsedTime());
    }
}

TEST_F(SmilDocuments, TheDurationMetaWinsOverTheLaidOutEnd) {
    SmilDocument* document = openBody(seq(par(text() + seq(clip(1000) + clip(2000) + clip(3000)))),
                                      "<meta name=\"ncc:timeInThisSmil\" content=\"0:00:10\"/>"
                                      "<meta name=\"ncc:totalElapsedTime\" content=\"0:01:00\"/>");
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(10000, document->smilDuration());
    EXPECT_EQ(6000, document->runningEnd());
    EXPECT_EQ(60000, document->totalElapsedTime());
}

TEST_F(SmilDocuments, PhrasesOfASeqGetConsecutiveOffsets) {
    std::mt19937 random(23);
    for (int round = 0; round < 5; ++round) {
        std::uniform_int_distribution<int> count(1, 40), length(1, 9000);
        std::vector<int> lengths(static_cast<std::size_t>(count(random)));
        std::string body;
        for (int& ms : lengths) {
            ms = length(random);
            body += par(text() + clip(ms));
        }
        SmilDocument* document = openBody(seq(body));
        ASSERT_NE(nullptr, document);
        const std::vector<SmilElement*> media = mediaOf(document);
        int expected = 0;
        std::size_t i = 0;
        for (SmilElement* element : media) {
            if (element->getType() != kSmilAudio)
                continue;
            EXPECT_EQ(expected, static_cast<SmilAudio*>(element)->timelineOffset()) << i;
            expected += lengths[i++];
        }
        EXPECT_EQ(expected, document->runningEnd());
    }
}

// ---- Walks

using Walk = std::function<XmlNode*(SmilElement*)>;

TEST_F(SmilDocuments, WalksStepThroughParsAndSeqs) {
    SmilDocument* document =
        openBody(seq(par(text() + clip(1000)) + par(text() + seq(clip(2000) + clip(3000)))));
    ASSERT_NE(nullptr, document);
    struct Row {
        const char* from;
        const char* walk;
        Walk go;
        const char* to;
    };
    const Row rows[] = {
        {"t1", "next text", [](SmilElement* e) { return getNextSmilTextElement(e); }, "t2"},
        {"t2", "prev text", [](SmilElement* e) { return getPrevSmilTextElement(e); }, "t1"},
        {"a1", "next audio", [](SmilElement* e) { return getNextSmilAudioElement(e); }, "a2"},
        {"a2", "next audio", [](SmilElement* e) { return getNextSmilAudioElement(e); }, "a3"},
        {"a3", "next audio", [](SmilElement* e) { return getNextSmilAudioElement(e); }, "-"},
        {"a2", "prev audio", [](SmilElement* e) { return getPrevSmilAudioElement(e); }, "a1"},
        {"a1", "prev audio", [](SmilElement* e) { return getPrevSmilAudioElement(e); }, "-"},
        {"a1", "next text or audio",
         [](SmilElement* e) { return getNextSmilTextOrAudioElement(e); }, "t2"},
        {"t2", "prev text or audio",
         [](SmilElement* e) { return getPrevSmilTextOrAudioElement(e); }, "t1"},
        {"t2", "par or next audio", [](SmilElement* e) { return getParOrNextSmilAudioElement(e); },
         "a2"},
        {"t2", "par or prev text or audio",
         [](SmilElement* e) { return getParOrPrevSmilTextOrAudioElement(e); }, "a3"},
        {"t1", "par or next text or audio",
         [](SmilElement* e) { return getParOrNextSmilTextOrAudioElement(e); }, "a1"},
        {"a3", "par or next text or audio",
         [](SmilElement* e) { return getParOrNextSmilTextOrAudioElement(e); }, "-"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.walk) + " from " + row.from);
        EXPECT_EQ(row.to, linkOf(row.go(mediaNamed(document, row.from))));
    }
    EXPECT_EQ("t1", linkOf(getFirstSmilTextElement(document)));
    EXPECT_EQ("t2", linkOf(getLastSmilTextElement(document)));
    EXPECT_EQ("a1", linkOf(getFirstSmilAudioElement(document)));
    EXPECT_EQ("a3", linkOf(getLastSmilAudioElement(document)));
    EXPECT_EQ(nullptr, getNextSmilTextElement(nullptr));
    // An element of another kind of document is not walked from, whatever its type code.
    struct CodedLikeASeq : XmlGenericElement {
        using XmlGenericElement::XmlGenericElement;
        int getType() const override { return kSmilSeq; }
    };
    GenericDocument other(u"o.xml");
    CodedLikeASeq parent(&other, nullptr, u"p");
    XmlGenericElement stranger(&other, &parent, u"x");
    EXPECT_EQ(nullptr, getNextSmilAudioElement(&stranger));
}

TEST_F(SmilDocuments, WalksSkipUnplayableClipsAndNeverEnterSwitchOrA) {
    SmilDocument* document = openBody(
        seq(par(text() + clip(1000)) + par(text() + clip(1000, "x.wav")) +
            par(text() + "<audio src=\"a.mp3\" clip-begin=\"npt=0s\" clip-end=\"junk\"/>") +
            "<switch>" + par(text() + clip(1000)) + "</switch><a href=\"x\">" +
            par(text() + clip(1000)) + "</a>" + par(text() + clip(1000))));
    ASSERT_NE(nullptr, document);
    EXPECT_EQ("a6", linkOf(getNextSmilAudioElement(mediaNamed(document, "a1"))));
    EXPECT_EQ("a1", linkOf(getPrevSmilAudioElement(mediaNamed(document, "a6"))));
    EXPECT_EQ("t6", linkOf(getNextSmilTextElement(mediaNamed(document, "t3"))));
    EXPECT_EQ("a6", linkOf(getLastSmilAudioElement(document)));

    // From every element, no walk ends inside a switch or an a.
    const Walk walks[] = {
        [](SmilElement* e) { return getNextSmilTextElement(e); },
        [](SmilElement* e) { return getPrevSmilTextElement(e); },
        [](SmilElement* e) { return getNextSmilAudioElement(e); },
        [](SmilElement* e) { return getPrevSmilAudioElement(e); },
        [](SmilElement* e) { return getNextSmilTextOrAudioElement(e); },
        [](SmilElement* e) { return getPrevSmilTextOrAudioElement(e); },
        [](SmilElement* e) { return getParOrNextSmilAudioElement(e); },
        [](SmilElement* e) { return getParOrNextSmilTextOrAudioElement(e); },
        [](SmilElement* e) { return getParOrPrevSmilTextOrAudioElement(e); },
    };
    auto enclosed = [](const XmlNode* node) {
        for (const XmlElementBase* up = node->getParent(); up != nullptr; up = up->getParent())
            if (up->getType() == kSmilBodySwitch || up->getType() == kSmilLink)
                return true;
        return false;
    };
    int reached = 0;
    for (SmilElement* from : mediaOf(document)) {
        for (const Walk& walk : walks) {
            if (XmlNode* to = walk(from)) {
                ++reached;
                EXPECT_FALSE(enclosed(to)) << linkOf(from) << " -> " << linkOf(to);
                EXPECT_TRUE(static_cast<SmilMediaObject*>(to)->isPlayable());
            }
        }
    }
    EXPECT_GT(reached, 40);
}

TEST_F(SmilDocuments, IdsResolveToTheTextToStartFrom) {
    SmilDocument* document =
        openBody(seq(par(text("tx") + clip(1000, "a.mp3"), "p1") + par(clip(1000), "p2") +
                         seq(par(text() + clip(1000)), "inner"),
                     "outer"));
    ASSERT_NE(nullptr, document);
    const std::pair<const char16_t*, const char*> rows[] = {
        {u"tx", "t1"},    {u"p1", "t1"},  {u"p2", "-"}, {u" inner ", "t2"},
        {u"outer", "t1"}, {u"nope", "-"}, {u"", "-"},
    };
    for (const auto& [id, to] : rows)
        EXPECT_EQ(to, linkOf(getSmilElementById(document, id))) << utf16ToUtf8(id);
    // An audio's id gives nothing.
    SmilDocument* clips = openBody(clip(1000, "a.mp3") + "<audio id=\"au\" src=\"a.mp3\"/>");
    ASSERT_NE(nullptr, clips);
    EXPECT_EQ(nullptr, getSmilElementById(clips, u"au"));
}

TEST_F(SmilDocuments, NumberingCarriesEachItemToTheTextsAfterIt) {
    SmilDocument* document = openBody(seq(par(text() + clip(1000)) + par(text("b") + clip(1000)) +
                                          par(text() + seq(clip(1000) + text() + clip(1000))) +
                                          par(text("d") + clip(1000)) + text()));
    ASSERT_NE(nullptr, document);
    int itemB = 0, itemD = 0;
    setTextElementNccItem(getSmilElementById(document, u"b"), &itemB);
    setTextElementNccItem(getSmilElementById(document, u"d"), &itemD);
    numberSmilTextElements(document);
    std::string items;
    for (SmilElement* element : mediaOf(document)) {
        if (!isSmilTextElement(element))
            continue;
        void* item = getTextElementNccItem(element);
        items += linkOf(element) + "=" + (item == &itemB ? "b" : item == &itemD ? "d" : "-") + " ";
    }
    EXPECT_EQ("t1=- t2=b t3=b t4=b t5=d t6=d ", items);
}

TEST_F(SmilDocuments, AccessorsAnswerZeroForNullOrTheWrongKind) {
    SmilDocument* document = openBody(par(text() + clip(2500)));
    ASSERT_NE(nullptr, document);
    SmilElement* t1 = mediaNamed(document, "t1");
    SmilElement* a1 = mediaNamed(document, "a1");
    EXPECT_EQ(a1, getTextElementAudio(t1));
    EXPECT_EQ(nullptr, getTextElementAudio(a1));
    EXPECT_EQ(t1, getAudioTextElement(a1));
    EXPECT_EQ(nullptr, getAudioTextElement(t1));
    EXPECT_EQ(2500, getSmilClipEnd(a1));
    EXPECT_EQ(0, getSmilClipEnd(t1));
    EXPECT_EQ(2500, getSmilAudioDuration(a1));
    EXPECT_EQ(1u, getSmilElementOrdinal(t1));
    EXPECT_EQ(0u, getSmilElementOrdinal(a1));
    EXPECT_EQ(1u, getSmilElementOrdinal2(a1));
    EXPECT_EQ(u"c.html", std::u16string(getSmilTextSrcFile(t1)));
    EXPECT_EQ(u"p", std::u16string(getSmilTextSrcFragment(t1)));
    EXPECT_EQ(u"a.mp3", std::u16string(getSmilAudioSrc(a1)));
    EXPECT_EQ(nullptr, getSmilAudioSrc(t1));
    int target = 0;
    setSmilAudioOffset(t1, &target);
    setSmilAudioOffset(a1, &target);  // ignored
    EXPECT_EQ(&target, getSmilAudioOffset(t1));
    EXPECT_EQ(0, getSmilAudioOffset2(a1));
    setTextElementNccItem(nullptr, &target);
    EXPECT_EQ(nullptr, getTextElementNccItem(nullptr));
    EXPECT_EQ(0, getSmilDocDuration(nullptr));
    EXPECT_EQ(2500, getSmilDocRunningEnd(document));
    EXPECT_EQ(u"f0.smil", std::u16string(getSmilDocNumber(document)));
    EXPECT_EQ(1, getSmilTextCount(document));
    EXPECT_EQ(1, isSmilAudioElement(a1));
    EXPECT_EQ(0, isSmilTextElement(a1));
}

// ---- Cache

TEST_F(SmilDocuments, TheSecondOpenReadsTheCacheAndLaysTheSameTimeLineOut) {
    const std::string body =
        seq(par(text("t") + seq(clip(1000) + clip(2000)), "p") + clip(500) + text(), "s");
    SmilDocument* first = openBody(body, "<meta name=\"ncc:totalElapsedTime\" content=\"5s\"/>");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(0, first->isFromCache());
    const std::string outline = timeline(first);
    close(first);
    ASSERT_TRUE(cacheExists("f0.smil"));
    SmilDocument* second = open("f0.smil");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(1, second->isFromCache());
    EXPECT_EQ(outline, timeline(second));
    EXPECT_EQ(5000, second->totalElapsedTime());
    EXPECT_EQ(3500, second->smilDuration());
    EXPECT_EQ(2, second->textCount());
    EXPECT_EQ(3, second->audioCount());
    EXPECT_EQ("t1", linkOf(getSmilElementById(second, u"p")));
}

TEST_F(SmilDocuments, ACacheWithAnUnknownCodeIsParsedAgainAndRewritten) {
    for (int32_t code : {23, -1}) {
        SCOPED_TRACE(code);
        SmilDocument* first = openBody(par(text() + clip(1000)));
        ASSERT_NE(nullptr, first);
        const std::string name = "f" + std::to_string(m_names.size() - 1) + ".smil";
        close(first);
        const std::string cachePath = "FlashDisk/book/VTemp/" + name;
        std::string cache = m_root.readFile(cachePath);
        ASSERT_GT(cache.size(), 32u);
        std::string good = cache;
        std::memcpy(&cache[28], &code, 4);  // the root record's type code
        m_root.writeFile(cachePath, cache);
        SmilDocument* again = open(name);
        ASSERT_NE(nullptr, again);
        EXPECT_EQ(0, again->isFromCache());
        EXPECT_EQ("par=1000/a1 t1>a1 a1@0<t1", timeline(again));
        EXPECT_EQ(good, m_root.readFile(cachePath));
    }
}

// ---- Size

TEST_F(SmilDocuments, ASixtyThousandParFileOpensWhole) {
    constexpr int kPars = 60000;
    std::string body;
    body.reserve(kPars * 110);
    for (int i = 0; i < kPars; ++i)
        body += "<par><text src=\"c.html#p\"/>" + clip(1000) + "</par>\n";
    SmilDocument* document = openBody(seq(body));
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(1, document->isComplete());
    EXPECT_EQ(1, document->isValid());
    EXPECT_EQ(kPars, document->textCount());
    SmilAudio* last = getLastSmilAudioElement(document);
    ASSERT_NE(nullptr, last);
    EXPECT_EQ((kPars - 1) * 1000, last->timelineOffset());
    EXPECT_EQ(kPars * 1000, document->runningEnd());
    EXPECT_GT(document->arenaCurrentBlock(), XMLDocument::kArenaBlocks);
}

}  // namespace
