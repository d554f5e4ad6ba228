// The walks over a SMIL body: looking into a seq or a par for the first (last) playable element of
// a kind, climbing from an element through its seqs to the body, the id lookup, the numbering
// of texts and their links to NCC items. The links a par is seen through come from
// smil_timeline.cpp.

#include "player/documents/smil_navigation.h"

#include "player/documents/smil_document.h"
#include "player/documents/smil_elements.h"
#include "player/documents/xhtml_document.h"

namespace {

enum class Want { Text, Audio, TextOrAudio };
enum class Way { Forward, Backward };

bool isKind(const XmlNode* node, Want want) {
    const int type = node->getType();
    switch (want) {
        case Want::Text:
            return type == kSmilText;
        case Want::Audio:
            return type == kSmilAudio;
        case Want::TextOrAudio:
            return type == kSmilText || type == kSmilAudio;
    }
    return false;
}

bool isPlayable(SmilTimedElement* element) {
    return static_cast<SmilMediaObject*>(element)->isPlayable() != 0;
}

SmilTimedElement* firstIn(SmilContainer* container, Want want, Way way);

// What a par gives a walk: its text, or its deciding audio, or what its deciding seq holds.
SmilTimedElement* partOf(SmilPar* par, Want want, Way way) {
    SmilText* text = par->firstText();
    if (want == Want::Text)
        return text != nullptr && text->isPlayable() ? text : nullptr;
    if (want == Want::TextOrAudio && text != nullptr)
        return text;  // a text is always playable
    if (SmilAudio* audio = par->longestAudio())
        return audio->isPlayable() ? audio : nullptr;
    if (SmilSeq* seq = par->longestSeq())
        return firstIn(seq, want, way);
    return nullptr;
}

// One child of a body or seq as the walks test it: a hit, or what a seq or par holds.
SmilTimedElement* lookInto(SmilTimedElement* child, Want want, Way way) {
    if (isKind(child, want))
        return isPlayable(child) ? child : nullptr;
    switch (child->getType()) {
        case kSmilSeq:
            return firstIn(static_cast<SmilSeq*>(child), want, way);
        case kSmilPar:
            return partOf(static_cast<SmilPar*>(child), want, way);
        default:
            return nullptr;  // switch, a and other media are passed over
    }
}

SmilTimedElement* step(SmilTimedElement* element, Way way) {
    return way == Way::Forward ? element->nextSibling() : element->previousSibling();
}

SmilTimedElement* firstIn(SmilContainer* container, Want want, Way way) {
    for (SmilTimedElement* child = way == Way::Forward ? container->firstChild()
                                                       : container->lastChild();
         child != nullptr; child = step(child, way)) {
        if (SmilTimedElement* hit = lookInto(child, want, way))
            return hit;
    }
    return nullptr;
}

SmilTimedElement* firstInBody(SmilDocument* document, Want want, Way way) {
    SmilBody* body = smilBodyOf(document);
    return body != nullptr ? firstIn(body, want, way) : nullptr;
}

bool isSeqLike(const XmlNode* node) {
    return node->getType() == kSmilBody || node->getType() == kSmilSeq;
}

// The relative walks: past the rest of the element's own par, then through the siblings of each
// enclosing body or seq; other parents are climbed without looking at their children.
// parFirst: the audio part of the element's own par comes first.
SmilTimedElement* walkFrom(XmlElementBase* element, Want want, Way way, bool parFirst) {
    // Type codes of other documents overlap SMIL's: only a SMIL element is walked from.
    if (element == nullptr || dynamic_cast<SmilDocument*>(element->getDocument()) == nullptr)
        return nullptr;
    XmlElementBase* parent = element->getParent();
    if (parent != nullptr && parent->getType() == kSmilPar) {
        if (parFirst) {
            if (SmilTimedElement* own = partOf(static_cast<SmilPar*>(parent), Want::Audio, way))
                return own;
        }
        element = parent;
        parent = element->getParent();
    }
    while (parent != nullptr) {
        if (isSeqLike(parent)) {
            // A child of a body or seq is a timed element.
            for (SmilTimedElement* sibling = step(static_cast<SmilTimedElement*>(element), way);
                 sibling != nullptr; sibling = step(sibling, way)) {
                if (SmilTimedElement* hit = lookInto(sibling, want, way))
                    return hit;
            }
            if (parent->getType() == kSmilBody)
                return nullptr;
        }
        element = parent;
        parent = element->getParent();
    }
    return nullptr;
}

SmilText* asText(SmilTimedElement* element) {
    return static_cast<SmilText*>(element);
}

SmilAudio* asAudio(SmilTimedElement* element) {
    return static_cast<SmilAudio*>(element);
}

// A text without an item takes the carried one; a text with one passes it on.
void* carryItem(SmilText* text, void* carried) {
    if (text->nccItem() == nullptr) {
        text->setNccItem(carried);
        return carried;
    }
    return text->nccItem();
}

void* numberTexts(SmilContainer* container, void* carried) {
    for (SmilTimedElement* child = container->firstChild(); child != nullptr;
         child = child->nextSibling()) {
        switch (child->getType()) {
            case kSmilText:
                carried = carryItem(static_cast<SmilText*>(child), carried);
                break;
            case kSmilSeq:
                carried = numberTexts(static_cast<SmilSeq*>(child), carried);
                break;
            case kSmilPar: {
                auto* par = static_cast<SmilPar*>(child);
                if (par->firstText() != nullptr)
                    carried = carryItem(par->firstText(), carried);
                if (par->longestSeq() != nullptr)
                    carried = numberTexts(par->longestSeq(), carried);
                break;
            }
            default:
                break;
        }
    }
    return carried;
}

}  // namespace

