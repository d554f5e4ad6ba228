// The SMIL element classes built as start tags build them (the fv-doc build spec): attributes
// and their messages, dropped elements, media names and clips, children and ordinals, the cache
// records of every class and the records that must not load.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "UlmetBinding.h"
#include "VStrings"
#include "player/documents/cache_file.h"
#include "player/documents/smil_document.h"
#include "player/documents/smil_elements.h"
#include "tests/support/build_paths.h"
#include "tests/support/common_library.h"
#include "tests/support/temp_device_root.h"
#include "tests/support/text_lines.h"
#include "tools/fv-doc/smil_build.h"

namespace {

// Builds SMIL element trees from short spec strings and compares their fields, log messages, tree
// shape and cache records with what is expected. A test makes one Open per document, fills it
// through build(), then reads the result through fieldsOf() or listing(). Messages go to one log
// shared by the Opens of a test, so messages() returns what was added since its previous call. The
// record tests write a tree to a scratch file and read it into a second Open, whose listing is
// compared with a tree built from a spec.
constexpr char16_t kName[] = u"build.smil";
// The device path of the file that m_root.writeFile reaches as FlashDisk/Vondrel/records.bin. Two
// tests overwrite it there and read it back through this name, so the two spellings must change
// together.
constexpr char16_t kScratch[] = u"\\FlashDisk\\Vondrel\\records.bin";
// The quoted name must stay equal to kName. If they differ, messages() finds no prefix to cut and
// the comparisons of logged text fail.
constexpr char kPrefix[] = "Validating error of 'build.smil' SMIL document (line 0, column 0): ";

// An element's fields as text: "name=value", null as ~.
class FieldMap : public SmilFieldSink {
public:
    void text(const char* name, const char16_t* value) override {
        // Null becomes ~ so that a field never set can be told from one set to an empty string.
        m_fields[name] = value ? utf16ToUtf8(value) : "~";
    }
    void number(const char* name, long long value) override {
        m_fields[name] = std::to_string(value);
    }
    // Sorted by field name, which gives listing() its alphabetical field order. The substrings
    // searched for in the ordinals test depend on that order.
    std::map<std::string, std::string> m_fields;
};

std::map<std::string, std::string> fieldsOf(const SmilElement* element) {
    FieldMap map;
    element->listFields(map);
    return map.m_fields;
}

// Every element of a tree in pre-order, as "name{field=value,...}" lines.
std::string listing(const SmilElement* element, int depth = 0) {
    // A document without a root lists as an empty string.
    if (!element)
        return "";
    // One blank per level, so the indentation in a listing shows which parent a child was added
    // to.
    std::string out(static_cast<std::size_t>(depth), ' ');
    out += utf16ToUtf8(element->getName()) + "{";
    for (const auto& [key, value] : fieldsOf(element))
        out += key + "=" + value + ",";
    out += "}\n";
    // The children are appended after the element's own line, which makes the order pre-order.
    // Comparing two listings therefore compares field values, nesting and child order at once.
    element->forEachChild([&](SmilElement* child) { out += listing(child, depth + 1); });
    return out;
}

// One open of a document with its own file lists, as the player gives them.
struct Open {
    FileEntries textFiles{};
    FileEntries audioFiles{};
    // Holds pointers to the two lists of this same Open, so a copied Open would still point at the
    // lists of the first one. Pass it by reference, as the helpers do.
    SmilOpenState state;
    SmilDocument document{kName};
    Open() {
        state.documentPath = kName;
        state.textFiles = &textFiles;
        state.audioFiles = &audioFiles;
        document.setOpenState(&state);
    }
    ~Open() {
        // The order matters here: the document lets go of the state first, then the tree goes, and
        // the file lists that the elements point into are freed last.
        document.setOpenState(nullptr);
        document.discardTree();  // the elements point into the lists
        g_ulmet.ul_freeFileEntries(&textFiles);
        g_ulmet.ul_freeFileEntries(&audioFiles);
    }
    // The cast relies on the tree having been built from SMIL elements. A missing root stays null,
    // which the tests for dropped elements compare against.
    SmilElement* root() const { return static_cast<SmilElement*>(document.getRoot()); }
    // Names in list order, each ending in ';', so one string comparison checks count, order and
    // spelling.
    std::string audioNames() const {
        std::string out;
        for (uint32_t i = 0; i < audioFiles.count; ++i)
            out += utf16ToUtf8(audioFiles.names[i]) + ";";
        return out;
    }
};

class SmilElements : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test goes on without the
    // library.
    void SetUp() override { ASSERT_EQ(1, test::loadCommonLibraryInto(m_root, ULMET_LIBRARY)); }
    void TearDown() override {
        // Goes through the library's binding, so it has to come before the library is released.
        g_ulmet.ul_closeReporting();
        releaseCommonLibrary();
    }

