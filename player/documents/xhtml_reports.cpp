// The XHTML messages: one prefix with path, line and column, then each reporter's own text.
// Lines and columns come from the parse context only inside a parse; elsewhere they are 0.

#include "player/documents/xhtml_reports.h"

#include "UlmetBinding.h"
#include "player/documents/report_where.h"
#include "player/documents/xhtml_parse_state.h"

namespace {

ReportWhere whereNow() {
    return reportWhere(xhtmlParseState().path, xhtmlParseState().context);
}

// One validating message: the prefix, then FORMAT with its names (converted with reportAscii()).
#define XHTML_VALIDATING(FORMAT, ...)                                                             \
    do {                                                                                          \
        if (g_ulmet.ul_log1_printf == nullptr)                                                    \
            return;                                                                               \
        const ReportWhere w = whereNow();                                                         \
        g_ulmet.ul_log1_printf(                                                                   \
            "Validating error of '%s' XHTML document (line %d, column %d): " FORMAT "\n", w.path, \
            w.line, w.column, __VA_ARGS__);                                                       \
    } while (0)

}  // namespace

void reportXhtmlParseError(const char16_t* errorText) {
    if (g_ulmet.ul_log1_printf == nullptr)
        return;
    const ReportWhere w = whereNow();
    g_ulmet.ul_log1_printf("Parsing error of '%s' XHTML document (line %d, column %d): %s\n",
                           w.path, w.line, w.column, reportAscii(errorText));
}

void reportXhtmlValidationError(const char* text) {
    XHTML_VALIDATING("%s", text);
}

void reportXhtmlBadAttribute(const char16_t* qualifiedName, const char16_t* element) {
    XHTML_VALIDATING("not proper '%s' attribute of '%s' element", reportAscii(qualifiedName),
                     reportAscii(element));
}

void reportXhtmlDuplicateChild(const char16_t* parent, const char16_t* child) {
    XHTML_VALIDATING("'%s' element has olredy '%s' element", reportAscii(parent),
                     reportAscii(child));
}

void reportXhtmlMissingChild(const char16_t* child, const char16_t* parent) {
    XHTML_VALIDATING("not added object of '%s' element to '%s' parent element", reportAscii(child),
                     reportAscii(parent));
}

void reportXhtmlMissingAttribute(const char* attribute, const char16_t* element) {
    XHTML_VALIDATING("not specified required '%s' attribute of '%s' element", attribute,
                     reportAscii(element));
}

void reportXhtmlNotAllocated(const char16_t* element) {
    XHTML_VALIDATING("not allocated object of '%s' element", reportAscii(element));
}

void reportXhtmlNotAddable(const char16_t* element, const char16_t* parent) {
    if (parent == nullptr)
        XHTML_VALIDATING("'%s' element is not proper as main element", reportAscii(element));
    else
        XHTML_VALIDATING("'%s' element can not add into '%s' element", reportAscii(element),
                         reportAscii(parent));
}

void reportXhtmlNotAdded(const char16_t* element, const char16_t* parent) {
    reportXhtmlMissingChild(element, parent);
}

void reportXhtmlBadEndElement(const char16_t* element) {
    XHTML_VALIDATING("not proper '%s' end element", reportAscii(element));
}

void reportXhtmlTextNotAdded(const char16_t* parent) {
    XHTML_VALIDATING("not added text into '%s' element",
                     parent != nullptr ? reportAscii(parent) : "(NONE)");
}
