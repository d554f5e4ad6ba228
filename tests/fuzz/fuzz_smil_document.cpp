// Feeds arbitrary bytes to openSmilDocument as a SMIL file: parse, cache save, reopen from the
// cache, time line and every walk. What must hold for any input: a file that does not open leaves
// no cache; one that opens reopens from its cache with the same time line, walks and ids; no walk
// ends on an unplayable element or inside a switch or an a.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Ulmet.h"
#include "UlmetBinding.h"
#include "common/binding/bound_exports.h"
#include "player/documents/smil_document.h"
#include "player/documents/smil_elements.h"
#include "player/documents/smil_navigation.h"
#include "tests/fuzz/fuzz_root.h"

namespace {

constexpr char16_t kFolder[] = u"\\FlashDisk\\book";
constexpr char16_t kName[] = u"f.smil";

using fuzz::require;

struct FuzzRoot : fuzz::TempRoot {
    FuzzRoot() : TempRoot("smil-document") {
        std::filesystem::create_directories(folder() + "/FlashDisk/book");
        // The common services are linked in: the table points straight at them.
#define VONDREL_BIND(name) g_ulmet.name = ::name;
        ULMET_BOUND_EXPORTS(VONDREL_BIND)
#undef VONDREL_BIND
        g_ulmet.ul_initReporting(1, "", "");
    }
};

// Lists that outlive each document opened with them.
struct Lists {
    FileEntries text{};
    FileEntries audio{};
    Lists() {
        g_ulmet.ul_resetFileEntries(&text);
        g_ulmet.ul_resetFileEntries(&audio);
    }
    ~Lists() {
        g_ulmet.ul_freeFileEntries(&text);
        g_ulmet.ul_freeFileEntries(&audio);
    }
};

std::string nameOf(const XmlNode* node) {
    if (node == nullptr)
        return "-";
    require(node->getType() == kSmilText || node->getType() == kSmilAudio);
    const auto* media = static_cast<const SmilMediaObject*>(node);
    return (node->getType() == kSmilText ? "t" : "a") + std::to_string(media->ordinal());
}

// A walk's result: playable, and never inside a switch or an a.
std::string checked(SmilElement* node) {
    if (node != nullptr) {
        require(static_cast<SmilMediaObject*>(node)->isPlayable() != 0);
        for (const XmlElementBase* up = node->getParent(); up != nullptr; up = up->getParent())
            require(up->getType() != kSmilBodySwitch && up->getType() != kSmilLink);
    }
    return nameOf(node);
}

void collect(SmilElement* element, std::vector<SmilElement*>& out) {
    out.push_back(element);
    element->forEachChild([&out](SmilElement* child) { collect(child, out); });
}

// The time line, every walk from every text and audio, every id and the numbering, as text.
std::string signature(SmilDocument* document) {
    std::string out = std::to_string(document->runningEnd()) + "/" +
                      std::to_string(document->smilDuration()) + "/" +
                      std::to_string(document->textCount()) + "/" +
                      std::to_string(document->audioCount()) + ":";
    out += checked(getFirstSmilTextElement(document)) + checked(getLastSmilTextElement(document)) +
           checked(getFirstSmilAudioElement(document)) + checked(getLastSmilAudioElement(document));
    std::vector<SmilElement*> elements;
    if (SmilBody* body = smilBodyOf(document))
        collect(body, elements);
    SmilText* firstText = nullptr;
    for (SmilElement* element : elements) {
        const int type = element->getType();
        if (type == kSmilSeq || type == kSmilPar)
            out += " d" + std::to_string(static_cast<SmilContainer*>(element)->childCount()) + "=" +
                   std::to_string(type == kSmilSeq ? static_cast<SmilSeq*>(element)->dur()
                                                   : static_cast<SmilPar*>(element)->dur());
        if (type >= kSmilPar && type <= kSmilTextstream && type != kSmilHeadSwitch) {
            if (const char16_t* id = static_cast<SmilTimedElement*>(element)->id())
                out += " #" + nameOf(getSmilElementById(document, id));
        }
        if (type != kSmilText && type != kSmilAudio)
            continue;
        if (type == kSmilText && firstText == nullptr)
            firstText = static_cast<SmilText*>(element);
        out += " " + nameOf(element) + "@" + std::to_string(getSmilAudioOffset2(element)) + "<" +
               nameOf(getAudioTextElement(element)) + ">" + nameOf(getTextElementAudio(element));
        out += checked(getNextSmilTextElement(element)) + checked(getPrevSmilTextElement(element)) +
               checked(getNextSmilAudioElement(element)) +
               checked(getPrevSmilAudioElement(element)) +
               checked(getNextSmilTextOrAudioElement(element)) +
               checked(getPrevSmilTextOrAudioElement(element)) +
               checked(getParOrNextSmilAudioElement(element)) +
               checked(getParOrNextSmilTextOrAudioElement(element)) +
               checked(getParOrPrevSmilTextOrAudioElement(element));
    }
    static int item = 0;
    setTextElementNccItem(firstText, &item);
    numberSmilTextElements(document);
    for (SmilElement* element : elements)
        if (isSmilTextElement(element))
            out += getTextElementNccItem(element) != nullptr ? "+" : ".";
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static FuzzRoot root;
    const std::string source = root.folder() + "/FlashDisk/book/f.smil";
    const std::string cache = root.folder() + "/FlashDisk/book/VTemp/f.smil";
    std::error_code ignored;
    std::filesystem::remove(cache, ignored);
    std::ofstream(source, std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);

    Lists parsedLists;
    SmilDocument* parsed = openSmilDocument(kFolder, kName, &parsedLists.text, &parsedLists.audio);
    if (parsed == nullptr) {
        require(!std::filesystem::exists(cache));
        return 0;
    }
    require(parsed->isFromCache() == 0);
    const std::string first = signature(parsed);
    deleteSmilDocument(parsed);

    Lists cachedLists;
    SmilDocument* cached = openSmilDocument(kFolder, kName, &cachedLists.text, &cachedLists.audio);
    require(cached != nullptr && cached->isFromCache() == 1);
    require(signature(cached) == first);
    deleteSmilDocument(cached);
    return 0;
}