    void build(Open& open, const std::string& spec) {
        fvdoc::SpecElement parsed;
        std::size_t column = 0;
        // A failed ASSERT returns from this helper and not from the calling test, which then
        // continues with an empty document. The spec and column are printed to show where parsing
        // stopped.
        ASSERT_TRUE(fvdoc::parseBuildSpec(spec, &parsed, &column)) << spec << " @" << column;
        fvdoc::buildSmilTree(open.document, parsed);
    }
    // The report log's messages (prefix dropped) since the last call.
    std::string messages() {
        std::string log = m_root.readFile("FlashDisk/Vondrel/Reports.log");
        // Needs a log that only grows: if the file became shorter than m_logSeen, substr would
        // throw.
        std::string fresh = log.substr(m_logSeen);
        m_logSeen = log.size();
        std::string out;
        for (std::string line : test::lines(fresh)) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a starts-with test. The size of kPrefix counts its terminating zero, hence the
            // minus one below.
            if (line.rfind(kPrefix, 0) == 0)
                line = line.substr(sizeof kPrefix - 1);
            // Each message ends in '|', so two messages read "one|two|" and a quiet build gives an
            // empty string.
            out += line + "|";
        }
        return out;
    }
    // Writes the records and reads them into `into`; the bytes in hex.
    std::string roundTrip(Open& from, Open& into, bool* read) {
        std::string bytes;
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        // The result of the read goes out through `read`, so the caller decides whether a failure
        // ends the test.
        EXPECT_TRUE(fvdoc::writeSmilRecords(from.document, kScratch, &bytes));
        *read = fvdoc::readSmilRecords(into.document, kScratch);
        std::string hex;
        // Two hex digits and the terminator.
        char digits[3];
        // The bytes are taken as unsigned so that ff prints as "ff". A negative char would widen
        // to ffffffff and be cut to the same two digits only by the buffer size.
        for (unsigned char c : bytes) {
            std::snprintf(digits, sizeof digits, "%02x", c);
            hex += digits;
        }
        return hex;
    }

    test::TempDeviceRoot m_root;
    // How much of the log, in bytes, messages() has already returned.
    std::size_t m_logSeen = 0;
};

struct AttributeRow {
    const char* spec;    // one element at the top
    // An empty name marks a row whose element must be dropped. The test branches on this field and
    // not on `value`.
    const char* field;   // of the top element
    const char* value;   // its value ("~" null, "" element dropped)
    const char* logged;  // the messages, each ending in '|'
};

