// The optional echo of an XML parse: one UTF-16LE line per event (tags with their raw markup,
// text pieces, namespaces, instructions, skipped entities, the doctype), for reading by hand.
#pragma once

#include <expat.h>

#include <string>

#include "platform/storage/files.h"

namespace ulmet {

class XmlEcho {
public:
    // Creates the file with its byte-order mark; false when it cannot be made (no echo then).
    bool open(const char16_t* path);

    void namespaceStart(const char16_t* prefix, const char16_t* uri);
    void namespaceEnd(const char16_t* prefix);
    // `attributes` is Expat's name/value list, ending with null.
    void startTag(XML_Parser parser, int depth, const char16_t* name, const char16_t** attributes);
    void endTag(XML_Parser parser, int depth, const char16_t* name);
    void text(int depth, const char16_t* chars, int length);
    void processingInstruction(XML_Parser parser, const char16_t* target, const char16_t* data);
    void skippedEntity(const char16_t* name, bool parameter);
    void startDoctype(const char16_t* name, const char16_t* systemId, const char16_t* publicId,
                      bool hasInternalSubset);
    void endDoctype();

private:
    // "%4d " and one blank per level; "****" at the deepest echoed level. False beyond it.
    bool beginEvent(int depth);
    void appendMarkup(XML_Parser parser);  // the raw bytes of the current event
    void flush();

    platform::File m_file;
    int m_event = 0;  // tags, text pieces and instructions so far
    std::u16string m_line;
};

}  // namespace ulmet
