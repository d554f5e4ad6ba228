// The SMIL messages: one prefix with path, line and column, then each reporter's own text.
// Lines and columns come from the parse context only inside a parse; elsewhere they are 0.

#include "player/documents/smil_reports.h"

#include "UlmetBinding.h"
#include "player/documents/report_where.h"
#include "player/documents/smil_document.h"

namespace {

ReportWhere whereIn(const SmilDocument* document) {
    const SmilOpenState* state = document != nullptr ? document->openState() : nullptr;
    return state != nullptr ? reportWhere(state->documentPath, state->parseContext) : ReportWhere{};
}

bool canLog() {
    return g_ulmet.ul_log1_printf != nullptr;
}

#define SMIL_VALIDATING "Validating error of '%s' SMIL document (line %d, column %d): "

}  // namespace

void reportSmilParseError(const SmilDocument* document, const char16_t* errorText) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    g_ulmet.ul_log1_printf("Parsing error of '%s' SMIL document (line %d, column %d): %s\n", w.path,
                           w.line, w.column, reportAscii(errorText));
}

void reportSmilBadAttribute(const SmilDocument* document, const char16_t* qualifiedName,
                            const char16_t* element) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    g_ulmet.ul_log1_printf(SMIL_VALIDATING "not proper '%s' attribute of '%s' element\n", w.path,
                           w.line, w.column, reportAscii(qualifiedName), reportAscii(element));
}

void reportSmilDuplicateChild(const SmilDocument* document, const char16_t* parent,
                              const char16_t* child) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    g_ulmet.ul_log1_printf(SMIL_VALIDATING "'%s' element has olredy '%s' element\n", w.path, w.line,
                           w.column, reportAscii(parent), reportAscii(child));
}

void reportSmilValidationError(const SmilDocument* document, const char* text) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    g_ulmet.ul_log1_printf(SMIL_VALIDATING "%s\n", w.path, w.line, w.column, text);
}

void reportSmilBadAttributeValue(const SmilDocument* document, const char16_t* value,
                                 const char16_t* qualifiedName, const char16_t* element) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    g_ulmet.ul_log1_printf(
        SMIL_VALIDATING "not proper '%s' value of '%s' attribute of '%s' element\n", w.path, w.line,
        w.column, reportAscii(value), reportAscii(qualifiedName), reportAscii(element));
}

void reportSmilMissingAttribute(const SmilDocument* document, const char* attribute,
                                const char16_t* element) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    g_ulmet.ul_log1_printf(SMIL_VALIDATING
                           "not specified required '%s' attribute of '%s' element\n",
                           w.path, w.line, w.column, attribute, reportAscii(element));
}

void reportSmilBadClipValue(const SmilDocument* document, const char16_t* element) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    g_ulmet.ul_log1_printf(SMIL_VALIDATING "not proper value of '%s' attribute of '%s' element\n",
                           w.path, w.line, w.column, "clip-end", reportAscii(element));
}

void reportNotAllocatedElement(const SmilDocument* document, const char16_t* element) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    g_ulmet.ul_log1_printf(SMIL_VALIDATING "not allocated object of '%s' element\n", w.path, w.line,
                           w.column, reportAscii(element));
}

void reportNotAddedElement(const SmilDocument* document, const char16_t* element,
                           const char16_t* parent) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    g_ulmet.ul_log1_printf(SMIL_VALIDATING
                           "not added object of '%s' element to '%s' parent element\n",
                           w.path, w.line, w.column, reportAscii(element), reportAscii(parent));
}

void reportCannotAddElement(const SmilDocument* document, const char16_t* element,
                            const char16_t* parent) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    if (parent == nullptr)
        g_ulmet.ul_log1_printf(SMIL_VALIDATING "'%s' element is not proper as main element\n",
                               w.path, w.line, w.column, reportAscii(element));
    else
        g_ulmet.ul_log1_printf(SMIL_VALIDATING "'%s' element can not add into '%s' element\n",
                               w.path, w.line, w.column, reportAscii(element), reportAscii(parent));
}

void reportImproperEndElement(const SmilDocument* document, const char16_t* element) {
    if (!canLog())
        return;
    ReportWhere w = whereIn(document);
    g_ulmet.ul_log1_printf(SMIL_VALIDATING "not proper '%s' end element\n", w.path, w.line,
                           w.column, reportAscii(element));
}

void reportNotReachedEnd(const SmilDocument* document) {
    reportSmilValidationError(document, "not reached end of document");
}