TEST_F(SmilElements, AttributesFillFieldsAndReportBadValues) {
    // The rows pair a good value with a bad one where they can. A bad value is reported and the
    // default stays: repeat=2x leaves 1, while " 3 " is trimmed and gives 3. A repeated attribute
    // takes the later value, so title ends as "second". With clipBegin=2s and clipEnd=3s, dur is
    // 3000 - 2000 = 1000. A missing required attribute is reported in each case, but region
    // survives it while customTest, meta, text and a are dropped.
    const AttributeRow rows[] = {
        {"a[href=x.smil;show=new]", "show", "1", ""},
        {"a[href=x.smil;show=New]", "show", "0",
         "not proper 'New' value of 'show' attribute of 'a' element|"},
        {"region[id=r;fit= slice ]", "fit", "4", ""},
        {"region", "height", "auto", "not specified required 'id' attribute of 'region' element|"},
        {"region[id=r;z-index=  ]", "zIndex", "0", ""},  // all blank keeps the shared default
        // Valid attributes with no field (a master.smil's ref titles) pass without a message.
        {"audio[src=a.mp3;title=t]", "title", "~", ""},
        {"ref[src=s0001.smil;title=Rozdzial 1;id=m1]", "title", "~", ""},
        {"audio[src=a.mp3;system-required=footnote-on;region=r]", "src", "a.mp3", ""},
        {"audio[src=a.mp3;volume=9]", "src", "a.mp3",
         "not proper 'volume' attribute of 'audio' element|"},
        {"seq[repeat=2x]", "repeat", "1",
         "not proper '2x' value of 'repeat' attribute of 'seq' element|"},
        {"seq[repeat= 3 ]", "repeat", "3", ""},
        {"seq[system-required=sidebar-on;repeat=3]", "repeat", "3", ""},
        {"par[dur=abc]", "dur", "0", "not proper 'abc' value of 'dur' attribute of 'par' element|"},
        {"par[dur=npt=2.5s;endsync=first]", "dur", "2500", ""},
        {"audio[src=a.mp3;clip-begin=abc]", "clipBegin", "-1",
         "not proper 'abc' value of 'clip-begin' attribute of 'audio' element|"},
        {"audio[src=a.mp3;clipBegin=2s;clipEnd=3s]", "dur", "1000", ""},
        {"par[title=first;title= second ]", "title", "second", ""},
        {"smil[xml:lang=pl;lang=en]", "xmlLang", "pl",
         "not proper 'lang' attribute of 'smil' element|"},
        {"customTest[id=c;defaultState=true;override=visible]", "override", "0", ""},
        {"customTest[id=c;defaultState=true]", "defaultState", "1", ""},
        {"root-layout[skip-content=false]", "skipContent", "0", ""},
        {"region[id=r;showBackground=whenActive]", "showBackground", "1", ""},
        {"layout[type=text/css]", "type", "text/css", ""},
        {"anchor[href=#p;coords=1,2]", "coords", "1,2", ""},
        {"text[src= n.htm # p1 ;alt=A]", "fragment", "p1", ""},
        {"text[src= n.htm # p1 ]", "src", "n.htm", ""},
        {"customTest", "", "",
         "not specified required 'id' attribute of 'customTest' element|"
         "not allocated object of 'customTest' element|"},
        {"meta[content=x]", "", "",
         "not specified required 'name' attribute of 'meta' element|"
         "not allocated object of 'meta' element|"},
        {"text[src=  ]", "", "",
         "not specified required 'src' attribute of 'text' element|"
         "not allocated object of 'text' element|"},
        {"a[show=new]", "", "",
         "not specified required 'href' attribute of 'a' element|"
         "not allocated object of 'a' element|"},
    };
    for (const AttributeRow& row : rows) {
        SCOPED_TRACE(row.spec);
        // A fresh document per row, so neither fields nor validity carry over from the row before.
        Open open;
        build(open, row.spec);
        // A dropped top element leaves the document without a root, and that is what makes it
        // invalid. In the other rows it stays valid even when a message was logged.
        if (*row.field == 0) {
            EXPECT_EQ(nullptr, open.root());
            EXPECT_EQ(0, open.document.isValid());
        } else {
            ASSERT_NE(nullptr, open.root());
            // A field name the element doesn't list reads as an empty string here, so a misspelt
            // name fails the comparison.
            EXPECT_EQ(row.value, fieldsOf(open.root())[row.field]);
            EXPECT_EQ(1, open.document.isValid());
        }
        // Runs for each row, which also moves the log position on. Without it the next row would
        // see these messages too.
        EXPECT_EQ(row.logged, messages());
    }
}

