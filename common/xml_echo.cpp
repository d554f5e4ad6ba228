// The XML echo file: lines built per event and written at once, as UTF-16LE.

#include "common/xml_echo.h"

#include <cstdio>

#include <VStrings>

namespace ulmet {
namespace {

constexpr int kDeepestEchoedLevel = 30000;

std::u16string orNull(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string(u"(null)");
}

}  // namespace

bool XmlEcho::open(const char16_t* path) {
    m_file =
        platform::File::open(path, platform::Access::Write, platform::Disposition::CreateAlways);
    if (!m_file.isOpen())
        return false;
    m_line = u"\xFEFF";
    flush();
    return true;
}

bool XmlEcho::beginEvent(int depth) {
    ++m_event;
    if (!m_file.isOpen())
        return false;
    char number[16];
    std::snprintf(number, sizeof number, "%4d ", m_event);
    m_line = utf8ToUtf16(number);
    if (depth > kDeepestEchoedLevel) {
        m_line += u"\n";
        flush();
        return false;
    }
    m_line.append(static_cast<std::size_t>(depth), u' ');
    if (depth == kDeepestEchoedLevel) {
        m_line += u"****\n";
        flush();
        return false;
    }
    return true;
}

void XmlEcho::appendMarkup(XML_Parser parser) {
    int offset = 0, size = 0;
    const char* input = XML_GetInputContext(parser, &offset, &size);
    const int count = XML_GetCurrentByteCount(parser);
    if (input && count > 0 && offset + count <= size)
        m_line += utf8ToUtf16(std::string(input + offset, static_cast<std::size_t>(count)));
}

void XmlEcho::flush() {
    if (!m_file.isOpen() || m_line.empty())
        return;
    const std::string bytes = utf16ToUtf16le(m_line);
    uint32_t done = 0;
    if (!m_file.write(bytes.data(), static_cast<uint32_t>(bytes.size()), &done))
        m_file.close();  // an echo that cannot be written (a full drive) ends; the parse goes on
    m_line.clear();
}

void XmlEcho::namespaceStart(const char16_t* prefix, const char16_t* uri) {
    if (!m_file.isOpen())
        return;
    m_line = u"++NS " + orNull(prefix) + u" => " + orNull(uri) + u"\n";
    flush();
}

void XmlEcho::namespaceEnd(const char16_t* prefix) {
    if (!m_file.isOpen())
        return;
    m_line = u"--NS " + orNull(prefix) + u"\n";
    flush();
}

void XmlEcho::startTag(XML_Parser parser, int depth, const char16_t* name,
                       const char16_t** attributes) {
    if (!beginEvent(depth))
        return;
    m_line += u"Start tag " + orNull(name);
    for (int i = 0; attributes && attributes[i]; i += 2)
        m_line += u" " + orNull(attributes[i]) + u"='" + orNull(attributes[i + 1]) + u"'";
    m_line += u": ";
    appendMarkup(parser);
    m_line += u"\n";
    flush();
}

void XmlEcho::endTag(XML_Parser parser, int depth, const char16_t* name) {
    if (!beginEvent(depth))
        return;
    m_line += u"End tag " + orNull(name) + u": ";
    appendMarkup(parser);
    m_line += u"\n";
    flush();
}

void XmlEcho::text(int depth, const char16_t* chars, int length) {
    if (!beginEvent(depth))
        return;
    m_line += u"Text: \"" + std::u16string(chars, static_cast<std::size_t>(length)) + u"\"\n";
    flush();
}

void XmlEcho::processingInstruction(XML_Parser parser, const char16_t* target,
                                    const char16_t* data) {
    ++m_event;
    if (!m_file.isOpen())
        return;
    m_line = u"Processing Instruction - " + orNull(target) + u" => " + orNull(data) + u": ";
    appendMarkup(parser);
    m_line += u"\n";
    flush();
}

void XmlEcho::skippedEntity(const char16_t* name, bool parameter) {
    if (!m_file.isOpen())
        return;
    m_line = u"Skipped " + std::u16string(parameter ? u"parameter" : u"general") + u" entity: '" +
             orNull(name) + u"'\n";
    flush();
}

void XmlEcho::startDoctype(const char16_t* name, const char16_t* systemId, const char16_t* publicId,
                           bool hasInternalSubset) {
    if (!m_file.isOpen())
        return;
    m_line = u"start doctype: " + orNull(name) + u"; system: '" + orNull(systemId) +
             u"', public: '" + orNull(publicId) + u"', hasInternal: " +
             (hasInternalSubset ? u"yes" : u"no") + u"\n";
    flush();
}

void XmlEcho::endDoctype() {
    if (!m_file.isOpen())
        return;
    m_line = u"end doctype\n";
    flush();
}

}  // namespace ulmet
