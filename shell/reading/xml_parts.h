// The XML parts of a document (a word-processing body, an EPUB's container, package and
// contents) parsed in memory with Expat. Element names come without their prefix.
#pragma once

#include <cstddef>
#include <string>

namespace shell {

// What a parse hands on, in document order.
class XmlPartHandler {
public:
    virtual ~XmlPartHandler() = default;
    // attributes: name, value, ..., null; names without their prefix as well.
    virtual void start(const std::u16string& name, const char16_t** attributes) = 0;
    virtual void end(const std::u16string& name) = 0;
    virtual void text(const char16_t* characters, std::size_t length) = 0;
    // Set, the parse ends after the current call (enough was read).
    bool stop = false;
};

// Parses the bytes (UTF-8 unless their declaration or mark says otherwise). True when the part
// is well formed or the handler stopped it; false at the first error, everything before it
// handed on.
bool parseXmlPart(const std::string& bytes, XmlPartHandler& handler);

// The value of the attribute of this name (without prefix); null when there is none.
const char16_t* xmlAttribute(const char16_t** attributes, const std::u16string& name);

}  // namespace shell