TEST_F(SmilElements, MetasSetTheDocumentTimesOnlyWithNameAndContent) {
    Open open;
    build(open,
          "smil(head(meta[name=ncc:totalElapsedTime;content=0:10:00],"
          "meta[name= ncc:timeInThisSmil ;content=npt=90s],meta[name=ncc:totalElapsedTime],"
          "meta[name=ncc:timeInThisSmil;content=soon]))");
    // Ten minutes are 10 * 60 * 1000 ms. The later meta with the same name but no content must
    // leave this value as it is.
    EXPECT_EQ(600000, open.document.totalElapsedTime());
    // 90 s in ms, found although the name has blanks around it. The later content "soon" can't be
    // read as a time and doesn't replace it.
    EXPECT_EQ(90000, open.document.smilDuration());
    EXPECT_EQ("", messages());  // a bad content is no attribute error
    Open none;
    build(none, "smil(head(meta[name=ncc:totalElapsedTime]))");
    // With no usable content the total keeps its unset value, -1.
    EXPECT_EQ(-1, none.document.totalElapsedTime());
}

TEST_F(SmilElements, AudioClipsAndNames) {
    Open open;
    build(open,
          "par(audio[id=a1;src=a.mp3#x;clip-begin=npt=1s;clip-end=npt=3.5s],"
          "audio[src=A.MP3;clip-begin=5s;clip-end=2s],audio[src=a.wav],"
          "audio[src=b.mp3;clip-begin=1s],audio[src=a.mp3;clip-end=2s],text[src=t.txt])");
    std::vector<std::map<std::string, std::string>> audio;
    // Gathers the five audio elements and, at index 5, the text element, in spec order.
    open.root()->forEachChild([&](SmilElement* child) { audio.push_back(fieldsOf(child)); });
    ASSERT_EQ(6u, audio.size());
    // The src is split at '#' into file and fragment, and dur is clipEnd - clipBegin = 3500 - 1000
    // = 2500.
    EXPECT_EQ("a.mp3|x|a.mp3|1000|3500|2500|1",
              audio[0]["src"] + "|" + audio[0]["fragment"] + "|" + audio[0]["listedFile"] + "|" +
                  audio[0]["clipBegin"] + "|" + audio[0]["clipEnd"] + "|" + audio[0]["dur"] + "|" +
                  audio[0]["playable"]);
    // clip-end before clip-begin: reported, invalid, not playable, dur unchanged.
    EXPECT_EQ("-1|0|0|a.mp3", audio[1]["clipEnd"] + "|" + audio[1]["dur"] + "|" +
                                  audio[1]["playable"] + "|" + audio[1]["listedFile"]);
    EXPECT_EQ("~|0", audio[2]["listedFile"] + "|" + audio[2]["playable"]);  // not MP3
    // Its file name is still entered in the list: b.mp3 appears in audioNames() below although the
    // element isn't playable.
    EXPECT_EQ("-1|0", audio[3]["clipEnd"] + "|" + audio[3]["playable"]);    // no clip-end
    // Without a clip-begin the length runs from the start of the file, so clip-end=2s gives 2000.
    EXPECT_EQ("2000|1", audio[4]["dur"] + "|" + audio[4]["playable"]);
    EXPECT_EQ("~|1", audio[5]["listedFile"] + "|" + audio[5]["playable"]);  // text plays
    EXPECT_EQ("a.mp3;b.mp3;", open.audioNames());  // A.MP3 is a.mp3 stored once
    EXPECT_EQ(
        "not proper value of 'clip-end' attribute of 'audio' element|"
        "not proper value of 'clip-end' attribute of 'audio' element|",
        messages());
}

TEST_F(SmilElements, FirstSpellingOfANameIsTheStoredOne) {
    Open open;
    build(open,
          "seq(audio[src=A.MP3],audio[src=b.mp3],audio[src=a.mp3],text[src=N.HTML#1],"
          "text[src=n.html#2],img[src=p.htm])");
    // Names are matched without regard to case and listed in order of first use, so the later
    // a.mp3 adds no entry.
    EXPECT_EQ("A.MP3;b.mp3;", open.audioNames());
    std::vector<std::string> listed;
    // An element shows the stored spelling and not its own: the third child was given a.mp3 but
    // lists A.MP3.
    open.root()->forEachChild([&](SmilElement* c) { listed.push_back(fieldsOf(c)["listedFile"]); });
    EXPECT_EQ((std::vector<std::string>{"A.MP3", "b.mp3", "A.MP3", "N.HTML", "N.HTML", "p.htm"}),
              listed);
    // N.HTML and p.htm. The two fragments of one page share an entry, and an img source goes into
    // the text list as well.
    ASSERT_EQ(2u, open.textFiles.count);
}

