// What every fv-doc command shares: file arguments, device paths, opening each document with
// its kind (and --fresh), the document line and the error line, and the kinds' child walks.

#include <cstdio>
#include <filesystem>

#include <VStrings>

#include "platform/base/settings.h"
#include "platform/storage/device_paths.h"
#include "platform/storage/files.h"
#include "tools/fv-doc/doc_tool.h"

namespace fvdoc {

std::u16string devicePathOfArgument(const std::string& argument) {
    if (!argument.empty() && argument[0] == '\\')
        return utf8ToUtf16(argument);
    std::error_code ec;
    const std::filesystem::path host = std::filesystem::absolute(argument, ec);
    if (ec)
        return std::u16string();
    return platform::devicePathOf(host.lexically_normal().string());
}

bool parseFileArguments(const std::vector<std::string>& arguments, FileArguments& out) {
    bool optionsEnd = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!optionsEnd && argument == "--") {
            optionsEnd = true;
        } else if (!optionsEnd && (argument == "--kind" || argument.rfind("--kind=", 0) == 0)) {
            if (argument == "--kind") {
                if (i + 1 >= arguments.size()) {
                    std::fprintf(stderr, "fv-doc: --kind needs a kind\n");
                    return false;
                }
                out.kind = arguments[++i];
            } else {
                out.kind = argument.substr(7);
            }
            if (!findKind(out.kind)) {
                std::fprintf(stderr, "fv-doc: unknown kind '%s'\n", out.kind.c_str());
                return false;
            }
        } else if (!optionsEnd && argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "fv-doc: unknown option '%s'\n", argument.c_str());
            return false;
        } else {
            out.files.push_back(argument);
        }
    }
    if (out.files.empty()) {
        std::fprintf(stderr, "fv-doc: no FILE given\n");
        return false;
    }
    return true;
}

XmlNode* firstChildOf(const DocKind& kind, XmlNode* node) {
    return kind.firstChild ? kind.firstChild(node) : node->getFirstChild();
}

XmlNode* nextSiblingOf(const DocKind& kind, XmlNode* node) {
    return kind.nextSibling ? kind.nextSibling(node) : node->getNext();
}

int forEachDocument(const CommandCall& call, const FileArguments& files,
                    void (*each)(const DocKind& kind, XMLDocument* document, JsonLine& docLine,
                                 const RunSettings& settings)) {
    int status = kExitSuccess;
    for (const std::string& file : files.files) {
        const std::u16string path = devicePathOfArgument(file);
        const std::string word = files.kind.empty() ? kindWordOf(path) : files.kind;
        const DocKind* kind = findKind(word);
        if (!kind) {
            std::fprintf(stderr, "fv-doc: no '%s' documents in this build (%s)\n", word.c_str(),
                         file.c_str());
            return kExitUsage;
        }
        JsonLine line;
        line.add("doc", std::string(kind->name));
        if (path.empty()) {
            line.add("path", file).add("error", std::string("not opened")).print();
            status = kExitFailure;
            continue;
        }
        XMLDocument* document = kind->open(path.c_str());
        line.add("path", path.c_str());
        if (!document) {
            line.add("error", std::string("not opened")).print();
            status = kExitFailure;
            continue;
        }
        line.add("from", std::string(document->isFromCache() ? "cache" : "parse"))
            .add("complete", document->isComplete())
            .add("valid", document->isValid());
        if (kind->headerFields)
            kind->headerFields(document, line);
        each(*kind, document, line, call.settings);
        kind->close(document);
    }
    std::fflush(stdout);
    return status;
}

}  // namespace fvdoc
