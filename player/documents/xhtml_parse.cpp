// The XHTML parse: the content model (which names are built as which class under which parent,
// which become generic, which are refused with their subtree) and the nine handlers.
// The element classes are xhtml_elements.cpp's; opening and caching xhtml_document.cpp's.

#include <new>

#include <ShellAssert>
#include <VStrings>

#include "UlmetBinding.h"
#include "player/documents/xhtml_elements.h"
#include "player/documents/xhtml_entities.h"
#include "player/documents/xhtml_parse_state.h"
#include "player/documents/xhtml_reports.h"

namespace {

constexpr char kSource[] = "XhtmlManager";
constexpr char kNoMemory[] = "Not enough memory to allocate: '%s'!";

XhtmlParseState g_parse;  // written only by parseXhtmlFile and the handlers below

// What a start tag under the current parent becomes. Pass: valid markup the reader has no use
// for, skipped with its subtree and no message.
enum class Placement { Refuse, Generic, Build, Pass };

struct NameType {
    const char16_t* name;
    int type;
};

// The content model: the class a name is built as under the current parent type, a generic
// element, or a refusal.
Placement placementOf(int parentType, const char16_t* localName, int& type) {
    static constexpr NameType kUnderHtml[] = {{u"head", kXhtmlHead}, {u"body", kXhtmlBody}};
    static constexpr NameType kUnderHead[] = {{u"title", kXhtmlTitle}, {u"meta", kXhtmlMeta}};
    // The rest of what XHTML 1.0 lets a head hold: stylesheets, scripts, a base address.
    static constexpr const char16_t* kPassedInHead[] = {u"link", u"style", u"script", u"base",
                                                        u"object"};
    static constexpr NameType kUnderBody[] = {{u"h1", 7},  {u"h2", 8},  {u"h3", 9},   {u"h4", 10},
                                              {u"h5", 11}, {u"h6", 12}, {u"span", 13}};
    static constexpr NameType kUnderText[] = {{u"a", kXhtmlAnchor}};
    static constexpr NameType kAtTop[] = {{u"html", kXhtmlHtml}};
    const NameType* names = nullptr;
    std::size_t count = 0;
    bool otherwiseGeneric = false;
    auto use = [&](const auto& table, bool generic) {
        names = table;
        count = sizeof table / sizeof table[0];
        otherwiseGeneric = generic;
    };
    if (parentType == 0)
        use(kAtTop, false);
    else if (parentType == kXhtmlHtml)
        use(kUnderHtml, false);
    else if (parentType == kXhtmlHead)
        use(kUnderHead, false);
    else if (parentType == kXhtmlBody)
        use(kUnderBody, true);
    else if (isXhtmlTextType(parentType))
        use(kUnderText, true);
    else if (parentType == kXmlGenericType)
        return Placement::Generic;
    else
        return Placement::Refuse;  // title, meta, a
    for (std::size_t i = 0; i < count; ++i) {
        if (equalsXMLNames(localName, names[i].name)) {
            type = names[i].type;
            return Placement::Build;
        }
    }
    if (parentType == kXhtmlHead) {
        for (const char16_t* passed : kPassedInHead) {
            if (equalsXMLNames(localName, passed))
                return Placement::Pass;
        }
    }
    return otherwiseGeneric ? Placement::Generic : Placement::Refuse;
}

void skipSubtree() {
    g_parse.skipLevel = g_parse.depth;
}

// Drops an element that was made but not kept: its id entry first, since the destructor
// deletes it.
void dropElement(XmlElementBase* element) {
    removeDocumentId(g_parse.document, element);
    delete element;
}

void enterElement(XmlElementBase* element) {
    g_parse.parent = element;
    g_parse.parentType = element->getType();
}

// Builds one element of a known class or a generic one, attaches it and enters it; a failure
// reports and skips the subtree.
void buildElement(Placement placement, int type, const char16_t* localName,
                  const char16_t* qualifiedName, const XMLAttributes* attributes) {
    XMLDocument* document = g_parse.document;
    XmlElementBase* element = placement == Placement::Build
                                  ? createXhtmlElement(type, document, g_parse.parent)
                                  : new (std::nothrow)
                                        XmlGenericElement(document, g_parse.parent, localName);
    if (!shellAssert(element != nullptr, kSource, __LINE__, kNoMemory, "pNewDocEl") ||
        !element->setAttributes(attributes)) {
        if (element)
            dropElement(element);
        document->setValid(0);
        reportXhtmlNotAllocated(qualifiedName);
        skipSubtree();
        return;
    }
    if (type == kXhtmlHtml && placement == Placement::Build) {
        document->setRoot(element);
    } else if (!g_parse.parent->addChild(element)) {
        dropElement(element);
        reportXhtmlNotAdded(qualifiedName, g_parse.parent->getName());
        skipSubtree();
        return;
    }
    enterElement(element);
}

void onStartDocument() {
    g_parse.parent = nullptr;
    g_parse.parentType = 0;
    g_parse.depth = 1;
    g_parse.skipLevel = 0;
    g_parse.failed = false;
}

void onEndDocument() {
    auto* html = g_parse.document->getRoot() && g_parse.document->getRoot()->getType() == kXhtmlHtml
                     ? static_cast<XhtmlHtmlElement*>(g_parse.document->getRoot())
                     : nullptr;
    if (!g_parse.failed && g_parse.parentType == 0 && html && html->body())
        g_parse.document->setComplete(1);
    else
        reportXhtmlValidationError("not reached end of document");
}

void onStartElement(const char16_t*, const char16_t* localName, const char16_t* qualifiedName,
                    const XMLAttributes* attributes) {
    if (g_parse.skipLevel == 0) {
        int type = 0;
        const Placement placement = placementOf(g_parse.parentType, localName, type);
        if (placement == Placement::Pass)
            skipSubtree();
        else if (g_parse.depth > kMaxDocumentDepth || placement == Placement::Refuse ||
                 (placement == Placement::Build && type == kXhtmlHtml &&
                  g_parse.document->getRoot())) {
            reportXhtmlNotAddable(qualifiedName,
                                  g_parse.parent ? g_parse.parent->getName() : nullptr);
            skipSubtree();
        } else {
            buildElement(placement, type, localName, qualifiedName, attributes);
        }
    }
    ++g_parse.depth;
}

void onEndElement(const char16_t*, const char16_t* localName, const char16_t* qualifiedName) {
    --g_parse.depth;
    if (g_parse.skipLevel != 0) {
        if (g_parse.skipLevel == g_parse.depth)
            g_parse.skipLevel = 0;
        return;
    }
    XmlElementBase* parent = g_parse.parent;
    if (!parent || !equalsXMLNames(parent->getName(), localName)) {
        reportXhtmlBadEndElement(qualifiedName);
        return;
    }
    (void)parent->checkAfterEndTag();
    g_parse.parent = parent->getParent();
    g_parse.parentType = g_parse.parent ? g_parse.parent->getType() : 0;
}

void onWhitespace(const char16_t* chars, int start, int) {
    if (g_parse.skipLevel == 0 && g_parse.parent)
        (void)g_parse.parent->addText(chars, start, 0);
}

void onCharacters(const char16_t* chars, int start, int length) {
    if (g_parse.skipLevel != 0)
        return;
    if (g_parse.parent && g_parse.parent->addText(chars, start, length))
        return;
    reportXhtmlTextNotAdded(g_parse.parent ? g_parse.parent->getName() : nullptr);
}

// An NCC names the XHTML DTD, which is never read, so its entities arrive here: each known one
// becomes its character, as if written out. A no-break space reads as a blank, since reading
// splits words and finds text at blanks. Unknown names are dropped.
void onSkippedEntity(const char16_t* name) {
    char16_t character = xhtmlEntityCharacter(name);
    if (character == 0)
        return;
    if (character == u'\u00A0')
        character = u' ';
    const char16_t text[2] = {character, u'\0'};
    onCharacters(text, 0, 1);
}

void onParseError() {
    g_parse.failed = true;
    reportXhtmlParseError(
        g_ulmet.ul_XML_getErrorString ? g_ulmet.ul_XML_getErrorString(g_parse.context) : nullptr);
}

}  // namespace

XhtmlParseState& xhtmlParseState() {
    return g_parse;
}

void parseXhtmlFile(XMLDocument* document, const char16_t* path) {
    g_parse = XhtmlParseState{};
    g_parse.document = document;
    g_parse.path = path;
    (void)g_ulmet.ul_parseXMLFile(path, 1, 0, nullptr, 0, 0, 1, 1, &g_parse.context,
                                  onStartDocument, onEndDocument, onStartElement, onEndElement,
                                  onWhitespace, onCharacters, nullptr, onSkippedEntity,
                                  onParseError);
    g_parse = XhtmlParseState{};
}
