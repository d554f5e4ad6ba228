// The XML front end on any bytes as a book file: never a crash, never a leak; the handlers read
// every text they are given and keep an element stack the way the book's handlers do.

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "Ulmet.h"
#include "tests/fuzz/fuzz_root.h"

namespace {

XMLDocumentStack* g_stack = nullptr;
std::size_t g_units = 0;  // read from every text, so a bad pointer is caught

void touch(const char16_t* text) {
    for (; text && *text; ++text)
        ++g_units;
}

void onStart(const char16_t* nsURI, const char16_t* localName, const char16_t* qName,
             const XMLAttributes* attributes) {
    touch(nsURI);
    touch(localName);
    touch(qName);
    for (int i = 0; i < attributes->count; ++i) {
        touch(attributes->namespaceURIs[i]);
        touch(attributes->localNames[i]);
        touch(attributes->qualifiedNames[i]);
        touch(attributes->values[i]);
    }
    ul_pushOntoXMLDocumentStack(g_stack, 0, localName, qName, attributes);
}

void onEnd(const char16_t* nsURI, const char16_t* localName, const char16_t* qName) {
    touch(nsURI);
    touch(localName);
    touch(qName);
    ul_popOffXMLDocumentStack(g_stack);
}

void onText(const char16_t* chars, int start, int length) {
    for (int i = start; i < start + length; ++i)
        g_units += chars[i] != 0;
}

void onInstruction(const char16_t* target, const char16_t* data) {
    touch(target);
    touch(data);
}

void onSkipped(const char16_t* name) {
    touch(name);
}

std::string& documentPath() {
    static fuzz::TempRoot root("xml");
    static std::string path = root.folder() + "/doc.xml";
    return path;
}

}  // namespace

// Inputs of up to 1 MiB, so tokens far longer than the front end's 1 KiB pieces are tried (left
// alone, libFuzzer takes the largest seed's size). A -max_len on the command line comes later
// and wins.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static char maxLen[] = "-max_len=1048576";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.insert(args.begin() + (args.empty() ? 0 : 1), maxLen);
    args.push_back(nullptr);
    *argc = static_cast<int>(args.size() - 1);
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    {
        std::ofstream out(documentPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    g_stack = ul_createXMLDocumentStack();
    ul_parseXMLFile(u"\\doc.xml", 1, 0, nullptr, 0, 0, 1, 1, nullptr, nullptr, nullptr, onStart,
                    onEnd, onText, onText, onInstruction, onSkipped, nullptr);
    ul_freeXMLDocumentStack(g_stack);
    return 0;
}
