// UTF-8 and UTF-16LE bytes to UTF-16 text and back. Bad input becomes U+FFFD, one for each
// maximal bad part of a sequence, so a damaged file still reads as far as it can.

#include "VStrings"
#include "common/vstrings/text_units.h"

namespace {

using vstrings::isHighSurrogate;
using vstrings::isLowSurrogate;
using vstrings::kReplacementCharacter;

void appendCodePoint(std::u16string& text, char32_t codePoint) {
    if (codePoint < 0x10000) {
        text += static_cast<char16_t>(codePoint);
        return;
    }
    codePoint -= 0x10000;
    text += static_cast<char16_t>(0xD800 + (codePoint >> 10));
    text += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
}

void appendUtf8(std::string& bytes, char32_t codePoint) {
    if (codePoint < 0x80) {
        bytes += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        bytes += static_cast<char>(0xC0 | (codePoint >> 6));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        bytes += static_cast<char>(0xE0 | (codePoint >> 12));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        bytes += static_cast<char>(0xF0 | (codePoint >> 18));
        bytes += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        bytes += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        bytes += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// What a UTF-8 lead byte starts: how many continuation bytes follow, the bits it carries, and
// the range allowed for the first continuation (narrowed to refuse overlongs, surrogates and
// code points above U+10FFFF).
struct LeadByte {
    int continuations = -1;  // -1: not a lead byte
    char32_t bits = 0;
    unsigned char firstLow = 0x80;
    unsigned char firstHigh = 0xBF;
};

LeadByte describeLead(unsigned char lead) {
    LeadByte result;
    if (lead >= 0xC2 && lead <= 0xDF) {
        result.continuations = 1;
        result.bits = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        result.continuations = 2;
        result.bits = lead & 0x0F;
        if (lead == 0xE0)
            result.firstLow = 0xA0;  // overlong below U+0800
        if (lead == 0xED)
            result.firstHigh = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        result.continuations = 3;
        result.bits = lead & 0x07;
        if (lead == 0xF0)
            result.firstLow = 0x90;  // overlong below U+10000
        if (lead == 0xF4)
            result.firstHigh = 0x8F;  // above U+10FFFF
    }
    return result;
}

}  // namespace

std::u16string utf8ToUtf16(const std::string& text) {
    std::u16string result;
    result.reserve(text.size());
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80) {
            result += static_cast<char16_t>(lead);
            continue;
        }
        const LeadByte shape = describeLead(lead);
        char32_t codePoint = shape.bits;
        unsigned char low = shape.firstLow;
        unsigned char high = shape.firstHigh;
        int taken = 0;
        while (taken < shape.continuations && i < size) {
            const auto next = static_cast<unsigned char>(text[i]);
            if (next < low || next > high)
                break;  // the bad byte starts the next sequence
            codePoint = (codePoint << 6) | (next & 0x3F);
            low = 0x80;
            high = 0xBF;
            ++taken;
            ++i;
        }
        if (shape.continuations < 0 || taken < shape.continuations) {
            result += kReplacementCharacter;
        } else {
            appendCodePoint(result, codePoint);
        }
    }
    return result;
}

std::string utf16ToUtf8(const std::u16string& text) {
    std::string result;
    result.reserve(text.size());
    appendUtf16AsUtf8(result, text);
    return result;
}

bool isUtf8(const std::string& text) {
    // Every sequence whole, as utf8ToUtf16 accepts it: no part of it would become U+FFFD.
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const auto lead = static_cast<unsigned char>(text[i++]);
        if (lead < 0x80)
            continue;
        const LeadByte shape = describeLead(lead);
        if (shape.continuations < 0)
            return false;
        unsigned char low = shape.firstLow;
        unsigned char high = shape.firstHigh;
        for (int taken = 0; taken < shape.continuations; ++taken, ++i) {
            if (i == size)
                return false;
            const auto next = static_cast<unsigned char>(text[i]);
            if (next < low || next > high)
                return false;
            low = 0x80;
            high = 0xBF;
        }
    }
    return true;
}

bool isUtf8TextWithoutBom(const std::string& bytes) {
    bool multiByte = false;
    for (unsigned char byte : bytes)
        if (byte >= 0x80) {
            multiByte = true;
            break;
        }
    return multiByte && isUtf8(bytes);
}

void appendUtf16AsUtf8(std::string& result, const std::u16string& text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        char32_t codePoint = unit;
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            codePoint = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            codePoint = kReplacementCharacter;
        }
        appendUtf8(result, codePoint);
    }
}

std::u16string utf16leToUtf16(const std::string& bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    }
    return text;
}

std::string utf16ToUtf16le(const std::u16string& text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::u16string utf8ToUtf16(const char* text) {
    return text ? utf8ToUtf16(std::string(text)) : std::u16string();
}

std::string utf16ToUtf8(const char16_t* text) {
    return text ? utf16ToUtf8(std::u16string(text)) : std::string();
}