TEST_F(SmilElements, ChildrenTheParentsRefuseAndOrdinals) {
    Open open;
    build(open,
          "smil(head(switch,layout,layout,switch,meta[name=m],customAttributes,"
          "customAttributes(customTest[id=c])),body(seq(par(text[src=n.html#h],"
          "audio[src=a.mp3]),audio[src=a.mp3](anchor[href=x]),a[href=y](text[src=n.html#i])),"
          "par(head)),body)");
    // The messages are compared byte for byte, including their spelling. A layout after a switch
    // is reported but still added, while a second layout or switch is reported and then refused,
    // which logs two lines. The repeated customAttributes logs nothing.
    EXPECT_EQ(
        "'head' element has olredy 'switch' element and setting 'layout' element is incorrect|"
        "'head' element has olredy 'layout' element|"
        "not added object of 'layout' element to 'head' parent element|"
        "'head' element has olredy 'switch' element|"
        "not added object of 'switch' element to 'head' parent element|"
        "not added object of 'head' element to 'par' parent element|"
        "'smil' element has olredy 'body' element|"
        "not added object of 'body' element to 'smil' parent element|",
        messages());
    EXPECT_EQ(1, open.document.isValid());  // refusals leave the document valid
    // The counts are of elements and not of files: both texts name n.html and both audios name
    // a.mp3, yet each count is 2.
    EXPECT_EQ(2, open.document.textCount());
    EXPECT_EQ(2, open.document.audioCount());
    const std::string tree = listing(open.root());
    EXPECT_NE(std::string::npos,
              tree.find("   text{abstract=~,alt=~,author=~,copyright=~,dur=0,"
                        "fragment=h,id=~,listedFile=n.html,longdesc=~,ordinal=1"))
        << tree;
    // Four blanks are depth 4: smil 0, body 1, seq 2, audio 3, anchor 4. With another parent level
    // the indentation would differ.
    EXPECT_NE(std::string::npos, tree.find("    anchor{")) << tree;  // under the second audio
    EXPECT_NE(std::string::npos, tree.find("ordinal=2,playable=1,")) << tree;
    // head: the meta first, then layout, switch and the later customAttributes with its test.
    EXPECT_NE(std::string::npos, tree.find("  meta{content=~,name=m,skipContent=1,}\n  layout{"))
        << tree;
    EXPECT_NE(std::string::npos, tree.find("  customAttributes{class=~,id=~,title=~,xmlLang=~,}\n"
                                           "   customTest{"))
        << tree;
}

// The ids are looked up after the whole tree is built, so an entry left behind by a dropped
// element or an overwritten id would still be found.
TEST_F(SmilElements, DroppedElementsLeaveNoIdAndRepeatedIdsKeepOneEntry) {
    Open open;
    build(open,
          "smil(body[id=b](par[id=p1;id=p2](audio[id=z]),seq[id= s ](text[id=t;src=x.htm])))");
    EXPECT_EQ(nullptr, findDocumentId(&open.document, u"z"));   // dropped with its element
    EXPECT_EQ(nullptr, findDocumentId(&open.document, u"p1"));  // replaced by the later id
    ASSERT_NE(nullptr, findDocumentId(&open.document, u"p2"));
    // Entered without the blanks that surround it in the spec.
    ASSERT_NE(nullptr, findDocumentId(&open.document, u"s"));
    // Checks that the entry leads to the element itself and not merely that the id is known.
    EXPECT_EQ(kSmilSeq, findDocumentId(&open.document, u"s")->element->getType());
    EXPECT_EQ(kSmilText, findDocumentId(&open.document, u"t")->element->getType());
}

// Each class built with every attribute it takes reads back from its records with the cached
// fields and nothing else: `cached` is the same element given only those.
struct CacheRow {
    // The spec that is built and written to the records.
    const char* full;
    const char* cached;          // empty: the class caches nothing, so a fresh element of its type
    const char* notCached = "";  // a field `cached` must give but the records do not keep
};

