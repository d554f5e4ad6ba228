// ul_parseXMLFile: one XML file through Expat's wide parser in namespace mode, handed to the
// caller's SAX-like handlers with namespace URIs, local and qualified names resolved. Single-
// byte documents in encodings Expat lacks are decoded here (Windows-1250, ISO-8859-2, else
// Latin-1). No external DTD or entity is ever read; Expat's entity-expansion limits stay on.

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include <VStrings>

#include "Ulmet.h"
#include "common/ulmet_internal.h"
#include "common/xml_echo.h"
#include "platform/storage/files.h"

static_assert(sizeof(XML_Char) == sizeof(char16_t), "the wide Expat (XML_UNICODE)");

namespace ulmet {
namespace {

constexpr char16_t kNameSeparator = u'|';
constexpr int kMaxAttributes = 30;
constexpr std::size_t kMaxQualifiedName = 80;
constexpr std::size_t kMaxSkippedEntity = 79;
constexpr uint32_t kReadPiece = 64 * 1024;  // one read call per 64 KiB of source
// What Expat is handed at a time. Its buffer grows to the next power of two past a feed and its
// context bytes: 16 KiB feeds keep it at 32 KiB, well under the allocator's trim threshold, where
// whole 64 KiB feeds made it 128 KiB and every document grew and trimmed the heap once more.
constexpr uint32_t kFeedPiece = 16 * 1024;
constexpr char16_t kXmlNamespace[] = u"http://www.w3.org/XML/1998/namespace";

const char16_t* wide(const XML_Char* text) {
    return reinterpret_cast<const char16_t*>(text);
}

// One resolved name: its three parts, reused from element to element.
struct ResolvedName {
    std::u16string nsURI;
    std::u16string localName;
    std::u16string qualifiedName;
};

// The state of one parse; its address is the caller's context, valid while handlers run.
struct ParseContext {
    XML_Parser parser = nullptr;  // first: the accessors take the context as the parser's holder
    int depth = 0;
    XmlEcho echo;
    // In-scope namespace bindings, innermost last: (prefix, URI); "" is the default namespace.
    std::vector<std::pair<std::u16string, std::u16string>> bindings;
    ResolvedName element;
    ResolvedName attributeNames[kMaxAttributes];
    char16_t* attributeURIs[kMaxAttributes] = {};
    char16_t* attributeLocals[kMaxAttributes] = {};
    char16_t* attributeQNames[kMaxAttributes] = {};
    char16_t* attributeValues[kMaxAttributes] = {};
    XMLAttributes attributes{};
    std::u16string errorText;  // ul_XML_getErrorString's buffer
    XMLStartDocumentHandler startDocument = nullptr;
    XMLEndDocumentHandler endDocument = nullptr;
    XMLStartElementHandler startElement = nullptr;
    XMLEndElementHandler endElement = nullptr;
    XMLCharactersHandler ignorableWhitespace = nullptr;
    XMLCharactersHandler characters = nullptr;
    XMLProcessingInstructionHandler processingInstruction = nullptr;
    XMLSkippedEntityHandler skippedEntity = nullptr;
    XMLErrorHandler error = nullptr;
};

ParseContext& contextOf(void* userData) {
    return *static_cast<ParseContext*>(userData);
}

// Runs one callback's work; out of memory stops the parse (it then fails like a malformed
// file) instead of throwing through Expat's C frames.
template <typename Work>
void guarded(void* userData, Work work) {
    try {
        work(contextOf(userData));
    } catch (const std::bad_alloc&) {
        XML_StopParser(contextOf(userData).parser, XML_FALSE);
    }
}

const std::u16string* defaultNamespace(const ParseContext& context) {
    for (auto binding = context.bindings.rbegin(); binding != context.bindings.rend(); ++binding) {
        if (binding->first.empty())
            return &binding->second;
    }
    return nullptr;
}

// Expat gives "URI|local|prefix", "URI|local" (default namespace) or a plain name. A plain name
// takes the default namespace unless it holds a ':'.
void resolveName(const ParseContext& context, const char16_t* expatName, bool cutQName,
                 ResolvedName& out) {
    // Views into Expat's text; the parts are assigned into buffers kept from element to element.
    const std::u16string_view name = expatName;
    const std::size_t first = name.find(kNameSeparator);
    if (first == std::u16string_view::npos) {
        out.localName.assign(name.data(), name.size());
        out.qualifiedName.assign(name.data(), name.size());
        const std::u16string* defaultURI =
            name.find(u':') == std::u16string_view::npos ? defaultNamespace(context) : nullptr;
        if (defaultURI)
            out.nsURI = *defaultURI;
        else
            out.nsURI.clear();
    } else {
        const std::size_t second = name.find(kNameSeparator, first + 1);
        const std::u16string_view local =
            name.substr(first + 1, second == std::u16string_view::npos ? std::u16string_view::npos
                                                                       : second - first - 1);
        out.nsURI.assign(name.data(), first);
        out.localName.assign(local.data(), local.size());
        if (second == std::u16string_view::npos) {
            out.qualifiedName.assign(local.data(), local.size());
        } else {
            const std::u16string_view prefix = name.substr(second + 1);
            out.qualifiedName.assign(prefix.data(), prefix.size());
            out.qualifiedName += u':';
            out.qualifiedName.append(local.data(), local.size());
        }
        cutQName = true;  // a resolved qName is always held to 80
    }
    if (cutQName && out.qualifiedName.size() > kMaxQualifiedName)
        out.qualifiedName.resize(kMaxQualifiedName);
}

char16_t* text(std::u16string& s) {
    return &s[0];
}

void XMLCALL onStartNamespace(void* userData, const XML_Char* prefix, const XML_Char* uri) {
    guarded(userData, [&](ParseContext& context) {
        context.bindings.emplace_back(prefix ? wide(prefix) : u"", uri ? wide(uri) : u"");
        context.echo.namespaceStart(prefix ? wide(prefix) : nullptr, uri ? wide(uri) : nullptr);
    });
}

void XMLCALL onEndNamespace(void* userData, const XML_Char* prefix) {
    guarded(userData, [&](ParseContext& context) {
        const std::u16string key = prefix ? wide(prefix) : u"";
        for (auto binding = context.bindings.rbegin(); binding != context.bindings.rend();
             ++binding) {
            if (binding->first == key) {
                context.bindings.erase(std::next(binding).base());
                break;
            }
        }
        context.echo.namespaceEnd(prefix ? wide(prefix) : nullptr);
    });
}

void XMLCALL onStartElement(void* userData, const XML_Char* name, const XML_Char** atts) {
    guarded(userData, [&](ParseContext& context) {
        context.echo.startTag(context.parser, context.depth, wide(name),
                              reinterpret_cast<const char16_t**>(atts));
        if (context.startElement) {
            resolveName(context, wide(name), false, context.element);
            int count = 0;
            for (; atts[2 * count] && count < kMaxAttributes; ++count) {
                ResolvedName& resolved = context.attributeNames[count];
                resolveName(context, wide(atts[2 * count]), true, resolved);
                context.attributeURIs[count] = text(resolved.nsURI);
                context.attributeLocals[count] = text(resolved.localName);
                context.attributeQNames[count] = text(resolved.qualifiedName);
                // Expat's own buffer: valid until the handler returns, as the caller expects.
                context.attributeValues[count] = const_cast<char16_t*>(wide(atts[2 * count + 1]));
            }
            context.attributes =
                XMLAttributes{count, context.attributeURIs, context.attributeLocals,
                              context.attributeQNames, context.attributeValues};
            context.startElement(context.element.nsURI.c_str(), context.element.localName.c_str(),
                                 context.element.qualifiedName.c_str(), &context.attributes);
        }
        ++context.depth;
    });
}

void XMLCALL onEndElement(void* userData, const XML_Char* name) {
    guarded(userData, [&](ParseContext& context) {
        --context.depth;
        context.echo.endTag(context.parser, context.depth, wide(name));
        if (context.endElement) {
            resolveName(context, wide(name), false, context.element);
            context.endElement(context.element.nsURI.c_str(), context.element.localName.c_str(),
                               context.element.qualifiedName.c_str());
        }
    });
}

void XMLCALL onCharacters(void* userData, const XML_Char* chars, int length) {
    guarded(userData, [&](ParseContext& context) {
        if (length <= 0)
            return;
        const char16_t* piece = wide(chars);
        context.echo.text(context.depth, piece, length);
        bool blank = true;
        for (int i = 0; i < length && blank; ++i)
            blank = piece[i] <= 0x20;
        // A piece goes to its own handler or nowhere, never to the other one.
        XMLCharactersHandler handler = blank ? context.ignorableWhitespace : context.characters;
        if (handler)
            handler(piece, 0, length);
    });
}

void XMLCALL onProcessingInstruction(void* userData, const XML_Char* target, const XML_Char* data) {
    guarded(userData, [&](ParseContext& context) {
        const char16_t* targetText = target ? wide(target) : u"";
        const char16_t* dataText = data ? wide(data) : u"";
        context.echo.processingInstruction(context.parser, targetText, dataText);
        if (context.processingInstruction)
            context.processingInstruction(targetText, dataText);
    });
}

void XMLCALL onSkippedEntity(void* userData, const XML_Char* name, int isParameterEntity) {
    guarded(userData, [&](ParseContext& context) {
        context.echo.skippedEntity(wide(name), isParameterEntity != 0);
        if (!context.skippedEntity)
            return;
        std::u16string entity = isParameterEntity ? u"%" : u"";
        entity += wide(name);
        if (entity.size() > kMaxSkippedEntity)
            entity.resize(kMaxSkippedEntity);
        context.skippedEntity(entity.c_str());
    });
}

void XMLCALL onStartDoctype(void* userData, const XML_Char* name, const XML_Char* systemId,
                            const XML_Char* publicId, int hasInternalSubset) {
    guarded(userData, [&](ParseContext& context) {
        context.echo.startDoctype(name ? wide(name) : nullptr, systemId ? wide(systemId) : nullptr,
                                  publicId ? wide(publicId) : nullptr, hasInternalSubset != 0);
    });
}

void XMLCALL onEndDoctype(void* userData) {
    guarded(userData, [](ParseContext& context) { context.echo.endDoctype(); });
}

// Encodings Expat lacks are read as single bytes: Windows-1250 and ISO-8859-2 by their tables,
// any other (even a multi-byte one) as Latin-1, garbled but safe.
int XMLCALL onUnknownEncoding(void*, const XML_Char* name, XML_Encoding* info) {
    const std::u16string encoding = foldCase(std::u16string(name ? wide(name) : u""));
    char16_t (*decode)(unsigned char) = nullptr;
    if (encoding == u"windows-1250" || encoding == u"cp1250")
        decode = cp1250ByteToUtf16;
    else if (encoding == u"iso-8859-2" || encoding == u"iso_8859-2" || encoding == u"latin2" ||
             encoding == u"iso8859-2")
        decode = iso88592ByteToUtf16;
    for (int b = 0; b < 256; ++b)
        info->map[b] = decode ? decode(static_cast<unsigned char>(b)) : b;
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

void registerHandlers(ParseContext& context) {
    XML_Parser parser = context.parser;
    XML_SetUserData(parser, &context);
    XML_SetReturnNSTriplet(parser, 1);
    XML_SetUnknownEncodingHandler(parser, onUnknownEncoding, nullptr);
    XML_SetNamespaceDeclHandler(parser, onStartNamespace, onEndNamespace);
    XML_SetElementHandler(parser, onStartElement, onEndElement);
    XML_SetCharacterDataHandler(parser, onCharacters);
    XML_SetProcessingInstructionHandler(parser, onProcessingInstruction);
    XML_SetSkippedEntityHandler(parser, onSkippedEntity);
    XML_SetDoctypeDeclHandler(parser, onStartDoctype, onEndDoctype);
}

bool openEcho(XmlEcho& echo, const char16_t* path) {
    try {
        return echo.open(path);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Expat 2.5 rescans an unfinished token from its start at every feed, so a token fed in fixed
// pieces (a base64 image in an attribute, a long comment) would cost its length squared. The
// file is still fed a piece at a time, but while a token longer than a piece is unfinished the
// pieces are gathered until they hold as many bytes as the token already has: its length
// doubles between rescans, so the total work stays linear in it.
//
// The unfinished bytes are those fed beyond XML_GetCurrentByteIndex: called between feeds it is
// "just past the last parse event", where the unfinished token starts (a short tail too when a
// character or a line end is split). A wrong answer would cost only speed: the same bytes reach
// Expat in the same order whatever the feed sizes. Documents without such a token are fed exactly
// as before, one piece at a time, so their character data comes in the same pieces; after a long
// token it may come in longer ones.
constexpr uint64_t kLargestFeed = uint64_t{1} << 28;  // keeps XML_GetBuffer's int size in range

uint64_t unfinishedBytes(XML_Parser parser, uint64_t fed) {
    const XML_Index index = XML_GetCurrentByteIndex(parser);
    if (index < 0 || static_cast<uint64_t>(index) > fed)
        return 0;  // no position known: plain pieces
    return fed - static_cast<uint64_t>(index);
}

// The bytes to gather for the next feed: one piece, or as many whole pieces as the unfinished
// token holds once it outgrows a piece.
uint32_t nextFeed(uint64_t unfinished) {
    if (unfinished <= kFeedPiece)
        return kFeedPiece;
    const uint64_t pieces = (std::min(unfinished, kLargestFeed) + kFeedPiece - 1) / kFeedPiece;
    return static_cast<uint32_t>(pieces * kFeedPiece);
}

// The source read kReadPiece bytes at a time, handed out in any amounts. A short read is the
// end of the file; a read error ends the document where it stands.
class SourcePieces {
public:
    explicit SourcePieces(platform::File& source)
        : m_source(source), m_piece(new (std::nothrow) char[kReadPiece]) {}
    bool usable() const { return m_piece != nullptr; }

    // Copies up to `size` bytes to `out`: fewer only at the end.
    uint32_t take(char* out, uint32_t size) {
        uint32_t copied = 0;
        while (copied < size) {
            if (m_at == m_end) {
                if (m_atEnd || !refill())
                    break;
            }
            const uint32_t count = std::min(size - copied, m_end - m_at);
            std::memcpy(out + copied, m_piece.get() + m_at, count);
            m_at += count;
            copied += count;
        }
        return copied;
    }
    // Nothing is left to hand out.
    bool finished() { return m_at == m_end && (m_atEnd || !refill()); }

private:
    bool refill() {
        uint32_t got = 0;
        if (!m_source.read(m_piece.get(), kReadPiece, &got))
            got = 0;
        m_at = 0;
        m_end = got;
        m_atEnd = got < kReadPiece;
        return got > 0;
    }

    platform::File& m_source;
    std::unique_ptr<char[]> m_piece;
    uint32_t m_at = 0;
    uint32_t m_end = 0;
    bool m_atEnd = false;
};

// Feeds the source to Expat in kFeedPiece pieces, gathered as nextFeed says. False at the first
// failure.
bool parsePieces(ParseContext& context, platform::File& file) {
    SourcePieces source(file);
    if (!source.usable())
        return false;
    uint64_t fed = 0;
    uint32_t feed = kFeedPiece;
    for (;;) {
        auto* buffer = static_cast<char*>(XML_GetBuffer(context.parser, static_cast<int>(feed)));
        if (!buffer)
            return false;
        const uint32_t gathered = source.take(buffer, feed);
        const bool last = source.finished();
        if (XML_ParseBuffer(context.parser, static_cast<int>(gathered), last) == XML_STATUS_ERROR)
            return false;
        if (last)
            return true;
        fed += gathered;
        feed = nextFeed(unfinishedBytes(context.parser, fed));
    }
}

// The caller's context variable: null except while the parse runs, since the context lives on
// the parse's stack and a pointer kept past it would dangle. Every return path clears it.
class PublishedContext {
public:
    explicit PublishedContext(void** out) : m_out(out) { publish(nullptr); }
    ~PublishedContext() { publish(nullptr); }
    PublishedContext(const PublishedContext&) = delete;
    PublishedContext& operator=(const PublishedContext&) = delete;

    void publish(ParseContext* context) {
        if (m_out)
            *m_out = context;
    }

private:
    void** m_out;
};

}  // namespace
}  // namespace ulmet

using ulmet::ParseContext;

extern "C" {

ULMET_API int ul_parseXMLFile(const char16_t* sourcePath, int, int, const char16_t* echoPath, int,
                              int, int, int, void** contextOut,
                              XMLStartDocumentHandler startDocument,
                              XMLEndDocumentHandler endDocument,
                              XMLStartElementHandler startElement, XMLEndElementHandler endElement,
                              XMLCharactersHandler ignorableWhitespace,
                              XMLCharactersHandler characters,
                              XMLProcessingInstructionHandler processingInstruction,
                              XMLSkippedEntityHandler skippedEntity, XMLErrorHandler error) {
    ulmet::PublishedContext published(contextOut);
    if (!sourcePath || !*sourcePath) {
        ul_assertCondition(0, __FILE_NAME__, __LINE__,
                           "XML parse error: Not specified source file");
        return 0;
    }
    platform::File source = platform::File::open(sourcePath, platform::Access::Read,
                                                 platform::Disposition::OpenExisting);
    if (!source.isOpen()) {
        ul_assertCondition(0, __FILE_NAME__, __LINE__,
                           "XML parse error: Can not open source file '%s'",
                           utf16ToCp1250(sourcePath).c_str());
        return 0;
    }
    const XML_Char separator = ulmet::kNameSeparator;
    ParseContext context;
    context.parser = XML_ParserCreateNS(nullptr, separator);
    if (!context.parser) {
        ul_assertCondition(0, __FILE_NAME__, __LINE__, "Couldn't allocate memory for XML parser");
        return 0;
    }
    try {
        context.bindings.emplace_back(u"xml", ulmet::kXmlNamespace);
    } catch (const std::bad_alloc&) {
        XML_ParserFree(context.parser);
        ul_assertCondition(0, __FILE_NAME__, __LINE__, "Couldn't allocate memory for XML parser");
        return 0;
    }
    context.startDocument = startDocument;
    context.endDocument = endDocument;
    context.startElement = startElement;
    context.endElement = endElement;
    context.ignorableWhitespace = ignorableWhitespace;
    context.characters = characters;
    context.processingInstruction = processingInstruction;
    context.skippedEntity = skippedEntity;
    context.error = error;
    ulmet::registerHandlers(context);
    published.publish(&context);
    if (echoPath && *echoPath && !ulmet::openEcho(context.echo, echoPath)) {
        ul_assertCondition(0, __FILE_NAME__, __LINE__,
                           "XML parse warning: Can not open output file '%s'",
                           utf16ToCp1250(echoPath).c_str());
    }

    if (startDocument)
        startDocument();
    const bool parsed = ulmet::parsePieces(context, source);
    if (!parsed) {
        const XML_LChar* message = XML_ErrorString(XML_GetErrorCode(context.parser));
        ul_reportError(nullptr, __FILE_NAME__, __LINE__, "XML parse error at line %lu: %s",
                       static_cast<unsigned long>(XML_GetCurrentLineNumber(context.parser)),
                       message ? message : "");
        if (error)
            error();
    }
    if (endDocument)
        endDocument();
    XML_ParserFree(context.parser);
    return parsed ? 1 : 0;
}

ULMET_API const char16_t* ul_XML_getPublicId(void*) {
    return nullptr;
}

ULMET_API const char16_t* ul_XML_getSystemId(void*) {
    return nullptr;
}

ULMET_API const char16_t* ul_XML_getErrorString(void* context) {
    if (!context)
        return nullptr;
    ParseContext& parse = *static_cast<ParseContext*>(context);
    const XML_LChar* message = XML_ErrorString(XML_GetErrorCode(parse.parser));
    try {
        parse.errorText = utf8ToUtf16(message ? message : "");
    } catch (const std::bad_alloc&) {
        parse.errorText.clear();
    }
    return parse.errorText.c_str();
}

ULMET_API int32_t ul_XML_getByteIndex(void* context) {
    return context ? static_cast<int32_t>(
                         XML_GetCurrentByteIndex(static_cast<ParseContext*>(context)->parser))
                   : 0;
}

ULMET_API uint32_t ul_XML_getLineNumber(void* context) {
    return context ? static_cast<uint32_t>(
                         XML_GetCurrentLineNumber(static_cast<ParseContext*>(context)->parser))
                   : 0;
}

ULMET_API uint32_t ul_XML_getColumnNumber(void* context) {
    return context ? static_cast<uint32_t>(
                         XML_GetCurrentColumnNumber(static_cast<ParseContext*>(context)->parser))
                   : 0;
}

ULMET_API int32_t ul_XML_getByteCount(void* context) {
    return context ? XML_GetCurrentByteCount(static_cast<ParseContext*>(context)->parser) : 0;
}

}  // extern "C"
