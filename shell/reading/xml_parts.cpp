// Expat's wide build: its XML_Char is a 16-bit unit, our char16_t.

#include "shell/reading/xml_parts.h"

#include <expat.h>

#include <algorithm>

namespace shell {

namespace {

// Feeds an XML document held in memory to Expat and turns Expat's callbacks into calls on an
// XmlPartHandler. parseXmlPart keeps a Parse on its stack and gives it to Expat as the user data;
// the callbacks get it back, call the handler and then look at its stop flag. They run inside
// XML_Parse, so neither the Parse nor the handler is used after parseXmlPart returns.
static_assert(sizeof(XML_Char) == sizeof(char16_t), "Expat must be its UTF-16 build");

const char16_t* wide(const XML_Char* text) {
    return reinterpret_cast<const char16_t*>(text);
}

// The parser is created without namespace processing, so a prefix arrives as part of the name:
// "w:p" becomes "p".
std::u16string localName(const XML_Char* name) {
    std::u16string text(wide(name));
    const std::size_t colon = text.rfind(u':');
    return colon == std::u16string::npos ? text : text.substr(colon + 1);
}

struct Parse {
    XML_Parser parser;
    XmlPartHandler& handler;
};

// This stop cannot be resumed: XML_Parse then reports XML_ERROR_ABORTED, which parseXmlPart counts
// as success.
void stopWhenAsked(Parse& parse) {
    if (parse.handler.stop)
        XML_StopParser(parse.parser, XML_FALSE);
}

// The attribute array goes on as Expat built it, prefixes included; xmlAttribute drops them when
// it compares.
void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto& parse = *static_cast<Parse*>(data);
    parse.handler.start(localName(name), reinterpret_cast<const char16_t**>(attributes));
    stopWhenAsked(parse);
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
    auto& parse = *static_cast<Parse*>(data);
    parse.handler.end(localName(name));
    stopWhenAsked(parse);
}

// Expat may split one run of text over several calls, and the characters have no closing zero, so
// a handler has to join the pieces by length.
void XMLCALL onText(void* data, const XML_Char* text, int length) {
    auto& parse = *static_cast<Parse*>(data);
    if (length > 0)
        parse.handler.text(wide(text), static_cast<std::size_t>(length));
    stopWhenAsked(parse);
}

}  // namespace

bool parseXmlPart(const std::string& bytes, XmlPartHandler& handler) {
    XML_Parser parser = XML_ParserCreate(nullptr);
    if (parser == nullptr)
        return false;
    Parse parse{parser, handler};
    XML_SetUserData(parser, &parse);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    // Fed in slices: Expat copies what it is given into a buffer of its own, which then stays
    // small however large the part.
    constexpr std::size_t kSlice = 64 * 1024;
    bool good = true;
    std::size_t at = 0;
    // The body runs once even for empty input, so Expat gets its final call and reports the
    // missing root element as an error. 150000 bytes go in as 65536, 65536 and 18928, the third
    // marked last.
    do {
        const std::size_t length = std::min(kSlice, bytes.size() - at);
        const bool last = at + length == bytes.size();
        const XML_Status status = XML_Parse(parser, bytes.data() + at, static_cast<int>(length),
                                            last ? XML_TRUE : XML_FALSE);
        if (status == XML_STATUS_SUSPENDED)
            break;
        if (status == XML_STATUS_ERROR) {
            good = XML_GetErrorCode(parser) == XML_ERROR_ABORTED;
            break;
        }
        at += length;
    } while (at < bytes.size());
    XML_ParserFree(parser);
    return good;
}

// The first match wins, so "r:id" and "id" both answer to "id". The value still belongs to the
// array: copy it if it is needed after start() returns.
const char16_t* xmlAttribute(const char16_t** attributes, const std::u16string& name) {
    for (; attributes != nullptr && attributes[0] != nullptr; attributes += 2) {
        const std::u16string key(attributes[0]);
        const std::size_t colon = key.rfind(u':');
        if ((colon == std::u16string::npos ? key : key.substr(colon + 1)) == name)
            return attributes[1];
    }
    return nullptr;
}

}  // namespace shell
