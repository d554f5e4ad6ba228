// The exports of libUlmet.so, the common services every library of the device shares: logs and
// assertions, conversions, timers, file lists and directory listings, the XML front end.
// Clients reach them only through the binder (UlmetBinding.h); nobody links the library itself.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "platform/base/system_time.h"

#define ULMET_API __attribute__((visibility("default")))
// A printf-like call: the format is argument F, its values start at argument A (0: a va_list).
#define ULMET_PRINTF(F, A) __attribute__((format(printf, F, A)))

// ---- Records read and written directly by the clients (64-bit layout, fields in this order)

// A growing list of owned wide names: capacity grows in steps of 50.
struct FileEntries {
    char16_t** names;
    uint32_t capacity;
    uint32_t count;
};

// One listed folder or file: a copy of the platform's find data.
struct StorageEntry {
    uint32_t attributes;  // 0x10 folder, 0x20 archive, 0x01 read-only, 0x02 hidden
    platform::FileTime creationTime;
    platform::FileTime lastAccessTime;
    platform::FileTime lastWriteTime;
    uint32_t sizeHigh;
    uint32_t sizeLow;
    uint32_t objectId;  // always 0 here
    char16_t name[260];
};

// A folder listing: folders and files apart, each array growing in steps of 50.
struct StorageEntries {
    StorageEntry** dirEntries;
    uint32_t dirCapacity;
    uint32_t dirCount;
    StorageEntry** fileEntries;
    uint32_t fileCapacity;
    uint32_t fileCount;
};

// The attributes handed to a start-element handler (at most 30).
struct XMLAttributes {
    int32_t count;
    char16_t** namespaceURIs;
    char16_t** localNames;
    char16_t** qualifiedNames;  // cut at 80 characters
    char16_t** values;
};

struct XMLDocumentStackItem {
    int32_t attrCount;
    char16_t** attrNamespaceURIs;
    char16_t** attrLocalNames;
    char16_t** attrQNames;
    char16_t** attrValues;
    int32_t value;
    char16_t* localName;
    char16_t* qualifiedName;
    XMLDocumentStackItem* next;  // the item below
};

// `reserved` and `count` are the caller's to reuse (depth counters); only `top` tells emptiness.
struct XMLDocumentStack {
    XMLDocumentStackItem* top;
    int32_t reserved;
    int32_t count;  // 1 for the empty stack
};

// Handlers of ul_parseXMLFile; any may be null.
typedef void (*XMLStartDocumentHandler)(void);
typedef void (*XMLEndDocumentHandler)(void);
typedef void (*XMLStartElementHandler)(const char16_t* nsURI, const char16_t* localName,
                                       const char16_t* qName, const XMLAttributes* attributes);
typedef void (*XMLEndElementHandler)(const char16_t* nsURI, const char16_t* localName,
                                     const char16_t* qName);
typedef void (*XMLCharactersHandler)(const char16_t* chars, int start, int length);
typedef void (*XMLProcessingInstructionHandler)(const char16_t* target, const char16_t* data);
typedef void (*XMLSkippedEntityHandler)(const char16_t* name);
typedef void (*XMLErrorHandler)(void);

