// fv-doc's seams: the document kinds (how one opens, prints its header fields and nodes, walks
// its children) and the commands, each a row of a table. Adding a kind or a command is a row in
// kinds.cpp or commands.cpp and a file of its own; the shared run is in document_run.cpp.
#pragma once

#include <string>
#include <vector>

#include "player/documents/xml_document.h"
#include "tools/fv-doc/json_line.h"

namespace fvdoc {

constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

struct DocKind {
    const char* name;  // the "doc" word and the --kind value
    // Opens a device path (from its cache or by parsing); null when it did not open.
    XMLDocument* (*open)(const char16_t* devicePath);
    void (*close)(XMLDocument* document);
    // The kind's header fields, after "valid" on the document line; may be null.
    void (*headerFields)(XMLDocument* document, JsonLine& line);
    // An element's fields after "element"; may be null.
    void (*elementFields)(XmlNode* element, JsonLine& line);
    // Children in document order; null uses the node's getFirstChild/getNext.
    XmlNode* (*firstChild)(XmlNode* node);
    XmlNode* (*nextSibling)(XmlNode* node);
    // The document's text for the text command; null uses getSubtreeText of the root.
    const char16_t* (*text)(XMLDocument* document);
};

// The whole run's settings, from the options before the command.
struct RunSettings {
    bool fresh = false;    // parse each document, replacing its cache
    bool summary = false;  // counts on the document line in place of node lines
};

// What a command is handed: its own arguments (options and files) and the run's settings.
struct CommandCall {
    std::vector<std::string> arguments;
    RunSettings settings;
};

struct DocCommand {
    const char* name;
    const char* usage;  // "[--kind KIND] FILE...": the command's own part of the usage
    // The exit status; bad usage prints "fv-doc: <reason>" and gives kExitUsage.
    int (*run)(const CommandCall& call);
};

// The tables (kinds.cpp, commands.cpp).
const std::vector<DocKind>& docKinds();
const std::vector<DocCommand>& docCommands();
const DocKind* findKind(const std::string& name);
const DocCommand* findCommand(const std::string& name);
// The kind a file's name implies: ncc.htm(l) ncc, .smil smil, .htm(l) xhtml, else generic.
std::string kindWordOf(const std::u16string& devicePath);

// ---- Shared by the commands (document_run.cpp)

// A device path ("\FlashDisk\...") as given, or the device path of a host path under the root;
// empty when a host path lies outside the root.
std::u16string devicePathOfArgument(const std::string& argument);
// Parses "[--kind KIND] FILE..." (and any option in `extraFlags`, set to true when given);
// false after printing the reason.
struct FileArguments {
    std::string kind;  // empty: by the file's name
    std::vector<std::string> files;
};
bool parseFileArguments(const std::vector<std::string>& arguments, FileArguments& out);
// Opens each file with its kind (parsed afresh with --fresh), prints its document
// line (or the error line) and hands the open document to `each`; closes it after. The exit
// status: 1 when any file did not open, 2 for an unknown kind.
int forEachDocument(const CommandCall& call, const FileArguments& files,
                    void (*each)(const DocKind& kind, XMLDocument* document, JsonLine& docLine,
                                 const RunSettings& settings));
// Children of a node under its kind's walk.
XmlNode* firstChildOf(const DocKind& kind, XmlNode* node);
XmlNode* nextSiblingOf(const DocKind& kind, XmlNode* node);

}  // namespace fvdoc