TEST_F(SmilElements, EveryClassReadsBackWhatItCaches) {
    // The cached specs leave out what the records don't keep, such as titles, repeat counts and
    // the anchor under textstream. The ref's dur=9s is left out too, so what is read back must be
    // the length its clip gives.
    const CacheRow rows[] = {
        {"smil[id=r;class=c;title=t;xml:lang=pl](head[id=h;title=t](meta[name=n;content=c],"
         "layout(region[id=g])),body[id=b])",
         "smil[id=r](head[id=h],body[id=b])"},
        {"body[id=b](switch[id=s;title=t](par[id=p;title=t;abstract=a;author=u;copyright=c;"
         "endsync=first;dur=5s;repeat=2](seq[id=q;title=t;dur=3s;repeat=4](text[id=x;src=a.html#f;"
         "title=t;abstract=a;author=u;copyright=c;alt=l;longdesc=d;type=tt;dur=2s;repeat=3],"
         "img[id=i;src=p.htm#g;alt=l;dur=1s],ref[id=rf;src=r.mp3#h;clip-begin=1s;clip-end=2s;dur="
         "9s],"
         "audio[id=au;src=a.mp3#k;clip-begin=2s;clip-end=4s],video[id=v;src=v.mp3;clipBegin=1s;"
         "clipEnd=3s],animation[id=an;src=x;dur=7s],textstream[id=ts;src=y.mp3;clip-end=5s]"
         "(anchor[id=k;href=z])),a[id=l;href=h;title=t;show=pause](text[src=b.html]))))",
         "body[id=b](switch[id=s](par[id=p;dur=5s](seq[id=q;dur=3s](text[id=x;src=a.html#f;dur=2s],"
         "img[id=i;src=p.htm#g;dur=1s],ref[id=rf;src=r.mp3#h;clip-begin=1s;clip-end=2s],"
         "audio[id=au;src=a.mp3#k;clip-begin=2s;clip-end=4s],video[id=v;src=v.mp3;clipBegin=1s;"
         "clipEnd=3s],animation[id=an;src=x;dur=7s],textstream[id=ts;src=y.mp3;clip-end=5s]),"
         "a[id=l;href=h](text[src=b.html]))))",
         "href=h,"},  // an a needs its href to be built; the records leave it out
        {"meta[name=n;content=c;skip-content=false]", ""},
        {"layout[id=l;class=c;title=t;type=x](region[id=g],root-layout[width=1])", ""},
        {"region[id=g;title=t;fit=meet;width=5;z-index=2;background-color=red]", ""},
        {"root-layout[id=r;title=t;height=1;width=2;background-color=red;skip-content=false]", ""},
        {"customAttributes[id=c;class=k](customTest[id=t;override=visible])", ""},
        {"customTest[id=t;class=k;defaultState=true;title=x;override=visible]", ""},
        {"switch[id=s;title=t]", ""},  // at the top: the body form (caches id and children)
        {"anchor[id=k;href=z;show=new;begin=1;end=2;coords=c]", ""},
    };
    for (const CacheRow& row : rows) {
        SCOPED_TRACE(row.full);
        Open full;
        build(full, row.full);
        ASSERT_NE(nullptr, full.root());
        // Read into its own document with empty lists, so nothing can be carried over from the
        // tree that was written.
        Open readBack;
        bool read = false;
        roundTrip(full, readBack, &read);
        ASSERT_TRUE(read);
        std::string expected;
        if (*row.cached != 0) {
            Open cachedOnly;
            build(cachedOnly, row.cached);
            expected = listing(cachedOnly.root());
        } else {
            // A class that caches nothing must read back like an element made with no attributes
            // at all. This one is never set as a root, so the test deletes it itself.
            SmilElement* fresh =
                createSmilElement(full.root()->getType(), &readBack.document, nullptr);
            expected = listing(fresh);
            delete fresh;
        }
        // Turns the value the spec had to give into null: "href=h," becomes "href=~,". Only the
        // first match is replaced, and the ASSERT stops a row whose text doesn't occur in the
        // listing.
        const std::string notCached = row.notCached;
        if (!notCached.empty()) {
            const std::size_t at = expected.find(notCached);
            ASSERT_NE(std::string::npos, at);
            expected.replace(at, notCached.size(),
                             notCached.substr(0, notCached.find('=')) + "=~,");
        }
        // Replaces the expectation chosen above. The row has an empty `cached`, but a switch built
        // at the top takes the body form, which keeps its id.
        if (full.root()->getType() == kSmilBodySwitch) {
            Open cachedOnly;
            build(cachedOnly, "switch[id=s]");
            expected = listing(cachedOnly.root());
        }
        EXPECT_EQ(expected, listing(readBack.root()));
        // The counts must come back as well, since a listing doesn't show them.
        EXPECT_EQ(full.document.textCount(), readBack.document.textCount());
        EXPECT_EQ(full.document.audioCount(), readBack.document.audioCount());
        // The text is not checked here. The call moves the log position past this row.
        messages();
    }
}

