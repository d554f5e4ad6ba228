// Where a document's log message points: its path and the parser's line and column, in ASCII.
// The messages themselves are each document kind's reports file's.
#pragma once

#include "UlmetBinding.h"

// Wide text as a log argument: "" for null or while no log library is bound.
inline const char* reportAscii(const char16_t* text) {
    if (text == nullptr || g_ulmet.ul_getAsciiString == nullptr)
        return "";
    const char* converted = g_ulmet.ul_getAsciiString(text);
    return converted != nullptr ? converted : "";
}

struct ReportWhere {
    const char* path = "";
    int line = 0;
    int column = 0;
};

// Never asks the parser without a context: outside a parse the position is 0, 0.
inline ReportWhere reportWhere(const char16_t* path, void* parseContext) {
    ReportWhere where;
    where.path = reportAscii(path);
    if (parseContext != nullptr && g_ulmet.ul_XML_getLineNumber != nullptr &&
        g_ulmet.ul_XML_getColumnNumber != nullptr) {
        where.line = static_cast<int>(g_ulmet.ul_XML_getLineNumber(parseContext));
        where.column = static_cast<int>(g_ulmet.ul_XML_getColumnNumber(parseContext));
    }
    return where;
}
