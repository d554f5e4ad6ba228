// Reads math_operations.vdl: lines "name notation notation ..." give operations new notations,
// lines "name=value" give constants, ';' starts a comment. Bad lines are counted and skipped.
#pragma once

#include <string>

namespace zeffan {

struct OperationsFileResult {
    int errors = 0;
    int prefixed = 0;  // notations the file gave, by their first token
    int unprefixed = 0;
};

// Reads the file at a device path over the current table (restore the built-ins first).
// Missing, unreadable or over-large files are reported in the error log and change nothing.
OperationsFileResult readMathOperations(const std::u16string& path);

// The same over the file's bytes (with or without the FF FE mark), for tests and fuzzing.
OperationsFileResult readMathOperationsBytes(const std::string& bytes);

}  // namespace zeffan