SmilText* getFirstSmilTextElement(SmilDocument* document) {
    return asText(firstInBody(document, Want::Text, Way::Forward));
}

SmilText* getLastSmilTextElement(SmilDocument* document) {
    return asText(firstInBody(document, Want::Text, Way::Backward));
}

SmilAudio* getFirstSmilAudioElement(SmilDocument* document) {
    return asAudio(firstInBody(document, Want::Audio, Way::Forward));
}

SmilAudio* getLastSmilAudioElement(SmilDocument* document) {
    return asAudio(firstInBody(document, Want::Audio, Way::Backward));
}

SmilText* getNextSmilTextElement(XmlElementBase* element) {
    return asText(walkFrom(element, Want::Text, Way::Forward, false));
}

SmilText* getPrevSmilTextElement(XmlElementBase* element) {
    return asText(walkFrom(element, Want::Text, Way::Backward, false));
}

SmilAudio* getNextSmilAudioElement(XmlElementBase* element) {
    return asAudio(walkFrom(element, Want::Audio, Way::Forward, false));
}

SmilAudio* getPrevSmilAudioElement(XmlElementBase* element) {
    return asAudio(walkFrom(element, Want::Audio, Way::Backward, false));
}

SmilElement* getNextSmilTextOrAudioElement(XmlElementBase* element) {
    return walkFrom(element, Want::TextOrAudio, Way::Forward, false);
}

SmilElement* getPrevSmilTextOrAudioElement(XmlElementBase* element) {
    return walkFrom(element, Want::TextOrAudio, Way::Backward, false);
}

SmilAudio* getParOrNextSmilAudioElement(XmlElementBase* element) {
    return asAudio(walkFrom(element, Want::Audio, Way::Forward, true));
}

SmilElement* getParOrNextSmilTextOrAudioElement(XmlElementBase* element) {
    return walkFrom(element, Want::TextOrAudio, Way::Forward, true);
}

SmilElement* getParOrPrevSmilTextOrAudioElement(XmlElementBase* element) {
    return walkFrom(element, Want::TextOrAudio, Way::Backward, true);
}

SmilText* getSmilElementById(SmilDocument* document, const char16_t* id) {
    if (document == nullptr || id == nullptr)
        return nullptr;
    DocID* entry = findDocumentId(document, id);
    XmlElementBase* element = entry != nullptr ? entry->element : nullptr;
    if (element == nullptr)
        return nullptr;
    switch (element->getType()) {
        case kSmilText:
            return static_cast<SmilText*>(element);
        case kSmilSeq:
            return asText(firstIn(static_cast<SmilSeq*>(element), Want::Text, Way::Forward));
        case kSmilPar:
            return asText(partOf(static_cast<SmilPar*>(element), Want::Text, Way::Forward));
        default:
            return nullptr;
    }
}

void numberSmilTextElements(SmilDocument* document) {
    if (SmilBody* body = smilBodyOf(document))
        (void)numberTexts(body, nullptr);
}

void linkNccItems(NccDocument* ncc, SmilDocument* document) {
    const char16_t* name = getSmilDocNumber(document);
    for (XhtmlTextElement* item = getFirstNccItem(ncc); item; item = getNextNccItem(item)) {
        if (getNccItemSmilFile(item) != name)
            continue;
        SmilText* text = getSmilElementById(document, getNccItemFragment(item));
        if (!text)
            continue;
        setNccItemSmilTarget(item, text);
        setTextElementNccItem(text, item);
    }
    numberSmilTextElements(document);
}
