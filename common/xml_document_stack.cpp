// The element stack offered to XML handlers: items own copies of the names and attributes
// (namespace URIs too), so they outlive the parse. Out of memory ends the process after its
// entry: the handlers that use the stack never test for failure.

#include <cstdlib>
#include <new>

#include "Ulmet.h"
#include "common/file_entries_internal.h"
#include "common/ulmet_internal.h"

namespace ulmet {
namespace {

template <typename T>
T* allocateOrExit(std::size_t count, const char* name, int line) {
    T* block = new (std::nothrow) T[count]();
    if (!block) {
        reportOutOfMemory(__FILE_NAME__, line, name);
        std::exit(1);
    }
    return block;
}

char16_t* copyOrExit(const char16_t* text, const char* name, int line) {
    char16_t* copy = copyName(text ? text : u"");
    if (!copy) {
        reportOutOfMemory(__FILE_NAME__, line, name);
        std::exit(1);
    }
    return copy;
}

char16_t** copyArrayOrExit(char16_t* const* texts, int count, const char* arrayName,
                           const char* itemName, int line) {
    char16_t** copies = allocateOrExit<char16_t*>(static_cast<std::size_t>(count), arrayName, line);
    for (int i = 0; i < count; ++i)
        copies[i] = copyOrExit(texts ? texts[i] : nullptr, itemName, line);
    return copies;
}

void freeArray(char16_t** texts, int count) {
    if (!texts)
        return;
    for (int i = 0; i < count; ++i)
        delete[] texts[i];
    delete[] texts;
}

void freeItem(XMLDocumentStackItem* item) {
    freeArray(item->attrNamespaceURIs, item->attrCount);
    freeArray(item->attrLocalNames, item->attrCount);
    freeArray(item->attrQNames, item->attrCount);
    freeArray(item->attrValues, item->attrCount);
    delete[] item->localName;
    delete[] item->qualifiedName;
    delete[] item;  // made as an array of one by allocateOrExit
}

}  // namespace
}  // namespace ulmet

extern "C" {

ULMET_API XMLDocumentStack* ul_createXMLDocumentStack(void) {
    XMLDocumentStack* stack =
        ulmet::allocateOrExit<XMLDocumentStack>(1, "pNewXMLDocumentStack", __LINE__);
    *stack = XMLDocumentStack{nullptr, 0, 1};
    return stack;
}

ULMET_API int ul_pushOntoXMLDocumentStack(XMLDocumentStack* stack, int value,
                                          const char16_t* localName, const char16_t* qualifiedName,
                                          const XMLAttributes* attributes) {
    if (!stack)
        return 0;
    auto* item = ulmet::allocateOrExit<XMLDocumentStackItem>(1, "pNewStackItem", __LINE__);
    item->value = value;
    item->localName = ulmet::copyOrExit(localName, "pNewStackItem->ptcsLocalName", __LINE__);
    item->qualifiedName =
        ulmet::copyOrExit(qualifiedName, "pNewStackItem->ptcsQualifiedName", __LINE__);
    const int count = attributes && attributes->count > 0 ? attributes->count : 0;
    if (count > 0) {
        item->attrCount = count;
        item->attrNamespaceURIs = ulmet::copyArrayOrExit(
            attributes->namespaceURIs, count, "pNewStackItem->pptcsAttrNamespaceURIs",
            "pNewStackItem->pptcsAttrNamespaceURIs[i]", __LINE__);
        item->attrLocalNames = ulmet::copyArrayOrExit(
            attributes->localNames, count, "pNewStackItem->pptcsAttrLocalNames",
            "pNewStackItem->pptcsAttrLocalNames[i]", __LINE__);
        item->attrQNames = ulmet::copyArrayOrExit(attributes->qualifiedNames, count,
                                                  "pNewStackItem->pptcsAttrQNames",
                                                  "pNewStackItem->pptcsAttrQNames[i]", __LINE__);
        item->attrValues =
            ulmet::copyArrayOrExit(attributes->values, count, "pNewStackItem->pptcsAttrValues",
                                   "pNewStackItem->pptcsAttrValues[i]", __LINE__);
    }
    item->next = stack->top;
    stack->top = item;
    return ++stack->count;  // `reserved` is the caller's from creation on: never touched here
}

// Emptiness is `top` alone: handlers reuse `count` and `reserved` as their own counters.
ULMET_API int ul_popOffXMLDocumentStack(XMLDocumentStack* stack) {
    if (!stack)
        return 0;
    if (!stack->top)
        return stack->count;
    XMLDocumentStackItem* item = stack->top;
    stack->top = item->next;
    ulmet::freeItem(item);
    return --stack->count;
}

ULMET_API void ul_freeXMLDocumentStack(XMLDocumentStack* stack) {
    if (!stack)
        return;
    while (stack->top)
        ul_popOffXMLDocumentStack(stack);
    delete[] stack;  // made as an array of one by allocateOrExit
}

}  // extern "C"