extern "C" {

// ---- Reporting, logs and assertions. Log paths are 8-bit (Windows-1250) device paths; each
// ---- write opens the log for appending and closes it again. Formats follow printf.

// Sets the level and both log paths (null or "" turns a log off); empties the text ring and the
// timer list. Nothing is logged before the first call.
ULMET_API void ul_initReporting(int verbosity, const char* reportPath, const char* errorPath);
ULMET_API void ul_closeReporting(void);  // frees the ring and the timers (also at unload)
ULMET_API int ul_getVerbosityLevel(void);

// Report log, whatever the level; println adds "\n" unless the format ends with one.
ULMET_API void ul_report_printf(const char* format, ...) ULMET_PRINTF(1, 2);
ULMET_API void ul_report_println(const char* format, ...) ULMET_PRINTF(1, 2);
ULMET_API void ul_report_printargs(const char* format, va_list args) ULMET_PRINTF(1, 0);
// Report log when the level is at least N.
ULMET_API void ul_log0_printf(const char* format, ...) ULMET_PRINTF(1, 2);
ULMET_API void ul_log0_println(const char* format, ...) ULMET_PRINTF(1, 2);
ULMET_API void ul_log1_printf(const char* format, ...) ULMET_PRINTF(1, 2);
ULMET_API void ul_log1_println(const char* format, ...) ULMET_PRINTF(1, 2);
ULMET_API void ul_log2_printf(const char* format, ...) ULMET_PRINTF(1, 2);
ULMET_API void ul_log2_println(const char* format, ...) ULMET_PRINTF(1, 2);
// Error log, whatever the level.
ULMET_API void ul_error_printf(const char* format, ...) ULMET_PRINTF(1, 2);
ULMET_API void ul_error_println(const char* format, ...)
    ULMET_PRINTF(1, 2);  // not taken by the binder
ULMET_API void ul_error_printargs(const char* format, va_list args) ULMET_PRINTF(1, 0);

// "TS - [tag] message\nSource file: \"source\", line: N\n" (no "[tag] " for a null tag). A
// format starting with ':' is written as it stands (":" alone: the first argument, a text) and
// gets ": <text of the caller's last error> (<code>)".
ULMET_API void ul_reportError(const char* tag, const char* source, int line, const char* format,
                              ...) ULMET_PRINTF(4, 5);
// A non-zero condition returns at once. Zero writes "TS - Critical Error: message\nSource file:
// ..." and plays \Flashdisk\Vondrel\Sounds\exclam.wav to its end; returns 0.
ULMET_API int ul_assertCondition(int condition, const char* source, int line, const char* format,
                                 ...) ULMET_PRINTF(4, 5);
// Windows-1250 copy ('?' for what it cannot hold), valid until ten later calls on the same
// thread (each thread has its own ring); "" for null.
ULMET_API char* ul_getAsciiString(const char16_t* text);

// ---- Conversions and the time stamp

// Strict: blanks around, an optional sign and digits only, at most 49 characters, within int32.
// Non-strict reads what it can ("12abc" -> 12, "abc" -> 0) and saturates. 1 converted; 0 refused
// with *out untouched. A long is the device's: 32 bits.
ULMET_API int ul_convertTcsToInt(const char16_t* text, int32_t* out, int strict);
ULMET_API int ul_convertTcsToLong(const char16_t* text, int32_t* out, int strict);
// ',' reads as '.'; strict takes "1.5", "1.", ".5", "1.5e3" ('d' as 'e'), not "1e5" nor "15.e3";
// at most 99 characters. Never depends on the locale.
ULMET_API int ul_convertTcsToDouble(const char16_t* text, double* out, int strict);
// The local time as "2024-03-05 09:07:02", in a buffer of the calling thread.
ULMET_API char* ul_getDescOfCurrentTime(void);

// ---- Timers: millisecond stopwatches on the device tick, ids 1, 2, 3... never reused

ULMET_API int ul_createTimer(int32_t* id);  // 1 created, 0 for a null id or no memory
ULMET_API void ul_deleteTimer(int32_t id);
ULMET_API void ul_startTimer(int32_t id);  // also clears the stop tick
ULMET_API void ul_stopTimer(int32_t id);
ULMET_API void ul_resetTimer(int32_t id);
// Stop minus start; the first read of a running timer stops it. 0 for unknown or unstarted ids.
ULMET_API uint32_t ul_getTimerValuedw(int32_t id);
ULMET_API float ul_getTimerValuef(int32_t id);

// ---- File lists and directory listings. Folders and names are device paths; a search path is
// ---- folder + "\" (not doubled) + pattern, with the device's wildcards.

ULMET_API FileEntries* ul_resetFileEntries(FileEntries* list);  // zeroes, frees nothing
ULMET_API void ul_freeFileEntries(FileEntries* list);           // frees the names and the array
// The stored copy, or the stored name equal to it ignoring case; null for a null list, a null or
// empty name or no memory.
ULMET_API char16_t* ul_addFileEntry(FileEntries* list, const char16_t* name);
ULMET_API int ul_removeFileEntry(FileEntries* list, uint32_t index);
// Files of folder matching the patterns in turn (the list, if any, is zeroed first; a name found
// by two patterns is listed twice). 1 when anything matched.
ULMET_API int ul_findFilesInDirectory(FileEntries* list, const char16_t* folder,
                                      const char16_t* const* patterns, uint32_t patternCount,
                                      int archiveOnly, int sort);
// Folders (by name) and files sorted by mode: 0 none, 1 name, 2 extension then name, 3 last
// write, 4 size; descending reverses the files. Null for a null or empty folder, no patterns or
// no memory. Free with ul_freeEntries.
ULMET_API StorageEntries* ul_findEntriesInDirectory(const char16_t* folder,
                                                    const char16_t* const* patterns,
                                                    uint32_t patternCount,
                                                    uint32_t excludeAttributes, int sortMode,
                                                    int descending);
ULMET_API void ul_freeEntries(StorageEntries* entries);  // entries, arrays and the record
ULMET_API uint32_t ul_getDirEntriesCount(const StorageEntries* entries);
ULMET_API uint32_t ul_getFileEntriesCount(const StorageEntries* entries);
ULMET_API uint32_t ul_getEntriesCount(const StorageEntries* entries);
// Folders first, then files; null past the end.
ULMET_API StorageEntry* ul_getEntry(const StorageEntries* entries, uint32_t index);
ULMET_API uint32_t ul_getEntryAttributes(const StorageEntry* entry);
// 1 when the stored time was converted (no zone shift).
ULMET_API int ul_getEntryCreationTime(const StorageEntry* entry, platform::SystemTime* out);
ULMET_API int ul_getEntryLastAccessTime(const StorageEntry* entry, platform::SystemTime* out);
ULMET_API int ul_getEntryLastWriteTime(const StorageEntry* entry, platform::SystemTime* out);
ULMET_API uint32_t ul_getEntrySize(const StorageEntry* entry);  // the low 32 bits
ULMET_API const char16_t* ul_getEntryName(const StorageEntry* entry);
// 0 nothing there, 1 a file, 2 a folder; one trailing backslash is ignored.
ULMET_API int ul_getDirEntryType(const char16_t* path);
ULMET_API int ul_existFileInDirectory(const char16_t* folder, const char16_t* name);

// ---- XML front end: one document parsed with namespaces resolved, SAX-like handlers on the
// ---- caller's thread. The context is valid only while the handlers run.

// 1 when the whole file parsed. Parameters 2, 3, 5-8 are accepted and have no effect. The
// context variable (parameter 9) holds the context while the handlers run and is null on return,
// so the accessors below, given it later, answer as for no context.
ULMET_API int ul_parseXMLFile(const char16_t* sourcePath, int option2, int option3,
                              const char16_t* echoPath, int option5, int option6, int option7,
                              int option8, void** context, XMLStartDocumentHandler startDocument,
                              XMLEndDocumentHandler endDocument,
                              XMLStartElementHandler startElement, XMLEndElementHandler endElement,
                              XMLCharactersHandler ignorableWhitespace,
                              XMLCharactersHandler characters,
                              XMLProcessingInstructionHandler processingInstruction,
                              XMLSkippedEntityHandler skippedEntity, XMLErrorHandler error);
ULMET_API const char16_t* ul_XML_getPublicId(void* context);  // always null
ULMET_API const char16_t* ul_XML_getSystemId(void* context);  // always null
ULMET_API const char16_t* ul_XML_getErrorString(void* context);
ULMET_API int32_t ul_XML_getByteIndex(void* context);
ULMET_API uint32_t ul_XML_getLineNumber(void* context);
ULMET_API uint32_t ul_XML_getColumnNumber(void* context);
ULMET_API int32_t ul_XML_getByteCount(void* context);

// The element stack for handlers: create gives {null, 0, 1}; push returns the new count, pop the
// count after it. Running out of memory ends the process (exit code 1) after its entry.
ULMET_API XMLDocumentStack* ul_createXMLDocumentStack(void);
ULMET_API void ul_freeXMLDocumentStack(XMLDocumentStack* stack);
ULMET_API int ul_pushOntoXMLDocumentStack(XMLDocumentStack* stack, int value,
                                          const char16_t* localName, const char16_t* qualifiedName,
                                          const XMLAttributes* attributes);
ULMET_API int ul_popOffXMLDocumentStack(XMLDocumentStack* stack);

}  // extern "C"