TEST_F(SmilElements, RecordsOfAnAudioInAParAreExact) {
    Open open;
    build(open, "par(audio[id=a1;src=a.mp3#x;clip-begin=npt=1s;clip-end=npt=3.5s])");
    Open readBack;
    bool read = false;
    // The whole byte string is compared, so a change in the order, width or number of the written
    // fields fails here even when writer and reader still agree with each other.
    const std::string hex = roundTrip(open, readBack, &read);
    ASSERT_TRUE(read);
    // par: code, id (none), dur, one child; the audio; then the four header fields.
    EXPECT_EQ(
        "0a000000"
        "00000000"
        "00000000"
        "01000000"
        "11000000"
        "02000000"
        "61003100"
        "05000000"
        "61002e006d0070003300"
        "01000000"
        "7800"
        "c4090000"
        "01000000"
        "e8030000"
        "ac0d0000"
        "ffffffff"
        "00000000"
        "00000000"
        "01000000",
        hex);
    EXPECT_EQ(listing(open.root()), listing(readBack.root()));
    // The file list isn't part of the records, so the reader has to fill the list of the new Open
    // itself.
    EXPECT_EQ("a.mp3;", readBack.audioNames());  // the read entered its name again

    // A record whose src carries blanks reads back trimmed and listed, as a parsed one would.
    std::string padded;
    // The same records as above except for a longer src. Its length field must grow with it, or
    // the reader would take the following fields from the wrong place.
    for (const char* hexPart :
         {"0a000000000000000000000001000000110000000200000061003100",
          "07000000"
          "2000"
          "61002e006d0070003300"
          "2000",
          "010000007800c409000001000000e8030000ac0d0000", "ffffffff000000000000000001000000"}) {
        // Each step takes two digits for one byte, so a part must have an even number of digits.
        for (const char* h = hexPart; *h; h += 2)
            padded += static_cast<char>(std::stoi(std::string(h, 2), nullptr, 16));
    }
    // Overwrites the file that roundTrip() wrote, which kScratch names on the device.
    m_root.writeFile("FlashDisk/Vondrel/records.bin", padded);
    Open trimmed;
    ASSERT_TRUE(fvdoc::readSmilRecords(trimmed.document, kScratch));
    EXPECT_EQ(listing(open.root()), listing(trimmed.root()));
}

TEST_F(SmilElements, RecordsThatMustNotLoadLeaveNothingBehind) {
    Open open;
    build(open, "smil(body[id=b](par[id=p](text[id=t;src=a.html],audio[id=a;src=a.mp3])))");
    std::string bytes;
    ASSERT_TRUE(fvdoc::writeSmilRecords(open.document, kScratch, &bytes));
    // One way to spoil a good set of records: overwrite bytes in place or cut the file short.
    struct Damage {
        const char* what;
        std::size_t at;       // byte offset (from the end when `fromEnd`)
        std::string replace;  // bytes written there; empty: cut the file there
        bool fromEnd;
    };
    // The length is given because the literals contain zero bytes. Without it the string would end
    // at the first zero, and code23 would overwrite one byte instead of four.
    const std::string code23("\x17\0\0\0", 4), codeMinus1("\xff\xff\xff\xff", 4),
        code9998("\x0e\x27\0\0", 4), code2("\x02\0\0\0", 4), hugeCount("\xff\xff\xff\x7f", 4);
    // Layout: smil(1) id, no head (0); body(9) id "b" count; par(10) id "p" dur count; text(14)
    const std::size_t bodyCode = 12, bodyCount = bodyCode + 4 + 4 + 2, parCode = bodyCount + 4;
    // An id takes four bytes of length and two for its single character. So bodyCount is 12 + 4 +
    // 4 + 2 = 22, parCode is 26, and textCode is 26 + 4 + 4 + 2 + 4 + 4 = 44. A change to the spec
    // above or to the record layout moves these offsets.
    const std::size_t textCode = parCode + 4 + 4 + 2 + 4 + 4;
    // Most rows spoil the text record, which comes after body and par have been read in full, so a
    // reader that stopped there could leave part of a tree. The last row cuts three bytes, which
    // leaves one byte of the final field.
    const Damage damages[] = {
        {"unknown code", textCode, code23, false},
        {"negative code", textCode, codeMinus1, false},
        {"text node as a child", textCode, code9998, false},
        {"head as a child", textCode, code2, false},
        {"head in the body's place", bodyCode, code2, false},
        {"child count past the records", bodyCount, hugeCount, false},
        {"cut inside a record", textCode + 6, "", false},
        {"cut inside the header fields", 3, "", true},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        // Each damage starts from the good bytes, so failures don't add up.
        std::string broken = bytes;
        // For a cut from the end, `at` counts back from the file size.
        const std::size_t at = damage.fromEnd ? bytes.size() - damage.at : damage.at;
        if (damage.replace.empty())
            broken.resize(at);
        else
            broken.replace(at, damage.replace.size(), damage.replace);
        m_root.writeFile("FlashDisk/Vondrel/records.bin", broken);
        Open readBack;
        EXPECT_FALSE(fvdoc::readSmilRecords(readBack.document, kScratch));
        // The root, the id of the body and the text count are checked separately, because each
        // could survive a failed read without the others. In the later damages, body b has a sound
        // record ahead of the damaged spot.
        EXPECT_EQ(nullptr, readBack.root());
        EXPECT_EQ(nullptr, findDocumentId(&readBack.document, u"b"));
        EXPECT_EQ(0, readBack.document.textCount());
    }
}

TEST_F(SmilElements, ArenaGrowsPastAHundredBlocksAndKeepsObjectsAligned) {
    // No Open is needed, since these requests don't touch the file lists or the open state. The
    // pieces belong to the document and last as long as it does.
    SmilDocument document(kName);
    std::vector<char*> taken;
    // 204 requests fill 102 blocks and the last one starts block 103, which takes the arena past a
    // hundred.
    for (int i = 0; i < 205; ++i) {  // two requests fill a block: 103 blocks
        auto* p = static_cast<char*>(allocateFromArena(&document, 49999));
        ASSERT_NE(nullptr, p) << i;
        // The size is odd, so the second piece in a block is aligned only if the arena rounds its
        // start up.
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t));
        std::memset(p, i, 49999);  // ASan: each piece is its own memory
        taken.push_back(p);
    }
    // The document gives the index of the current block, counted from 0, hence the plus one.
    EXPECT_EQ(103, document.arenaCurrentBlock() + 1);
    // A request larger than a whole block is refused with null and not split or given a block of
    // its own.
    EXPECT_EQ(nullptr, allocateFromArena(&document, XMLDocument::kArenaBlockBytes + 1));
    // The last byte of an early piece still has its fill value, so the later growth neither
    // overwrote nor released it.
    EXPECT_EQ(static_cast<char>(7), taken[7][49998]);
    // Elements of every arena kind, made and deleted: nothing to free singly, nothing leaks.
    for (int type : {kSmilPar, kSmilSeq, kSmilText, kSmilAudio}) {
        SmilElement* element = createSmilElement(type, &document, nullptr);
        ASSERT_NE(nullptr, element);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(element) % alignof(std::max_align_t));
        delete element;
    }
}

}  // namespace
